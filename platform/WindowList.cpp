#include "WindowList.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

#include "FdNotifier.h"
#include "SocketCalls.h"
#include "WindowListStore.h"
#include "WindowListView.h"
#include "WindowListWire.h"

namespace afx_windows {

namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kListenBacklog = 8;
constexpr int kMaxPendingPeers = 32;
constexpr int kMaxAcceptsPerWake = 16;
constexpr int kCheckIntervalMs = 1000;
// Only private messages cross processes: their parameters are plain numbers, while those of
// the system's messages may be pointers or handles that mean nothing in this process.
constexpr UINT kLastCrossProcessMessage = 0xBFFF;

// A window of this process, as the list knows it.
struct Published {
    CWnd* pWnd = nullptr;
    unsigned nSerial = 0;
    EntryInfo info;
    std::string strDir; // where its entry lives; empty when it is known in this process only
    int fd = -1; // its listening socket
    QPointer<afx_ui::FdNotifier> pNotifier;
    // The last re-listing failed (no descriptor, no space, no directory): the next one waits for the
    // once-a-second check, whatever the watch reports meanwhile, our own attempts' changes included.
    bool bWaitForCheck = false;
};

// A window of another process: messages to it go over its socket.
class RemoteWnd : public CWnd {
public:
    EntryInfo info; // as the list showed it when it was last found
    std::string strDir;

    LRESULT WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam) override;
};

struct Registry {
    std::vector<std::unique_ptr<Published>> published;
    // One stand-in per entry of another process, kept for the process's life, so that a pointer
    // handed out stays valid (the walk passes it back as the window to go on from).
    std::map<std::string, std::unique_ptr<RemoteWnd>> proxies;
    unsigned nNextSerial = 1;
    int nPendingPeers = 0;
    QPointer<QTimer> pCheck; // the check of our entries, and the directory's watch under it

    Published* ByWnd(const CWnd* pWnd)
    {
        for (auto& p : published)
            if (p->pWnd == pWnd)
                return p.get();
        return nullptr;
    }
    Published* BySerial(unsigned nSerial)
    {
        for (auto& p : published)
            if (p->nSerial == nSerial)
                return p.get();
        return nullptr;
    }
    Published* ByName(const std::string& strName)
    {
        for (auto& p : published)
            if (p->info.name == strName)
                return p.get();
        return nullptr;
    }
    const EntryInfo* ProxyInfo(const CWnd* pWnd) const
    {
        for (const auto& [name, p] : proxies)
            if (p.get() == pWnd)
                return &p->info;
        return nullptr;
    }
};

void RemoveOurEntries();

Registry& TheRegistry()
{
    // Never destroyed: windows are withdrawn from destructors of globals too. At exit our entries
    // leave the directory (Qt is gone by then and is not touched).
    static Registry* pRegistry = [] {
        auto* p = new Registry;
        std::atexit(RemoveOurEntries);
        return p;
    }();
    return *pRegistry;
}

void RemoveOurEntries()
{
    // Not in a forked child that exits: the entries are its parent's.
    const long nSelf = long(::getpid());
    for (auto& p : TheRegistry().published) {
        if (p->fd < 0 || p->info.pid != nSelf)
            continue;
        RemoveEntry(p->strDir, p->info.name);
        afx_sys::CloseFd(p->fd);
        p->fd = -1;
    }
}

LRESULT Dispatch(unsigned nSerial, const WireRequest& req)
{
    Published* p = TheRegistry().BySerial(nSerial);
    if (!p || req.nMessage < WM_USER || req.nMessage > kLastCrossProcessMessage)
        return 0;
    return p->pWnd->SendMessage(req.nMessage, WPARAM(req.wParam), LPARAM(req.lParam));
}

// One peer's request to one of our windows: read without blocking, within a deadline, then
// answered through the window's message map.
class RequestReader : public afx_ui::FdNotifier {
public:
    RequestReader(int fd, unsigned nSerial)
        : FdNotifier(fd, QCoreApplication::instance(), [this] { Read(); })
        , m_fd(fd)
        , m_nSerial(nSerial)
    {
        ++TheRegistry().nPendingPeers;
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, this, [this] { Finish(); });
        m_deadline.start(kRequestTimeoutMs);
    }
    ~RequestReader() override
    {
        setEnabled(false);
        afx_sys::CloseFd(m_fd);
        --TheRegistry().nPendingPeers;
    }

private:
    void Read()
    {
        if (m_fd < 0)
            return;
        char* pInto = reinterpret_cast<char*>(&m_request) + m_nHave;
        const long n = afx_sys::RecvSome(m_fd, pInto, sizeof m_request - m_nHave);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            Finish();
            return;
        }
        m_nHave += std::size_t(n);
        if (m_nHave < sizeof m_request)
            return;
        // Quiet while the window handles it: the handler may run loops of its own.
        m_deadline.stop();
        setEnabled(false);
        if (m_request.nMagic == kRequestMagic) {
            const WireReply reply { kReplyMagic, 0, std::int64_t(Dispatch(m_nSerial, m_request)) };
            afx_sys::SendSome(m_fd, &reply, sizeof reply); // an idle connection takes it whole
        }
        Finish();
    }
    void Finish()
    {
        m_deadline.stop();
        setEnabled(false);
        afx_sys::CloseFd(m_fd);
        m_fd = -1;
        deleteLater();
    }

    int m_fd;
    unsigned m_nSerial;
    WireRequest m_request {};
    std::size_t m_nHave = 0;
    QTimer m_deadline;
};

void AcceptPeers(unsigned nSerial)
{
    Registry& r = TheRegistry();
    Published* p = r.BySerial(nSerial);
    if (!p || p->fd < 0)
        return;
    const unsigned uidSelf = ::geteuid();
    for (int i = 0; i < kMaxAcceptsPerWake; ++i) {
        const int fd = afx_sys::AcceptUnix(p->fd);
        if (fd < 0) {
            // Out of descriptors the caller stays queued and the socket readable: wait a little.
            if (afx_sys::IsOutOfResources(errno) && p->pNotifier)
                p->pNotifier->PauseFor(afx_ui::kAcceptPauseMs);
            return;
        }
        unsigned uidPeer = 0;
        // Windows answer their own user only.
        if (!afx_sys::PeerUid(fd, uidPeer) || uidPeer != uidSelf || r.nPendingPeers >= kMaxPendingPeers) {
            afx_sys::CloseFd(fd);
            continue;
        }
        new RequestReader(fd, nSerial);
    }
}

void CheckOurEntries(bool bScheduled);

// Whoever removes the directory, replaces it or empties it (a cleaner of old files in /tmp, say)
// takes our entries with it. They are made again as soon as the watch tells; a check once a second
// catches what the watch could not tell (no watch to be had, or a walk took its events first).
void WatchOurEntries(QCoreApplication* pApp)
{
    Registry& r = TheRegistry();
    if (r.pCheck)
        return;
    r.pCheck = new QTimer(pApp);
    QObject::connect(r.pCheck, &QTimer::timeout, r.pCheck, [] { CheckOurEntries(true); });
    r.pCheck->start(kCheckIntervalMs);
    if (ChangeDescriptor() >= 0)
        new afx_ui::FdNotifier(ChangeDescriptor(), r.pCheck, [] {
            TakeChanges();
            CheckOurEntries(false);
        });
}

// Lists the window in strDir: its socket listens there, then its info file is written. True when
// both are there. A directory removed again meanwhile is no fault of the list's and is not said:
// the next check lists the window anew.
bool Listen(Published& p, const std::string& strDir)
{
    RemoveEntry(strDir, p.info.name); // left by an earlier process that had our pid, or what is left of ours
    const std::string strSocket = SocketPath(strDir, p.info.name);
    p.fd = afx_sys::ListenUnix(strSocket.c_str(), kListenBacklog);
    if (p.fd < 0) {
        const int nErr = errno;
        if (!DirectoryGone(strDir))
            SayUnusable("cannot listen at " + strSocket + ": " + std::strerror(nErr));
        return false;
    }
    const bool bWritten = WriteInfo(strDir, p.info);
    if (!bWritten && !DirectoryGone(strDir))
        SayUnusable("cannot write the window's entry in " + strDir);
    p.strDir = strDir;
    if (QCoreApplication* pApp = QCoreApplication::instance()) {
        p.pNotifier = new afx_ui::FdNotifier(p.fd, pApp, [nSerial = p.nSerial] { AcceptPeers(nSerial); });
        WatchOurEntries(pApp);
    }
    return bWritten;
}

// The window's entry made again where the list now is, its stamp kept so that the list's order
// stays. The old socket goes first: its descriptor may be the only one to be had.
bool Relist(Published& p)
{
    const std::string strDir = CurrentListing().strDir;
    if (strDir.empty())
        return false; // said; tried again at the next check
    if (p.pNotifier)
        p.pNotifier->Retire();
    afx_sys::CloseFd(p.fd);
    p.fd = -1;
    return Listen(p, strDir);
}

// Only windows that were listed: one known in this process alone stays so. bScheduled: the check
// once a second, rather than the watch. Once every entry is whole again in a list that can be
// used, a shortfall said before is said to be over.
void CheckOurEntries(bool bScheduled)
{
    bool bWhole = true;
    for (auto& p : TheRegistry().published) {
        if (p->strDir.empty()) {
            bWhole = false;
            continue;
        }
        if (p->fd >= 0 && EntryIsThere(p->strDir, p->info.name))
            continue;
        if (p->bWaitForCheck && !bScheduled) {
            bWhole = false;
            continue;
        }
        p->bWaitForCheck = !Relist(*p);
        bWhole = bWhole && !p->bWaitForCheck;
    }
    if (bWhole && IsShortfallSaid() && !CurrentListing().strDir.empty())
        SayUsableAgain();
}

// Moves nLen bytes to (bSend) or from the socket before the deadline.
bool Transfer(int fd, void* pBuf, std::size_t nLen, bool bSend, std::int64_t nDeadline)
{
    char* p = static_cast<char*>(pBuf);
    std::size_t nDone = 0;
    while (nDone < nLen) {
        const std::int64_t nLeftMs = (nDeadline - Now()) / 1000000;
        if (nLeftMs <= 0)
            return false;
        const long n = bSend ? afx_sys::SendSome(fd, p + nDone, nLen - nDone)
                             : afx_sys::RecvSome(fd, p + nDone, nLen - nDone);
        if (n > 0) {
            nDone += std::size_t(n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        if (afx_sys::WaitFor(fd, !bSend, int(nLeftMs)) < 0)
            return false;
    }
    return true;
}

bool IsGone(int nErr)
{
    return nErr == ECONNREFUSED || nErr == ENOENT;
}

// Whether a window of another process still listens; a stale entry is removed.
bool StillThere(const std::string& strDir, const std::string& strName)
{
    if (!IsOwnSocket(SocketPath(strDir, strName)))
        return false;
    const int fd = afx_sys::ConnectUnix(SocketPath(strDir, strName).c_str(), kConnectTimeoutMs);
    if (fd >= 0) {
        afx_sys::CloseFd(fd);
        return true;
    }
    if (!IsGone(errno))
        return true; // busy rather than gone: its answer will tell
    RemoveEntry(strDir, strName);
    return false;
}

LRESULT RemoteWnd::WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    const std::int64_t nDeadline = Now() + std::int64_t(kAnswerTimeoutMs) * 1000000;
    // Checked again at the moment of use: a link planted since is not followed.
    if (!IsOwnSocket(SocketPath(strDir, info.name)))
        return 0;
    const int fd = afx_sys::ConnectUnix(SocketPath(strDir, info.name).c_str(), kConnectTimeoutMs);
    if (fd < 0) {
        if (IsGone(errno))
            RemoveEntry(strDir, info.name);
        return 0;
    }
    WireRequest req { kRequestMagic, nMessage, std::uint64_t(wParam), std::int64_t(lParam) };
    WireReply reply {};
    const bool bAnswered = Transfer(fd, &req, sizeof req, true, nDeadline)
        && Transfer(fd, &reply, sizeof reply, false, nDeadline) && reply.nMagic == kReplyMagic;
    afx_sys::CloseFd(fd);
    return bAnswered ? LRESULT(reply.lResult) : 0;
}

} // namespace

void Publish(CWnd* pWnd, const char* pszTitle)
{
    if (!pWnd)
        return;
    Registry& r = TheRegistry();
    const std::string strTitle = pszTitle ? pszTitle : "";
    if (Published* p = r.ByWnd(pWnd)) {
        if (p->info.title == strTitle)
            return;
        p->info.title = strTitle;
        if (p->fd >= 0)
            WriteInfo(p->strDir, p->info);
        return;
    }

    auto p = std::make_unique<Published>();
    p->pWnd = pWnd;
    p->nSerial = r.nNextSerial++;
    p->info.pid = long(::getpid());
    p->info.name = std::to_string(p->info.pid) + "-" + std::to_string(p->nSerial);
    p->info.stamp = Now();
    p->info.title = strTitle;
    // Without a usable directory the window is still found from this process.
    const std::string strDir = CurrentListing().strDir;
    if (!strDir.empty())
        p->bWaitForCheck = !Listen(*p, strDir);
    r.published.push_back(std::move(p));
}

void Activated(CWnd* pWnd)
{
    Published* p = TheRegistry().ByWnd(pWnd);
    if (!p)
        return;
    p->info.stamp = Now();
    if (p->fd >= 0)
        WriteInfo(p->strDir, p->info);
}

void Withdraw(CWnd* pWnd)
{
    Registry& r = TheRegistry();
    auto it = std::find_if(r.published.begin(), r.published.end(), [&](auto& p) { return p->pWnd == pWnd; });
    if (it == r.published.end())
        return;
    Published& p = **it;
    if (p.fd >= 0)
        RemoveEntry(p.strDir, p.info.name);
    if (p.pNotifier)
        p.pNotifier->Retire();
    afx_sys::CloseFd(p.fd);
    r.published.erase(it);
}

CWnd* Find(const char* pszTitle, CWnd* pAfter)
{
    Registry& r = TheRegistry();
    const std::string strTitle = pszTitle ? pszTitle : "";

    EntryInfo after;
    if (pAfter) {
        if (const Published* p = r.ByWnd(pAfter))
            after = p->info;
        else if (const EntryInfo* pInfo = r.ProxyInfo(pAfter))
            after = *pInfo;
        else
            return nullptr;
    }

    // The directory's entries of other processes, and ours as we know them.
    const Listing& listing = CurrentListing();
    const std::string strDir = listing.strDir;
    std::vector<EntryInfo> list;
    for (const EntryInfo& e : listing.entries)
        if (!r.ByName(e.name))
            list.push_back(e);
    for (const auto& p : r.published)
        list.push_back(p->info);
    std::sort(list.begin(), list.end(), ComesBefore);

    const long nSelf = long(::getpid());
    for (const EntryInfo& e : list) {
        if ((pAfter && !ComesBefore(after, e)) || e.title != strTitle)
            continue;
        if (Published* p = r.ByName(e.name))
            return p->pWnd;
        if (e.pid == nSelf) {
            RemoveEntry(strDir, e.name); // left by an earlier process that had our pid
            continue;
        }
        if (!StillThere(strDir, e.name))
            continue;
        std::unique_ptr<RemoteWnd>& pProxy = r.proxies[e.name];
        if (!pProxy)
            pProxy = std::make_unique<RemoteWnd>();
        pProxy->info = e;
        pProxy->strDir = strDir;
        return pProxy.get();
    }
    return nullptr;
}

} // namespace afx_windows
