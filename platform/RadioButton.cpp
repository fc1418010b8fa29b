#include <QButtonGroup>
#include <QKeyEvent>

#include "DialogControls.h"

namespace afx_ui {

namespace {

// The button nStep places from pFrom in its group's template order, round at the ends, passing
// over buttons that are hidden or disabled; nullptr when there is no other.
QAbstractButton* NextInGroup(QAbstractButton* pFrom, int nStep)
{
    QButtonGroup* pGroup = pFrom->group();
    if (!pGroup)
        return nullptr;
    const QList<QAbstractButton*> buttons = pGroup->buttons(); // in the order added
    const qsizetype nCount = buttons.size();
    const qsizetype nFrom = buttons.indexOf(pFrom);
    if (nFrom < 0)
        return nullptr;
    for (qsizetype i = 1; i < nCount; ++i) {
        QAbstractButton* pButton = buttons[((nFrom + nStep * i) % nCount + nCount) % nCount];
        if (pButton->isEnabled() && pButton->isVisibleTo(pButton->window()))
            return pButton;
    }
    return nullptr;
}

} // namespace

RadioButton::RadioButton(const QString& text, QWidget* pParent)
    : QRadioButton(text, pParent)
{
}

void RadioButton::keyPressEvent(QKeyEvent* pEvent)
{
    int nStep = 0;
    switch (pEvent->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        nStep = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        nStep = -1;
        break;
    default:
        break;
    }
    if (nStep == 0 || (pEvent->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QRadioButton::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
    QAbstractButton* pNext = NextInGroup(this, nStep);
    if (!pNext)
        return;
    pNext->setFocus(nStep > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The button reached checks itself and notifies, as a click on it does; one already checked
    // only takes the focus, since nothing has changed.
    if (!pNext->isChecked())
        pNext->click();
}

} // namespace afx_ui
