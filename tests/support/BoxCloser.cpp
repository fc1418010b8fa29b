#include "support/BoxCloser.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

bool BoxCloser::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Show) {
        if (auto* pBox = qobject_cast<QMessageBox*>(pObject)) {
            m_onShow(pBox);
            QPointer<QMessageBox> guard(pBox);
            QTimer::singleShot(0, pBox, [guard] {
                if (guard)
                    guard->accept();
            });
        }
    }
    return false;
}
