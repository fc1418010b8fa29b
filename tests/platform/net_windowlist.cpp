// The window list: windows found by title across processes, most recently activated first;
// messages to another process's window and the bounded wait for its answer; stale entries;
// the directory's checks; answers only to peers of the same user.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QtTest/QTest>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "GuiKit.h"
#include "platform/SocketCalls.h"
#include "platform/WindowList.h"
#include "platform/WindowListStore.h"
#include "platform/WindowListWire.h"
#include "platform/Wnd.h"
#include "support/ProcFigures.h"

namespace {

using afx_windows::EntryInfo;

constexpr UINT WM_PROBE = WM_USER;
constexpr UINT WM_ASKED = WM_USER + 3; // how often WM_PROBE reached the window
constexpr UINT WM_WHO = WM_USER + 4; // the window's id
constexpr const char* kTitle = "Vurla Cover Simulation";

// A published window that answers WM_PROBE with a fixed value.
class CAnswerWnd : public CWnd {
public:
    CAnswerWnd(const char* pszTitle, LRESULT nAnswer, LRESULT nId = 0)
        : m_nAnswer(nAnswer)
        , m_nId(nId)
    {
        afx_windows::Publish(this, pszTitle);
    }
    ~CAnswerWnd() override { afx_windows::Withdraw(this); }

    const AFX_MSGMAP* GetMessageMap() const override
    {
        static const AFX_MSGMAP_ENTRY entries[] = {
            MapMessage<CAnswerWnd>(WM_PROBE, &CAnswerWnd::OnProbe),
            MapMessage<CAnswerWnd>(WM_ASKED, &CAnswerWnd::OnAsked),
            MapMessage<CAnswerWnd>(WM_WHO, &CAnswerWnd::OnWho),
        };
        static const AFX_MSGMAP map { CWnd::GetThisMessageMap(), entries, int(std::size(entries)) };
        return &map;
    }
    LRESULT OnProbe(WPARAM, LPARAM)
    {
        ++m_nAsked;
        return m_nAnswer;
    }
    LRESULT OnAsked(WPARAM, LPARAM) { return m_nAsked; }
    LRESULT OnWho(WPARAM, LPARAM) { return m_nId; }

    LRESULT m_nAnswer;
    LRESULT m_nId;
    int m_nAsked = 0;
};

// The program's walk: ask each window with the title until one answers other than 0.
LRESULT Walk(const char* pszTitle, UINT nMessage)
{
    LRESULT nAnswer = 0;
    for (CWnd* p = CWnd::FindWindow(nullptr, pszTitle); p && nAnswer == 0;) {
        nAnswer = p->SendMessage(nMessage, 0, 0);
        if (nAnswer == 0)
            p = CWnd::FindWindowEx(nullptr, p, nullptr, pszTitle);
    }
    return nAnswer;
}

// Every window with the title, top first.
std::vector<CWnd*> AllWithTitle(const char* pszTitle)
{
    std::vector<CWnd*> all;
    for (CWnd* p = CWnd::FindWindow(nullptr, pszTitle); p && all.size() < 50;
         p = CWnd::FindWindowEx(nullptr, p, nullptr, pszTitle))
        all.push_back(p);
    return all;
}

bool HasEntry(const std::string& strName)
{
    for (const EntryInfo& e : afx_windows::ReadEntries(afx_windows::ListDirectory()))
        if (e.name == strName)
            return true;
    return false;
}

std::string OurEntryName(const char* pszTitle)
{
    for (const EntryInfo& e : afx_windows::ReadEntries(afx_windows::ListDirectory()))
        if (e.pid == long(::getpid()) && e.title == pszTitle)
            return e.name;
    return {};
}

// An entry as another process would leave it: info file and socket, the socket either still
// listening (but never answering) or closed (its process gone).
struct FakeEntry {
    std::string strDir = afx_windows::ListDirectory();
    EntryInfo info;
    int fd = -1;

    FakeEntry(const char* pszName, const char* pszTitle, bool bListening)
    {
        info.name = pszName;
        info.pid = 999999;
        info.stamp = afx_windows::Now();
        info.title = pszTitle;
        fd = afx_sys::ListenUnix(afx_windows::SocketPath(strDir, info.name).c_str(), 4);
        if (!bListening) {
            afx_sys::CloseFd(fd);
            fd = -1;
        }
        afx_windows::WriteInfo(strDir, info);
    }
    ~FakeEntry()
    {
        afx_sys::CloseFd(fd);
        afx_windows::RemoveEntry(strDir, info.name);
    }
    bool FilesThere() const
    {
        struct stat st { };
        return ::lstat(afx_windows::SocketPath(strDir, info.name).c_str(), &st) == 0
            || ::lstat((strDir + "/" + info.name + ".info").c_str(), &st) == 0;
    }
};

// Another process with windows of its own: "title|answer|id" separated by ';', published in
// that order (the last on top). It runs until its standard input closes.
class ChildWindows {
public:
    explicit ChildWindows(const std::string& strWindows)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KESTRO_WL_CHILD", QString::fromStdString(strWindows));
        m_process.setProcessEnvironment(env);
        m_process.start(
            QCoreApplication::applicationFilePath(), { "--gtest_filter=NetChild.PublishWindows" });
    }
    bool WaitReady()
    {
        QElapsedTimer t;
        t.start();
        while (
            !m_output.contains("READY") && t.elapsed() < 20000 && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(200);
            m_output += m_process.readAllStandardOutput();
        }
        return m_output.contains("READY");
    }
    // Ends the child the orderly way; its result.
    int Finish()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(20000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished(20000);
    }
    ~ChildWindows()
    {
        if (m_process.state() != QProcess::NotRunning)
            Kill();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

TEST(NetChild, PublishWindows)
{
    const QByteArray list = qgetenv("KESTRO_WL_CHILD");
    if (list.isEmpty())
        GTEST_SKIP() << "run by the cross-process tests";
    std::vector<std::unique_ptr<CAnswerWnd>> windows;
    for (const QByteArray& one : list.split(';')) {
        const QList<QByteArray> parts = one.split('|');
        ASSERT_EQ(parts.size(), 3);
        windows.push_back(
            std::make_unique<CAnswerWnd>(parts[0].constData(), parts[1].toLongLong(), parts[2].toLongLong()));
    }
    std::printf("READY\n");
    std::fflush(stdout);

    QEventLoop loop;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char c;
        if (::read(0, &c, 1) <= 0)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Top to bottom in the child: "Other" (5), B (0), C (7), A (1).
TEST(NetWindowList, WalkAcrossProcesses)
{
    ChildWindows child(std::string(kTitle) + "|1|1;" + kTitle + "|7|3;" + kTitle + "|0|2;Other Title|5|4");
    ASSERT_TRUE(child.WaitReady());

    // B answers 0 and is passed over; C's 7 ends the walk before A; "Other" is never asked.
    EXPECT_EQ(Walk(kTitle, WM_PROBE), 7);
    const std::vector<CWnd*> all = AllWithTitle(kTitle);
    ASSERT_EQ(all.size(), 3u);
    std::vector<LRESULT> ids, asked;
    for (CWnd* p : all) {
        ids.push_back(p->SendMessage(WM_WHO));
        asked.push_back(p->SendMessage(WM_ASKED));
    }
    EXPECT_EQ(ids, (std::vector<LRESULT> { 2, 3, 1 }));
    EXPECT_EQ(asked, (std::vector<LRESULT> { 1, 1, 0 }));
    CWnd* pOther = CWnd::FindWindow(nullptr, "Other Title");
    ASSERT_NE(pOther, nullptr);
    EXPECT_EQ(pOther->SendMessage(WM_ASKED), 0);
    EXPECT_EQ(pOther->GetWidget(), nullptr);
    EXPECT_EQ(CWnd::FindWindow(nullptr, "vurla cover simulation"), nullptr); // titles match exactly

    {
        // A window of our own, newer than the child's, is found first and called directly.
        CAnswerWnd own(kTitle, 0, 9);
        EXPECT_EQ(CWnd::FindWindow(nullptr, kTitle), &own);
        EXPECT_EQ(Walk(kTitle, WM_PROBE), 7);
        EXPECT_EQ(own.m_nAsked, 1);
        own.m_nAnswer = 1;
        EXPECT_EQ(Walk(kTitle, WM_PROBE), 1);
        EXPECT_EQ(own.m_nAsked, 2);
    }
    EXPECT_EQ(child.Finish(), 0);

    // The child withdrew its windows on the way out.
    EXPECT_EQ(CWnd::FindWindow(nullptr, kTitle), nullptr);
    EXPECT_EQ(Walk(kTitle, WM_PROBE), 0);
}

// A process that dies leaves its entries behind: they are skipped and removed.
TEST(NetWindowList, StaleEntriesAreSkippedAndRemoved)
{
    ChildWindows child(std::string(kTitle) + "|1|1");
    ASSERT_TRUE(child.WaitReady());
    EXPECT_EQ(Walk(kTitle, WM_PROBE), 1);
    child.Kill();
    ASSERT_EQ(afx_windows::ReadEntries(afx_windows::ListDirectory()).size(), 1u);

    CAnswerWnd own(kTitle, 0);
    FakeEntry gone("999999-1", kTitle, false); // on top, its socket closed
    EXPECT_TRUE(gone.FilesThere());
    EXPECT_EQ(CWnd::FindWindow(nullptr, kTitle), &own);
    EXPECT_FALSE(gone.FilesThere());
    EXPECT_EQ(Walk(kTitle, WM_PROBE), 0); // on past our window to the dead child's
    EXPECT_EQ(own.m_nAsked, 1);
    const std::vector<EntryInfo> left = afx_windows::ReadEntries(afx_windows::ListDirectory());
    ASSERT_EQ(left.size(), 1u); // the killed child's entry went too
    EXPECT_EQ(left[0].pid, long(::getpid()));
}

// A window whose process hangs costs the bounded wait and answers 0; the walk goes on.
TEST(NetWindowList, SilentWindowAnswersZeroAfterBoundedWait)
{
    CAnswerWnd own(kTitle, 1);
    FakeEntry silent("999999-2", kTitle, true); // listens, never accepts
    CWnd* pTop = CWnd::FindWindow(nullptr, kTitle);
    ASSERT_NE(pTop, nullptr);
    ASSERT_NE(pTop, &own);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Walk(kTitle, WM_PROBE), 1);
    const qint64 nMs = t.elapsed();
    EXPECT_GE(nMs, afx_windows::kAnswerTimeoutMs - 100);
    EXPECT_LE(nMs, afx_windows::kAnswerTimeoutMs + 1500);
    EXPECT_EQ(own.m_nAsked, 1);
    EXPECT_TRUE(silent.FilesThere()); // slow is not gone
}

TEST(NetWindowList, MostRecentlyActivatedFirst)
{
    CAnswerWnd a("Order", 1, 1);
    CAnswerWnd b("Order", 1, 2);
    EXPECT_EQ(AllWithTitle("Order"), (std::vector<CWnd*> { &b, &a }));
    afx_windows::Activated(&a);
    EXPECT_EQ(AllWithTitle("Order"), (std::vector<CWnd*> { &a, &b }));

    // A new title moves the window to another name; its info file says so too.
    afx_windows::Publish(&b, "Order \xE9\nsecond line");
    EXPECT_EQ(AllWithTitle("Order"), (std::vector<CWnd*> { &a }));
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Order \xE9\nsecond line"), &b);
    const std::string strName = OurEntryName("Order \xE9\nsecond line");
    EXPECT_FALSE(strName.empty());
    afx_windows::Withdraw(&b);
    EXPECT_FALSE(HasEntry(strName));
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Order \xE9\nsecond line"), nullptr);
}

// A dialog is listed under its caption from the moment its window exists, under its new title
// once renamed, and leaves the list with its window.
TEST(NetWindowList, DialogsPublishTheirTitle)
{
    guitest::UseResources();
    guitest::CTestDlg dlg(guitest::IDD_SMALL);
    CWnd* pAtInit = nullptr;
    CWnd* pRenamed = nullptr;
    CWnd* pOldTitle = reinterpret_cast<CWnd*>(1);
    dlg.m_onInit = [&](guitest::CTestDlg& d) {
        pAtInit = CWnd::FindWindow(nullptr, "Small");
        d.SetWindowText("Kestro list test");
    };
    guitest::Script script;
    script.When([&] { return dlg.IsWindowVisible(); },
        [&] {
            pRenamed = CWnd::FindWindow(nullptr, "Kestro list test");
            pOldTitle = CWnd::FindWindow(nullptr, "Small");
            dlg.EndDialog(IDCLOSE);
        });
    script.Start();
    EXPECT_EQ(dlg.DoModal(), IDCLOSE);
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(pAtInit, &dlg);
    EXPECT_EQ(pRenamed, &dlg);
    EXPECT_EQ(pOldTitle, nullptr);
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Kestro list test"), nullptr);
    EXPECT_TRUE(OurEntryName("Kestro list test").empty());
}

// Our entries taken from the directory are back within moments as they were, in the same order;
// another process's entry taken with them stays gone.
TEST(NetWindowList, OurEntriesComeBackAsTheyWere)
{
    CAnswerWnd a("Back", 1, 1);
    CAnswerWnd b("Back", 1, 2);
    afx_windows::Activated(&a);
    FakeEntry foreign("999999-5", "Back", true);
    const std::string strDir = afx_windows::ListDirectory();
    auto Listed = [&] {
        std::vector<std::string> listed;
        for (const EntryInfo& e : afx_windows::ReadEntries(strDir))
            listed.push_back(e.name + " " + std::to_string(e.stamp) + " " + e.title);
        return listed;
    };
    std::vector<std::string> ours = Listed();
    ASSERT_EQ(ours.size(), 3u);
    ASSERT_EQ(ours.front().substr(0, 9), "999999-5 ");
    ours.erase(ours.begin());

    for (const EntryInfo& e : afx_windows::ReadEntries(strDir))
        afx_windows::RemoveEntry(strDir, e.name);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listed() == ours; }, 3000)) << Listed().size();
    EXPECT_FALSE(foreign.FilesThere());
    EXPECT_EQ(AllWithTitle("Back"), (std::vector<CWnd*> { &a, &b }));
    EXPECT_EQ(Walk("Back", WM_PROBE), 1);
}

struct PeerCase {
    const char* name;
    bool bOtherUser;
    int nExpected; // the forked client's exit code: 0 closed unanswered, 1 answered
};

class NetWindowListPeer : public ::testing::TestWithParam<PeerCase> { };

// A client connects through a link to our window's socket in a directory that anyone may enter,
// as the same user or (by dropping root) as another: only the same user gets an answer.
TEST_P(NetWindowListPeer, AnswersOnlyTheSameUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    CAnswerWnd own(kTitle, 1);
    const std::string strName = OurEntryName(kTitle);
    ASSERT_FALSE(strName.empty());
    char szDir[] = "/tmp/kestro-peer.XXXXXX";
    ASSERT_NE(::mkdtemp(szDir), nullptr);
    ::chmod(szDir, 0711);
    const std::string strLink = std::string(szDir) + "/s";
    ASSERT_EQ(
        ::link(afx_windows::SocketPath(afx_windows::ListDirectory(), strName).c_str(), strLink.c_str()), 0);
    ::chmod(strLink.c_str(), 0777);

    const bool bOtherUser = GetParam().bOtherUser;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (bOtherUser
            && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
                || ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(3);
        const int fd = afx_sys::ConnectUnix(strLink.c_str(), 2000);
        if (fd < 0)
            ::_exit(2);
        const afx_windows::WireRequest req { afx_windows::kRequestMagic, WM_PROBE, 0, 0 };
        afx_windows::WireReply reply {};
        if (afx_sys::SendSome(fd, &req, sizeof req) != long(sizeof req)
            || afx_sys::WaitFor(fd, true, 5000) != 1)
            ::_exit(4);
        const long n = afx_sys::RecvSome(fd, &reply, sizeof reply);
        const bool bUnanswered = n == 0 || (n < 0 && errno == ECONNRESET); // closed, the request unread
        ::_exit(bUnanswered ? 0 : (n == long(sizeof reply) && reply.lResult == 1) ? 1 : 5);
    }
    ASSERT_GT(pid, 0);
    int nStatus = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(pid, &nStatus, WNOHANG) == pid; }, 10000));
    ::unlink(strLink.c_str());
    ::rmdir(szDir);
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), GetParam().nExpected);
    EXPECT_EQ(own.m_nAsked, GetParam().nExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NetWindowListPeer,
    ::testing::Values(PeerCase { "SameUser", false, 1 }, PeerCase { "OtherUser", true, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// The directory is used only when it is a real directory of ours that nobody else can enter, and
// whose sockets' paths fit a socket address; otherwise the reason is given.
TEST(NetWindowList, DirectoryChecks)
{
    char szBase[] = "/tmp/kestro-wldir.XXXXXX";
    ASSERT_NE(::mkdtemp(szBase), nullptr);
    const std::string strBase = szBase;
    const std::string strList = strBase + "/afx-windows";
    const std::string strReal = strBase + "/real";
    const std::string strFile = strBase + "/file";
    const std::string strLong = strBase + "/" + std::string(90, 'x');
    const bool bRoot = ::geteuid() == 0;

    struct Case {
        const char* name;
        std::function<void()> make;
        std::string strRuntime; // XDG_RUNTIME_DIR
        const char* pszWhy; // nullptr: usable
    };
    auto MakeList = [&](mode_t nMode) { ::mkdir(strList.c_str(), 0700), ::chmod(strList.c_str(), nMode); };
    const Case cases[] = {
        { "made when missing", [] {}, strBase, nullptr },
        { "private directory", [&] { MakeList(0700); }, strBase, nullptr },
        { "group-writable", [&] { MakeList(0770); }, strBase, "open to other users (mode 0770)" },
        { "others may enter", [&] { MakeList(0701); }, strBase, "open to other users (mode 0701)" },
        { "open to all", [&] { MakeList(0777); }, strBase, "open to other users (mode 0777)" },
        { "another user's",
            [&] {
                MakeList(0700);
                (void)::chown(strList.c_str(), 65534, 65534);
            },
            strBase, bRoot ? "belongs to user 65534" : nullptr },
        { "link to a private directory",
            [&] { ::mkdir(strReal.c_str(), 0700), (void)::symlink(strReal.c_str(), strList.c_str()); },
            strBase, "is a symbolic link" },
        { "a file", [&] { std::fclose(std::fopen(strList.c_str(), "w")); }, strBase, "is not a directory" },
        { "cannot be made", [&] { std::fclose(std::fopen(strFile.c_str(), "w")); }, strFile, "cannot make" },
        { "socket paths too long", [&] { ::mkdir(strLong.c_str(), 0700); }, strLong, "108 bytes" },
    };
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    for (const Case& c : cases) {
        ::unlink(strList.c_str());
        ::rmdir(strList.c_str());
        ::rmdir(strReal.c_str());
        c.make();
        ::setenv("XDG_RUNTIME_DIR", c.strRuntime.c_str(), 1);
        std::string strWhy;
        const std::string strUsed = afx_windows::ListDirectory(&strWhy);
        EXPECT_EQ(strUsed, c.pszWhy ? std::string() : c.strRuntime + "/afx-windows") << c.name;
        if (c.pszWhy)
            EXPECT_NE(strWhy.find(c.pszWhy), std::string::npos) << c.name << ": " << strWhy;
        struct stat st { };
        if (!c.pszWhy)
            EXPECT_TRUE(::lstat(strUsed.c_str(), &st) == 0 && (st.st_mode & 0777) == 0700) << c.name;
    }

    // Without a usable directory a window is still found from its own process, and nothing is written.
    {
        CAnswerWnd own("Unlisted", 1);
        EXPECT_EQ(CWnd::FindWindow(nullptr, "Unlisted"), &own);
        EXPECT_EQ(Walk("Unlisted", WM_PROBE), 1);
    }
    ::unlink(strFile.c_str());
    ::rmdir((strLong + "/afx-windows").c_str());
    ::rmdir(strLong.c_str());
    ::setenv("XDG_RUNTIME_DIR", strBase.c_str(), 1);
    ::unlink(strList.c_str());
    ::rmdir(strList.c_str());
    ::rmdir(strReal.c_str());
    ::rmdir(strBase.c_str());

    // Without XDG_RUNTIME_DIR: a directory of our own under /tmp, checked the same way.
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string strTmp = "/tmp/afx-windows-" + std::to_string(::geteuid());
    const std::string strUsed = afx_windows::ListDirectory();
    EXPECT_TRUE(strUsed == strTmp || (strUsed.empty() && !afx_windows::IsPrivateDirectory(strTmp)))
        << strUsed;
    ::setenv("XDG_RUNTIME_DIR", savedRuntime.constData(), 1);
}

// The listing is kept between walks, yet every walk sees the directory as it is: an entry planted
// or removed since, and the directory opened to others (then nothing in it is trusted) or closed again.
TEST(NetWindowList, WalksSeeTheDirectoryAsItIsNow)
{
    const std::string strDir = afx_windows::ListDirectory();
    ASSERT_FALSE(strDir.empty());
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Fresh"), nullptr);
    {
        FakeEntry entry("999999-8", "Fresh", true);
        EXPECT_NE(CWnd::FindWindow(nullptr, "Fresh"), nullptr);
        ::chmod(strDir.c_str(), 0777);
        EXPECT_EQ(CWnd::FindWindow(nullptr, "Fresh"), nullptr);
        ::chmod(strDir.c_str(), 0700);
        EXPECT_NE(CWnd::FindWindow(nullptr, "Fresh"), nullptr);
    }
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Fresh"), nullptr);
}

// Only entries of our own are listed and asked: an info file of ours beside a socket of ours. A link
// is never followed, not even to a socket of ours that listens.
TEST(NetWindowList, ForeignEntriesAreSkippedNeverFollowed)
{
    const std::string strDir = afx_windows::ListDirectory();
    ASSERT_FALSE(strDir.empty());
    const bool bRoot = ::geteuid() == 0;
    // A socket of ours outside the list, listening: the target of the planted links.
    const std::string strTarget = strDir + "/../kestro-target.sock";
    ::unlink(strTarget.c_str());
    const int fdTarget = afx_sys::ListenUnix(strTarget.c_str(), 4);
    ASSERT_GE(fdTarget, 0);

    struct Case {
        const char* name;
        std::function<void(const std::string& strSock, const std::string& strInfo)> spoil;
        bool bListed;
    };
    const Case cases[] = {
        { "ours", [](const std::string&, const std::string&) {}, true },
        { "socket is a link",
            [&](const std::string& strSock, const std::string&) {
                ::unlink(strSock.c_str());
                (void)::symlink(strTarget.c_str(), strSock.c_str());
            },
            false },
        { "socket is a file",
            [](const std::string& strSock, const std::string&) {
                ::unlink(strSock.c_str());
                std::fclose(std::fopen(strSock.c_str(), "w"));
            },
            false },
        { "socket of another user",
            [](const std::string& strSock, const std::string&) {
                (void)::lchown(strSock.c_str(), 65534, 65534);
            },
            !bRoot },
        { "info of another user",
            [](const std::string&, const std::string& strInfo) {
                (void)::chown(strInfo.c_str(), 65534, 65534);
            },
            !bRoot },
        { "info is a link",
            [&](const std::string&, const std::string& strInfo) {
                const std::string strReal = strDir + "/../kestro-real.info";
                ::rename(strInfo.c_str(), strReal.c_str());
                (void)::symlink(strReal.c_str(), strInfo.c_str());
            },
            false },
    };
    for (const Case& c : cases) {
        FakeEntry entry("999999-7", "Planted", true);
        c.spoil(afx_windows::SocketPath(strDir, "999999-7"), strDir + "/999999-7.info");
        EXPECT_EQ(HasEntry("999999-7"), c.bListed) << c.name;
        CWnd* pFound = CWnd::FindWindow(nullptr, "Planted");
        EXPECT_EQ(pFound != nullptr, c.bListed) << c.name;
        EXPECT_EQ(afx_sys::WaitFor(fdTarget, true, 0), 0) << c.name << ": the link was followed";
    }
    ::unlink((strDir + "/../kestro-real.info").c_str());
    afx_sys::CloseFd(fdTarget);
    ::unlink(strTarget.c_str());
}

} // namespace

// Out of descriptors a walk cannot read the directory; the next walk that can reads it again
// rather than keep the short list.
TEST(NetWindowList, ReadCutShortIsReadAgain)
{
    EXPECT_EQ(CWnd::FindWindow(nullptr, "Fresh"), nullptr);
    FakeEntry entry("999999-8", "Fresh", true);
    rlimit usual {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &usual), 0);
    const rlimit none { rlim_t(LowestFreeDescriptor(::getpid())), usual.rlim_max };
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    CWnd* pAtLimit = CWnd::FindWindow(nullptr, "Fresh");
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);
    EXPECT_EQ(pAtLimit, nullptr) << "no descriptor to read the directory with";
    EXPECT_NE(CWnd::FindWindow(nullptr, "Fresh"), nullptr);
}
