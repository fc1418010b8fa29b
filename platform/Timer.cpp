// Thread timers on timerfd (CLOCK_MONOTONIC, an absolute expiry), watched by the event loop like any
// descriptor: a poll() time-out would carry the kernel's slack of 0.1 % (2 ms on two seconds), a
// timerfd goes off to the microsecond. Ids are ours.
//
// The keep-alive is killed and set anew after every send, several times a millisecond under load.
// So neither call touches the kernel: a killed timer's slot is kept, still armed, for the next
// SetTimer, which only notes when its callback is due. A slot whose descriptor goes off before the
// callback is due re-arms itself for the time left; one that goes off idle stays quiet. Reuse is safe
// inside a callback that kills its own timer: the call has its id and procedure already.
#include "Timer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

#include "FdNotifier.h"

namespace {

// The framework's own bounds on an interval (USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM).
constexpr UINT kMinElapse = 10;
constexpr UINT kMaxElapse = 0x7FFFFFFF;

struct TimerSlot {
    int fd = -1;
    afx_ui::FdNotifier* pNotifier = nullptr;
    UINT_PTR nID = 0; // 0 while idle
    TIMERPROC pProc = nullptr;
    std::int64_t nPeriodNs = 0;
    std::int64_t nDueNs = 0; // when the callback is next due
    std::int64_t nArmedNs = 0; // when the descriptor goes off; 0 while it is not armed
    bool bInCallback = false;
};

// Every slot ever made, busy or idle. Never destroyed, like the QApplication, so that its timers
// stay reachable for as long as the process runs.
std::vector<TimerSlot*>& Slots()
{
    static auto& s = *new std::vector<TimerSlot*>;
    return s;
}

std::int64_t NowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

DWORD TickCount()
{
    return DWORD(std::uint64_t(NowNs()) / 1000000);
}

TimerSlot* ByID(UINT_PTR nID)
{
    for (TimerSlot* pSlot : Slots())
        if (pSlot->nID == nID)
            return pSlot;
    return nullptr;
}

UINT_PTR NextId()
{
    static UINT_PTR s_nLast = 0;
    do
        ++s_nLast;
    while (s_nLast == 0 || ByID(s_nLast));
    return s_nLast;
}

// Makes the descriptor go off no later than the callback is due. An earlier expiry stays unless
// bExact: the firing re-arms for the time left.
void Arm(TimerSlot& slot, bool bExact = false)
{
    if (slot.nArmedNs == slot.nDueNs || (!bExact && slot.nArmedNs != 0 && slot.nArmedNs < slot.nDueNs))
        return;
    itimerspec expiry {};
    expiry.it_value.tv_sec = time_t(slot.nDueNs / 1000000000);
    expiry.it_value.tv_nsec = long(slot.nDueNs % 1000000000);
    if (::timerfd_settime(slot.fd, TFD_TIMER_ABSTIME, &expiry, nullptr) == 0)
        slot.nArmedNs = slot.nDueNs;
}

void OnExpired(TimerSlot& slot)
{
    std::uint64_t nExpirations = 0;
    if (::read(slot.fd, &nExpirations, sizeof nExpirations) != long(sizeof nExpirations))
        return; // armed anew since it went off: it is not yet due
    slot.nArmedNs = 0;
    if (!slot.nID)
        return; // killed meanwhile; the next SetTimer arms it
    const std::int64_t nNow = NowNs();
    // A callback that runs a loop of its own is not entered again from that loop.
    if (nNow < slot.nDueNs || slot.bInCallback) {
        if (slot.bInCallback)
            slot.nDueNs = nNow + slot.nPeriodNs;
        Arm(slot);
        return;
    }
    slot.nDueNs += slot.nPeriodNs;
    if (slot.nDueNs <= nNow)
        slot.nDueNs = nNow + slot.nPeriodNs;
    // Armed before the call, so that the timer goes on firing in whatever loop the callback runs.
    Arm(slot);
    const UINT_PTR nID = slot.nID;
    const TIMERPROC pProc = slot.pProc;
    slot.bInCallback = true;
    pProc(nullptr, WM_TIMER, nID, TickCount());
    slot.bInCallback = false;
    // Set anew from its own callback, the keep-alive's way: one wake-up when it is due rather than
    // an early one and another after it, each of which a busy machine may delay.
    if (slot.nID)
        Arm(slot, true);
}

TimerSlot* TakeSlot()
{
    for (TimerSlot* pSlot : Slots())
        if (pSlot->nID == 0)
            return pSlot;
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto* pSlot = new TimerSlot;
    pSlot->fd = fd;
    pSlot->pNotifier = new afx_ui::FdNotifier(fd, nullptr, [pSlot] { OnExpired(*pSlot); });
    Slots().push_back(pSlot);
    return pSlot;
}

} // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR, UINT uElapse, TIMERPROC lpTimerFunc)
{
    // Only thread timers with a callback are offered: the program binds none to a window.
    if (hWnd || !lpTimerFunc || !QCoreApplication::instance())
        return 0;
    TimerSlot* pSlot = TakeSlot();
    if (!pSlot)
        return 0;
    pSlot->nID = NextId();
    pSlot->pProc = lpTimerFunc;
    pSlot->nPeriodNs = std::int64_t(std::clamp(uElapse, kMinElapse, kMaxElapse)) * 1000000;
    pSlot->nDueNs = NowNs() + pSlot->nPeriodNs;
    Arm(*pSlot);
    return pSlot->nID;
}

BOOL KillTimer(HWND, UINT_PTR uIDEvent)
{
    TimerSlot* pSlot = uIDEvent ? ByID(uIDEvent) : nullptr;
    if (!pSlot)
        return FALSE;
    // Left armed: a SetTimer soon after takes it over without a system call.
    pSlot->nID = 0;
    pSlot->pProc = nullptr;
    return TRUE;
}
