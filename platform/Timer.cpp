// Thread timers on one timerfd (CLOCK_MONOTONIC, an absolute expiry) for them all, made at start-up
// and watched by the event loop like any descriptor: a poll() time-out would carry the kernel's slack
// of 0.1 % (2 ms on two seconds), a timerfd goes off to the microsecond. It is armed for the earliest
// due time among the live timers. Ids are ours. Made before the program runs, it is there when the
// process has no descriptor left to give: the keep-alive of a client accepted with the last one.
//
// The keep-alive is killed and set anew after every send, several times a millisecond under load.
// So neither call touches the kernel: a killed timer leaves the descriptor armed, and a SetTimer due
// no sooner than that only notes when its callback is due. A descriptor that goes off before any
// callback is due re-arms itself for the time left; one that goes off idle stays quiet.
#include "Timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

#include "Console.h"
#include "FdNotifier.h"
#include "WndImpl.h"

namespace {

// The framework's own bounds on an interval (USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM).
constexpr UINT kMinElapse = 10;
constexpr UINT kMaxElapse = 0x7FFFFFFF;
// Without a descriptor, how long until we try for one again: a Qt timer of its own needs none.
constexpr int kRetryMs = 100;

struct TimerEntry {
    UINT_PTR nID = 0; // 0 while idle
    TIMERPROC pProc = nullptr;
    std::int64_t nPeriodNs = 0;
    std::int64_t nDueNs = 0; // when the callback is next due
    bool bInCallback = false;
};

struct TimerClock {
    int fd = -1;
    afx_ui::FdNotifier* pNotifier = nullptr;
    std::int64_t nArmedNs = 0; // when the descriptor goes off; 0 while it is not armed
    bool bRetrying = false;
    // Every entry ever made, busy or idle; pointers, since a callback may add one while we walk.
    std::vector<TimerEntry*> entries;
};

// Never destroyed, like the QApplication, so that the timers stay reachable for as long as the
// process runs.
TimerClock& TheClock()
{
    static auto& c = *new TimerClock;
    return c;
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

TimerEntry* ByID(UINT_PTR nID)
{
    for (TimerEntry* p : TheClock().entries)
        if (p->nID == nID)
            return p;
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

// The earliest due time among the live timers; 0 when none is live.
std::int64_t EarliestDue()
{
    std::int64_t nEarliest = 0;
    for (const TimerEntry* p : TheClock().entries)
        if (p->nID && (nEarliest == 0 || p->nDueNs < nEarliest))
            nEarliest = p->nDueNs;
    return nEarliest;
}

void OnExpired();
bool MakeDescriptor();

// Makes the descriptor go off no later than the earliest callback is due. An earlier expiry stays
// unless bExact: its firing re-arms for the time left.
void Arm(bool bExact = false)
{
    TimerClock& c = TheClock();
    const std::int64_t nDue = EarliestDue();
    if (nDue == 0 || c.nArmedNs == nDue || (!bExact && c.nArmedNs != 0 && c.nArmedNs < nDue))
        return;
    if (!MakeDescriptor())
        return;
    itimerspec expiry {};
    expiry.it_value.tv_sec = time_t(nDue / 1000000000);
    expiry.it_value.tv_nsec = long(nDue % 1000000000);
    if (::timerfd_settime(c.fd, TFD_TIMER_ABSTIME, &expiry, nullptr) == 0)
        c.nArmedNs = nDue;
}

// Out of descriptors no timer is lost: we say so once and try again until one is free.
void RetryLater(int nErr)
{
    if (!QCoreApplication::instance())
        return;
    static bool s_bSaid = false;
    if (!s_bSaid) {
        s_bSaid = true;
        afx_ui::ConsoleLine(afx_ui::ApplicationName(),
            std::string("cannot make a timer (") + std::strerror(nErr)
                + "); trying again until one can be made");
    }
    TheClock().bRetrying = true;
    QTimer::singleShot(kRetryMs, QCoreApplication::instance(), [] {
        TheClock().bRetrying = false;
        Arm();
    });
}

bool MakeDescriptor()
{
    TimerClock& c = TheClock();
    if (c.fd >= 0)
        return true;
    if (c.bRetrying)
        return false; // the retry to come tries again; a send's restart meanwhile does not
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        RetryLater(errno);
        return false;
    }
    c.fd = fd;
    c.pNotifier = new afx_ui::FdNotifier(fd, nullptr, [] { OnExpired(); });
    return true;
}

void Fire(TimerEntry& entry, std::int64_t nNow)
{
    // A callback that runs a loop of its own is not entered again from that loop.
    if (entry.bInCallback) {
        entry.nDueNs = nNow + entry.nPeriodNs;
        return;
    }
    entry.nDueNs += entry.nPeriodNs;
    if (entry.nDueNs <= nNow)
        entry.nDueNs = nNow + entry.nPeriodNs;
    // Armed before the call, so that the timers go on firing in whatever loop the callback runs.
    Arm();
    const UINT_PTR nID = entry.nID;
    const TIMERPROC pProc = entry.pProc;
    entry.bInCallback = true;
    pProc(nullptr, WM_TIMER, nID, TickCount());
    entry.bInCallback = false;
}

void OnExpired()
{
    TimerClock& c = TheClock();
    std::uint64_t nExpirations = 0;
    if (::read(c.fd, &nExpirations, sizeof nExpirations) != long(sizeof nExpirations))
        return; // armed anew since it went off: nothing is due yet
    c.nArmedNs = 0;
    // By index: a callback may set a timer, and the list grow.
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        TimerEntry& entry = *c.entries[i];
        const std::int64_t nNow = NowNs();
        if (entry.nID && entry.nDueNs <= nNow)
            Fire(entry, nNow);
    }
    // Set anew from a callback, the keep-alive's way: one wake-up when it is due rather than an
    // early one and another after it, each of which a busy machine may delay.
    Arm(true);
}

TimerEntry* TakeEntry()
{
    // Not one whose callback still runs: that call is not over, whatever timer the entry holds next.
    for (TimerEntry* p : TheClock().entries)
        if (p->nID == 0 && !p->bInCallback)
            return p;
    TheClock().entries.push_back(new TimerEntry);
    return TheClock().entries.back();
}

} // namespace

void afx_ui::MakeTimerDescriptor()
{
    if (QCoreApplication::instance())
        MakeDescriptor();
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR, UINT uElapse, TIMERPROC lpTimerFunc)
{
    // Only thread timers with a callback are offered: the program binds none to a window.
    if (hWnd || !lpTimerFunc || !QCoreApplication::instance())
        return 0;
    TimerEntry* pEntry = TakeEntry();
    pEntry->nID = NextId();
    pEntry->pProc = lpTimerFunc;
    pEntry->nPeriodNs = std::int64_t(std::clamp(uElapse, kMinElapse, kMaxElapse)) * 1000000;
    pEntry->nDueNs = NowNs() + pEntry->nPeriodNs;
    Arm();
    return pEntry->nID;
}

BOOL KillTimer(HWND, UINT_PTR uIDEvent)
{
    TimerEntry* pEntry = uIDEvent ? ByID(uIDEvent) : nullptr;
    if (!pEntry)
        return FALSE;
    // The descriptor stays armed: a SetTimer soon after takes it over without a system call.
    pEntry->nID = 0;
    pEntry->pProc = nullptr;
    return TRUE;
}
