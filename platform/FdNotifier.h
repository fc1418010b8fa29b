// Internal to the platform: a read notifier on a descriptor that hands each activation to a function.
#pragma once

#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>

namespace afx_ui {

// Out of descriptors, a listener waits this long before it tries again, and so does the newcomer,
// until a descriptor comes free.
constexpr int kAcceptPauseMs = 100;

class FdNotifier : public QSocketNotifier {
public:
    FdNotifier(int fd, QObject* pParent, std::function<void()> fnActivated)
        : QSocketNotifier(fd, QSocketNotifier::Read, pParent)
        , m_fnActivated(std::move(fnActivated))
    {
    }

    // Quiet for a while, then on again, unless retired meanwhile. A listener out of descriptors
    // stays readable while the newcomer waits in its queue: trying again at once would spin.
    void PauseFor(int nMs)
    {
        setEnabled(false);
        QTimer::singleShot(nMs, this, [this] {
            if (!m_bRetired)
                setEnabled(true);
        });
    }

    // Off for good; deleted later, since this may be the notifier whose activation runs now.
    void Retire()
    {
        m_bRetired = true;
        setEnabled(false);
        deleteLater();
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
    bool m_bRetired = false;
};

} // namespace afx_ui
