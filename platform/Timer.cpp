// Thread timers on QTimer. Ids are ours. A killed timer's QTimer is kept for the next SetTimer: the
// keep-alive is killed and set anew after every send, and making and deleting a QTimer each time
// costs an allocation and a posted deletion (an event-loop wake-up) per send. Reuse is safe inside
// a callback that kills its own timer: the call has its id and procedure already.
#include "Timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <ctime>
#include <map>
#include <vector>

namespace {

struct TimerSlot {
    QTimer timer;
    UINT_PTR nID = 0; // 0 while idle
    TIMERPROC pProc = nullptr;
};

// Both tables live to the very end (never destroyed), like the QApplication, so their timers stay
// reachable for as long as the process runs.
std::map<UINT_PTR, TimerSlot*>& Timers()
{
    static auto& s = *new std::map<UINT_PTR, TimerSlot*>;
    return s;
}

std::vector<TimerSlot*>& IdleSlots()
{
    static auto& s = *new std::vector<TimerSlot*>;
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

TimerSlot* TakeSlot()
{
    if (!IdleSlots().empty()) {
        TimerSlot* pSlot = IdleSlots().back();
        IdleSlots().pop_back();
        return pSlot;
    }
    auto* pSlot = new TimerSlot;
    pSlot->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pSlot->timer, &QTimer::timeout, &pSlot->timer, [pSlot] {
        if (pSlot->nID)
            pSlot->pProc(nullptr, WM_TIMER, pSlot->nID, TickCount());
    });
    return pSlot;
}

} // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR, UINT uElapse, TIMERPROC lpTimerFunc)
{
    // Only thread timers with a callback are offered: the program binds none to a window.
    if (hWnd || !lpTimerFunc || !QCoreApplication::instance())
        return 0;
    const UINT_PTR nID = NextId();
    TimerSlot* pSlot = TakeSlot();
    pSlot->nID = nID;
    pSlot->pProc = lpTimerFunc;
    pSlot->timer.setInterval(int(uElapse));
    Timers()[nID] = pSlot;
    pSlot->timer.start();
    return nID;
}

BOOL KillTimer(HWND, UINT_PTR uIDEvent)
{
    auto it = Timers().find(uIDEvent);
    if (it == Timers().end())
        return FALSE;
    TimerSlot* pSlot = it->second;
    Timers().erase(it);
    pSlot->timer.stop();
    pSlot->nID = 0;
    pSlot->pProc = nullptr;
    IdleSlots().push_back(pSlot);
    return TRUE;
}
