// Internal to the platform (and its tests): what stands behind a CWnd, a CDC and an HICON.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Dialog.h"
#include "Resources.h"

class QPainter;
class QMenu;

// An icon group of the program's resources, loaded once and never freed: handles are shared.
struct HICON__ {
    QIcon icon;
    QPixmap big; // the 32 x 32 picture that DrawIcon paints
};

namespace afx_ui {

enum class Kind { None, Dialog, PushButton, GroupBox, RadioButton, Static, Icon, RichEdit };

// The rich-edit control's default capacity, in characters (Latin-1 bytes): 1 MiB, some 40,000
// log lines, far more than anyone scrolls back through, while the text (2 MB as UTF-16; the
// widget's document holds only the lines in view) stays small however long the run. Past it,
// whole lines are dropped from the bottom.
constexpr long kRichEditCapacity = 1024L * 1024;

} // namespace afx_ui

struct CWnd::Impl {
    QPointer<QWidget> widget;
    afx_ui::Kind kind = afx_ui::Kind::None;
    int nID = -1;
    DWORD dwStyle = 0;
    CWnd* pParent = nullptr; // a control's dialog
    CWnd* pOwner = nullptr; // a top-level window's owner, if any

    // A dialog's controls, in template order.
    std::vector<std::unique_ptr<CWnd>> controls;

    std::unique_ptr<CMenu> pSysMenu;
    HICON hIconBig = nullptr;
    HICON hIconSmall = nullptr;

    // Painting: inside the window's paint event a CPaintDC paints on the window; otherwise on an
    // image of the window's size, kept here for inspection.
    bool bInPaintEvent = false;
    QImage lastOffscreenPaint;

    // Rich edit.
    long nSelStart = 0;
    long nSelEnd = 0;
};

struct CDC::Impl {
    CWnd* pWnd = nullptr;
    std::unique_ptr<QPainter> pOwnPainter;
    QImage image; // the target when no paint event runs
};

namespace afx_ui {

// The icon of resource nID, created on first use; nullptr when there is none.
HICON IconFromResource(UINT nID);

// Latin-1 both ways: every byte is one character, nothing fails.
QString ToQt(const char* psz);
QString ToQt(const CString& s);
CString FromQt(const QString& s);

// Dialog units of a template: the dialog font's average character width and height.
struct BaseUnits {
    int cx;
    int cy;
};
QFont DialogFont(const AFX_DLGTEMPLATE& t);
BaseUnits DialogBaseUnits(const AFX_DLGTEMPLATE& t);
QRect DialogUnitsToPixels(const BaseUnits& bu, int x, int y, int cx, int cy);

// Makes the window of pDlg from its template, with its controls; not yet shown.
bool CreateDialogWindow(CDialog* pDlg, const AFX_DLGTEMPLATE& t, QWidget* pOwnerWidget, CWnd* pOwner);
// Destroys a window made by CreateDialogWindow, its controls with it.
void DestroyDialogWindow(CWnd* pWnd);

// The system-menu entries of pWnd as actions of pMenu (each carries its command id);
// choosing one sends WM_SYSCOMMAND through pWnd's map.
void AppendSystemMenu(QMenu* pMenu, CWnd* pWnd);
void PopupSystemMenu(CWnd* pWnd, QMenu* pMenu, const QPoint& globalPos);

// Test hook: a smaller capacity for a rich-edit control.
void SetRichEditCapacity(CRichEditCtrl* pCtrl, long nCapacity);
// The whole text of a rich-edit control, with what waits to be shown.
QString RichEditText(const CWnd* pWnd);

// The executable's file name without directory and extension (argv[0] if the system says none).
std::string ExecutableName(const char* pszArgv0);

// What the process runs the socket path fastest with, where the environment leaves it open: a named
// time zone and Qt's own event loop. AfxWinMain sets it before it makes the QApplication; a host
// that makes its own QApplication (a benchmark, say) calls this first.
void SetProcessDefaults();

// Makes the one descriptor every thread timer shares. AfxWinMain calls it once the QApplication
// exists, before InitInstance, so that a timer set later needs no descriptor of its own: the
// process may have none left by then.
void MakeTimerDescriptor();

// The framework's own loop (after InitInstance returned TRUE) runs: the main window's end ends it.
extern bool g_bFrameworkLoopRuns;

// Offscreen nobody drags a frame and the plugin knows no size hints or stacking: we only resize.
bool IsOffscreen();
void SetClientSize(QWidget* w, const QSize& size);

// The window that a widget of this process stands for, or nullptr.
CWnd* WndFromWidget(const QWidget* w);
void BindWidget(CWnd* pWnd, QWidget* w);

} // namespace afx_ui
