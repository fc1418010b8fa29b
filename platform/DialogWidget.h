// Internal to the platform: the Qt window of a dialog. Every input the user gives it goes
// through the dialog's message map: the close box as WM_SYSCOMMAND/SC_CLOSE, Esc as IDCANCEL,
// a right click on the background, Shift+F10 or the Menu key as the system menu, painting as
// WM_PAINT.
#pragma once

#include <QDialog>

class CWnd;

namespace afx_ui {

class DialogWidget : public QDialog {
public:
    DialogWidget(CWnd* pWnd, QWidget* pParent, Qt::WindowFlags flags);

    void reject() override;
    void accept() override;

    // Centres the window, frame included, over pOwner, or on the screen when there is none or it
    // is minimised. A window manager adds the frame only once the window is shown, so the window
    // is centred again as soon as its frame is known.
    void Centre(QWidget* pOwner);

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void CentreIn(const QRect& area);

    CWnd* m_pWnd;
    QRect m_centreArea; // while the frame is not yet known: the area to centre in once it is
};

} // namespace afx_ui
