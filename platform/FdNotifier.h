// Internal to the platform: a read notifier on a descriptor that hands each activation to a function.
#pragma once

#include <QEvent>
#include <QSocketNotifier>
#include <functional>

namespace afx_ui {

class FdNotifier : public QSocketNotifier {
public:
    FdNotifier(int fd, QObject* pParent, std::function<void()> fnActivated)
        : QSocketNotifier(fd, QSocketNotifier::Read, pParent)
        , m_fnActivated(std::move(fnActivated))
    {
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::SockAct && e->type() != QEvent::SockClose)
            return QSocketNotifier::event(e);
        m_fnActivated();
        return true;
    }

private:
    std::function<void()> m_fnActivated;
};

} // namespace afx_ui
