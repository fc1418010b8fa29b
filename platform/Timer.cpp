// Thread timers on QTimer. Ids are ours; a killed timer is deleted later, so that a callback
// may kill its own timer.
#include "Timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <ctime>
#include <map>

namespace {

std::map<UINT_PTR, QTimer*>& Timers()
{
    static std::map<UINT_PTR, QTimer*> s;
    return s;
}

DWORD TickCount()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return DWORD(std::uint64_t(ts.tv_sec) * 1000 + std::uint64_t(ts.tv_nsec) / 1000000);
}

UINT_PTR NextId()
{
    static UINT_PTR s_nLast = 0;
    do
        ++s_nLast;
    while (s_nLast == 0 || Timers().count(s_nLast));
    return s_nLast;
}

} // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR, UINT uElapse, TIMERPROC lpTimerFunc)
{
    // Only thread timers with a callback are offered: the program binds none to a window.
    if (hWnd || !lpTimerFunc || !QCoreApplication::instance())
        return 0;
    const UINT_PTR nID = NextId();
    auto* pTimer = new QTimer;
    pTimer->setTimerType(Qt::PreciseTimer);
    pTimer->setInterval(int(uElapse));
    QObject::connect(pTimer, &QTimer::timeout, pTimer,
        [nID, lpTimerFunc] { lpTimerFunc(nullptr, WM_TIMER, nID, TickCount()); });
    Timers()[nID] = pTimer;
    pTimer->start();
    return nID;
}

BOOL KillTimer(HWND, UINT_PTR uIDEvent)
{
    auto it = Timers().find(uIDEvent);
    if (it == Timers().end())
        return FALSE;
    QTimer* pTimer = it->second;
    Timers().erase(it);
    pTimer->stop();
    pTimer->disconnect();
    pTimer->deleteLater();
    return TRUE;
}
