// The socket classes over real TCP on 127.0.0.1: notifications, reads, sends, closes, binding.
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QtTest/QTest>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NetPeer.h"
#include "platform/Socket.h"

namespace {

constexpr UINT kPort = 24071;

// A connection that records its notifications: "R<n>" for a read that returned n (0 at the end of
// the stream, -1 on a failure), "C" for a close, "E" for a close with an error code.
class Conn : public CSocket {
public:
    std::vector<std::string> events;
    std::string data;
    int nReadSize = 256;
    std::function<void(Conn&)> onReceive; // instead of one read
    std::function<void(Conn&, int)> onClose;

    int ReadOnce()
    {
        std::vector<char> buf(static_cast<std::size_t>(nReadSize));
        const int n = Receive(buf.data(), nReadSize);
        if (n > 0)
            data.append(buf.data(), std::size_t(n));
        events.push_back("R" + std::to_string(n));
        return n;
    }
    void OnReceive(int) override
    {
        if (onReceive)
            onReceive(*this); // may delete this
        else
            ReadOnce();
    }
    void OnClose(int nErr) override
    {
        events.push_back(nErr ? "E" : "C");
        if (onClose)
            onClose(*this, nErr); // may delete this
    }
    bool Closed() const { return !events.empty() && (events.back() == "C" || events.back() == "E"); }
};

class Server : public CSocket {
public:
    std::vector<std::unique_ptr<Conn>> conns;
    std::function<void(Server&)> onAccept;
    int nAccepts = 0;

    bool Start(UINT nPort) { return Create(nPort) && Listen(5); }
    void OnAccept(int) override
    {
        ++nAccepts;
        if (onAccept) {
            onAccept(*this);
            return;
        }
        auto p = std::make_unique<Conn>();
        if (Accept(*p))
            conns.push_back(std::move(p));
    }
};

bool WaitUntil(const std::function<bool()>& f, int nMs = 5000)
{
    return QTest::qWaitFor(f, nMs);
}

std::vector<std::string> Events(std::initializer_list<const char*> l)
{
    return { l.begin(), l.end() };
}

struct ReadCase {
    const char* name;
    std::size_t nBytes;
    bool bReset;
    std::vector<std::string> expected;
};

class NetSocketReads : public ::testing::TestWithParam<ReadCase> { };

// One recv per notification; what is left over, and the peer's end, notify on their own. The
// read that finds the end (or the failure) is the handler's own, and the close follows it, once.
TEST_P(NetSocketReads, OneReadPerNotificationCloseLast)
{
    const ReadCase& c = GetParam();
    Server s;
    ASSERT_TRUE(s.Start(kPort));
    const int fd = netpeer::Connect(kPort);
    ASSERT_GE(fd, 0);
    std::string payload;
    for (std::size_t i = 0; i < c.nBytes; ++i)
        payload += char('A' + i % 26);
    ASSERT_TRUE(netpeer::SendAll(fd, payload));
    if (c.bReset)
        netpeer::Reset(fd);
    else
        netpeer::Close(fd);

    ASSERT_TRUE(WaitUntil([&] { return s.conns.size() == 1 && s.conns[0]->Closed(); }));
    QTest::qWait(200); // nothing may follow the close
    EXPECT_EQ(s.conns[0]->events, c.expected);
    EXPECT_EQ(s.conns[0]->data, payload);
}

INSTANTIATE_TEST_SUITE_P(Cases, NetSocketReads,
    ::testing::Values(ReadCase { "MoreThanOneBuffer", 300, false, Events({ "R256", "R44", "R0", "C" }) },
        ReadCase { "ExactlyOneBuffer", 256, false, Events({ "R256", "R0", "C" }) },
        ReadCase { "ResetWithoutData", 0, true, Events({ "R-1", "E" }) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetSocket, HandlerThatDoesNotReadIsNotNotifiedAgain)
{
    Server s;
    ASSERT_TRUE(s.Start(kPort));
    const int fd = netpeer::Connect(kPort);
    ASSERT_TRUE(netpeer::SendAll(fd, "abc"));
    int nCalls = 0;
    ASSERT_TRUE(WaitUntil([&] { return s.conns.size() == 1; }));
    Conn& c = *s.conns[0];
    c.onReceive = [&](Conn&) { ++nCalls; };
    ASSERT_TRUE(WaitUntil([&] { return nCalls == 1; }));
    QTest::qWait(300);
    EXPECT_EQ(nCalls, 1);

    // Reading switches the notifications on again: the peer's end follows.
    c.onReceive = nullptr;
    EXPECT_EQ(c.ReadOnce(), 3);
    netpeer::Close(fd);
    ASSERT_TRUE(WaitUntil([&] { return c.Closed(); }));
    EXPECT_EQ(c.events, Events({ "R3", "R0", "C" }));
}

// A Receive outside any notification that finds the peer gone: the close comes by itself, once.
TEST(NetSocket, EndFoundOutsideNotificationIsClosedOnce)
{
    Server s;
    ASSERT_TRUE(s.Start(kPort));
    const int fd = netpeer::Connect(kPort);
    ASSERT_TRUE(WaitUntil([&] { return s.conns.size() == 1; }));
    Conn& c = *s.conns[0];
    int nCalls = 0;
    c.onReceive = [&](Conn&) { ++nCalls; }; // does not read
    netpeer::Close(fd);
    ASSERT_TRUE(WaitUntil([&] { return nCalls == 1; }));
    EXPECT_EQ(c.ReadOnce(), 0);
    ASSERT_TRUE(WaitUntil([&] { return c.Closed(); }));
    QTest::qWait(200);
    EXPECT_EQ(c.events, Events({ "R0", "C" }));
    EXPECT_EQ(nCalls, 1);
}

TEST(NetSocket, ListenerThatDoesNotAcceptIsNotNotifiedAgain)
{
    Server s;
    ASSERT_TRUE(s.Start(kPort));
    s.onAccept = [](Server&) {};
    const int fd = netpeer::Connect(kPort);
    ASSERT_TRUE(WaitUntil([&] { return s.nAccepts == 1; }));
    QTest::qWait(300);
    EXPECT_EQ(s.nAccepts, 1);

    // Accepting switches the notifications on again: the next client is offered.
    s.onAccept = nullptr;
    auto p = std::make_unique<Conn>();
    ASSERT_TRUE(s.Accept(*p));
    const int fd2 = netpeer::Connect(kPort);
    ASSERT_TRUE(WaitUntil([&] { return s.nAccepts == 2 && s.conns.size() == 1; }));
    netpeer::Close(fd);
    netpeer::Close(fd2);
}

struct SendCase {
    const char* name;
    bool bReset;
};

class NetSocketSendToGonePeer : public ::testing::TestWithParam<SendCase> { };

// The process lives (no SIGPIPE) and Send says the connection failed.
TEST_P(NetSocketSendToGonePeer, ReturnsSocketError)
{
    Server s;
    ASSERT_TRUE(s.Start(kPort));
    const int fd = netpeer::Connect(kPort);
    ASSERT_TRUE(WaitUntil([&] { return s.conns.size() == 1; }));
    if (GetParam().bReset)
        netpeer::Reset(fd);
    else
        netpeer::Close(fd);
    Conn& c = *s.conns[0];
    ASSERT_TRUE(WaitUntil([&] { return c.Closed(); }));

    EXPECT_EQ(c.Send("", 0), 0);
    int nResult = 0;
    for (int i = 0; i < 50 && nResult != SOCKET_ERROR; ++i) {
        nResult = c.Send("keep-alive\r", 11);
        QTest::qWait(10);
    }
    EXPECT_EQ(nResult, SOCKET_ERROR);
    EXPECT_NE(c.GetLastError(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NetSocketSendToGonePeer,
    ::testing::Values(SendCase { "Reset", true }, SendCase { "OrderlyClose", false }),
    [](const auto& info) { return std::string(info.param.name); });

// Several megabytes to a reader that drains slowly: every byte arrives, in order, and nothing of
// the program (timers, other sockets) runs while Send waits.
TEST(NetSocket, SendWritesEveryByteToSlowReaderDispatchingNothing)
{
    Server s;
    ASSERT_TRUE(s.Start(kPort));
    const int fd = netpeer::Connect(kPort, 4096);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WaitUntil([&] { return s.conns.size() == 1; }));

    std::string text(6 << 20, ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = (i % 64 == 63) ? '\r' : char('a' + (i * 7 + i / 64) % 26);

    std::string got;
    std::thread reader([&] {
        while (got.size() < text.size()) {
            const std::string part = netpeer::Read(fd, 16384, 10000);
            if (part.empty())
                break;
            got += part;
            std::this_thread::sleep_for(std::chrono::microseconds(1500));
        }
    });

    bool bTimerFired = false;
    QTimer::singleShot(0, [&] { bTimerFired = true; });
    const int fd2 = netpeer::Connect(kPort); // an accept notification waits meanwhile
    const int nSent = s.conns[0]->Send(text.data(), int(text.size()));
    EXPECT_FALSE(bTimerFired);
    EXPECT_EQ(s.nAccepts, 1);
    reader.join();

    EXPECT_EQ(nSent, int(text.size()));
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text);
    ASSERT_TRUE(WaitUntil([&] { return bTimerFired && s.nAccepts == 2; }));
    netpeer::Close(fd);
    netpeer::Close(fd2);
}

// A handler that runs a loop of its own (as a message box does) sees the same connection's next
// data and its close, and other sockets' accepts, inside that loop; it may delete its own socket
// there, and a socket may delete another one from within its handler.
TEST(NetSocket, NotificationsGoOnInsideNestedLoop)
{
    Server s;
    ASSERT_TRUE(s.Start(kPort));
    const int fd = netpeer::Connect(kPort);
    ASSERT_TRUE(WaitUntil([&] { return s.conns.size() == 1; }));
    Conn* pConn = s.conns[0].release();
    s.conns.clear();

    // Further clients are taken and dropped at once, as the program refuses them.
    int nDropped = 0;
    s.onAccept = [&](Server& srv) {
        auto* p = new Conn;
        if (srv.Accept(*p))
            ++nDropped;
        delete p;
    };

    std::vector<std::string> nested;
    bool bInside = false;
    bool bDeleted = false;
    int fd2 = -1;
    // The handlers live in the socket they delete: after the delete they use only locals.
    pConn->onClose = [&](Conn& c, int) {
        nested = c.events;
        bDeleted = true;
        delete &c;
    };
    pConn->onReceive = [&](Conn& c) {
        bool& bIn = bInside;
        bool& bGone = bDeleted;
        int& nDrop = nDropped;
        int& fdNew = fd2;
        const int fdPeer = fd;
        c.ReadOnce();
        if (bIn)
            return;
        bIn = true;
        QEventLoop loop;
        QTimer::singleShot(50, [&fdNew, fdPeer] {
            fdNew = netpeer::Connect(kPort);
            netpeer::SendAll(fdPeer, "B");
            netpeer::Close(fdPeer);
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (bGone && nDrop == 1)
                loop.quit();
        });
        poll.start(10);
        loop.exec();
        bIn = false;
    };
    ASSERT_TRUE(netpeer::SendAll(fd, "A"));
    ASSERT_TRUE(WaitUntil([&] { return bDeleted && !bInside; }));
    EXPECT_EQ(nested, Events({ "R1", "R1", "R0", "C" }));
    EXPECT_EQ(nDropped, 1);
    EXPECT_TRUE(netpeer::SeesEnd(fd2, 2000));
    netpeer::Close(fd2);

    // The listener still serves.
    s.onAccept = nullptr;
    const int fd3 = netpeer::Connect(kPort);
    ASSERT_TRUE(netpeer::SendAll(fd3, "hi"));
    ASSERT_TRUE(WaitUntil([&] { return s.conns.size() == 1 && s.conns[0]->data == "hi"; }));
    netpeer::Close(fd3);
}

TEST(NetSocket, CreateFailsWhileThePortListensAndBindsPastTimeWait)
{
    {
        Server a;
        ASSERT_TRUE(a.Start(kPort));
        CSocket b;
        EXPECT_FALSE(b.Create(kPort));
        EXPECT_FALSE(b.IsOpen());
    }
    {
        const int fd = netpeer::ListenPlain(kPort + 1);
        ASSERT_GE(fd, 0);
        CSocket b;
        EXPECT_FALSE(b.Create(kPort + 1));
        netpeer::Close(fd);
    }
    {
        // We end the connection first, so our side of it stays in TIME_WAIT on the port.
        Server s;
        ASSERT_TRUE(s.Start(kPort + 2));
        const int fd = netpeer::Connect(kPort + 2);
        ASSERT_TRUE(WaitUntil([&] { return s.conns.size() == 1; }));
        s.conns[0]->Close();
        EXPECT_TRUE(netpeer::SeesEnd(fd, 2000));
        netpeer::Close(fd);
        QTest::qWait(50);
    }
    int nErr = 0;
    EXPECT_FALSE(netpeer::CanBindPlain(kPort + 2, &nErr));
    EXPECT_EQ(nErr, EADDRINUSE);
    Server again;
    EXPECT_TRUE(again.Start(kPort + 2));

    CSocket onLoopback;
    EXPECT_TRUE(onLoopback.Create(kPort + 3, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
    CSocket badAddress;
    EXPECT_FALSE(badAddress.Create(kPort + 4, SOCK_STREAM, FD_ACCEPT, "not an address"));
}

TEST(NetSocket, RuntimeClasses)
{
    CSocket s;
    const CRuntimeClass* p = s.GetRuntimeClass();
    ASSERT_EQ(p, &CSocket::classCSocket);
    EXPECT_STREQ(p->m_lpszClassName, "CSocket");
    ASSERT_EQ(p->m_pBaseClass, &CAsyncSocket::classCAsyncSocket);
    EXPECT_STREQ(p->m_pBaseClass->m_lpszClassName, "CAsyncSocket");
    EXPECT_EQ(p->m_pBaseClass->m_pBaseClass, &CObject::classCObject);
    CAsyncSocket a;
    EXPECT_EQ(a.GetRuntimeClass(), &CAsyncSocket::classCAsyncSocket);
}

// Sockets that outlive the application object, as the listening socket held by the global
// application object does: deleted by a global destructor after main has returned.
struct LateSockets {
    std::unique_ptr<Server> pServer;
    ~LateSockets()
    {
        if (pServer)
            pServer.reset();
    }
};
LateSockets g_late;

TEST(NetChild, SocketsOutliveApplication)
{
    if (qgetenv("KESTRO_NET_CHILD") != "sockets-outlive-app")
        GTEST_SKIP() << "run by SocketsDeletedAfterApplicationEnds";
    g_late.pServer = std::make_unique<Server>();
    ASSERT_TRUE(g_late.pServer->Start(kPort + 5));
    const int fd = netpeer::Connect(kPort + 5);
    ASSERT_TRUE(WaitUntil([&] { return g_late.pServer->conns.size() == 1; }));
    (void)fd; // stays open: the accepted socket still has a live notifier at the end
}

TEST(NetSocket, SocketsDeletedAfterApplicationEnds)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTRO_NET_CHILD", "sockets-outlive-app");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(), { "--gtest_filter=NetChild.SocketsOutliveApplication" });
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.constData();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

} // namespace
