#include "DialogWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include "WindowList.h"
#include "WndImpl.h"

namespace afx_ui {

namespace {

// Shift+F10 and the Menu key: the keyboard's ways to a context menu.
bool IsContextMenuKey(const QKeyEvent* pEvent)
{
    const Qt::KeyboardModifiers mods = pEvent->modifiers() & ~Qt::KeypadModifier;
    return (pEvent->key() == Qt::Key_Menu && mods == Qt::NoModifier)
        || (pEvent->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

bool FrameKnown(const QWidget* w)
{
    return w->frameGeometry().size() != w->size();
}

} // namespace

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

void DialogWidget::Centre(QWidget* pOwner)
{
    QRect area;
    if (pOwner && pOwner->isVisible() && !pOwner->isMinimized())
        area = pOwner->frameGeometry();
    else if (QScreen* pScreen = screen() ? screen() : QGuiApplication::primaryScreen())
        area = pScreen->availableGeometry();
    if (area.isEmpty())
        return;
    CentreIn(area);
    m_centreArea = FrameKnown(this) ? QRect() : area;
}

void DialogWidget::CentreIn(const QRect& area)
{
    const QSize frame = frameGeometry().size();
    move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

bool DialogWidget::event(QEvent* pEvent)
{
    // The window manager's frame shows in the first moves after the window is shown.
    if (!m_centreArea.isNull() && (pEvent->type() == QEvent::Move || pEvent->type() == QEvent::Resize)
        && isVisible() && FrameKnown(this)) {
        const QRect area = m_centreArea;
        m_centreArea = QRect();
        CentreIn(area);
    }
    return QDialog::event(pEvent);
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
    // From the keyboard, whatever has the focus, the menu drops from the window's top left corner,
    // as a window menu does.
    QPoint globalPos = pEvent->globalPos();
    if (pEvent->reason() == QContextMenuEvent::Keyboard)
        globalPos = mapToGlobal(QPoint(0, 0));
    else if (qobject_cast<QAbstractButton*>(childAt(pEvent->pos()))) {
        pEvent->ignore();
        return;
    }
    QPointer<QMenu> pMenu = new QMenu(this);
    PopupSystemMenu(m_pWnd, pMenu, globalPos);
    delete pMenu.data();
}

void DialogWidget::keyPressEvent(QKeyEvent* pEvent)
{
    // A context-menu key that the focused control left alone goes back to it as a context menu
    // request, as a window system sends one for the Menu key; what the control does not take
    // comes up to contextMenuEvent above. (The request a window system may send as well finds the
    // menu open and goes to it.)
    if (IsContextMenuKey(pEvent)) {
        QWidget* pTarget = focusWidget() ? focusWidget() : this;
        const QPoint pos = pTarget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent request(
            QContextMenuEvent::Keyboard, pos, pTarget->mapToGlobal(pos), pEvent->modifiers());
        QApplication::sendEvent(pTarget, &request);
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void DialogWidget::changeEvent(QEvent* pEvent)
{
    QDialog::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ActivationChange && isActiveWindow())
        afx_windows::Activated(m_pWnd);
}

} // namespace afx_ui
