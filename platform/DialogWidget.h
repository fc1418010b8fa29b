// Internal to the platform: the Qt window of a dialog. Every input the user gives it goes
// through the dialog's message map: the close box as WM_SYSCOMMAND/SC_CLOSE, Esc as IDCANCEL,
// a right click on the background as the system menu, painting as WM_PAINT.
#pragma once

#include <QDialog>

class CWnd;

namespace afx_ui {

class DialogWidget : public QDialog {
public:
    DialogWidget(CWnd* pWnd, QWidget* pParent, Qt::WindowFlags flags);

    void reject() override;
    void accept() override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    CWnd* m_pWnd;
};

} // namespace afx_ui
