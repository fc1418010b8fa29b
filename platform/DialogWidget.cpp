#include "DialogWidget.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

#include "WindowList.h"
#include "WndImpl.h"

namespace afx_ui {

DialogWidget::DialogWidget(CWnd* pWnd, QWidget* pParent, Qt::WindowFlags flags)
    : QDialog(pParent, flags)
    , m_pWnd(pWnd)
{
    setSizeGripEnabled(false);
}

void DialogWidget::reject()
{
    m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void DialogWidget::accept()
{
    m_pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void DialogWidget::paintEvent(QPaintEvent* pEvent)
{
    QDialog::paintEvent(pEvent);
    CWnd::Impl& d = *m_pWnd->m_pImpl;
    const bool bWasInPaint = d.bInPaintEvent;
    d.bInPaintEvent = true;
    m_pWnd->SendMessage(WM_PAINT);
    d.bInPaintEvent = bWasInPaint;
}

void DialogWidget::closeEvent(QCloseEvent* pEvent)
{
    // The window stays until the dialog ends itself; the close box is only a system command.
    pEvent->ignore();
    m_pWnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // The background and the group frames open the system menu; buttons keep their own clicks.
    if (qobject_cast<QAbstractButton*>(childAt(pEvent->pos()))) {
        pEvent->ignore();
        return;
    }
    QPointer<QMenu> pMenu = new QMenu(this);
    PopupSystemMenu(m_pWnd, pMenu, pEvent->globalPos());
    delete pMenu.data();
}

void DialogWidget::changeEvent(QEvent* pEvent)
{
    QDialog::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ActivationChange && isActiveWindow())
        afx_windows::Activated(m_pWnd);
}

} // namespace afx_ui
