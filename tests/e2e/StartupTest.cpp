// Start-up: one copy at a time, and a port that cannot be had is reported.
#include "e2e/DeviceTest.h"

#include <cstdlib>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using wire::Frame;
using wire::KestroProcess;

namespace {

const char* const kOneInstance = "Only one instance of VUR simulator is allowed at one time";
const char* const kNoServer = "VUR simulator could not establish a server";

// A listener of "another program" on every address of the device port.
class PortHolder {
public:
    PortHolder()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(wire::kDevicePort);
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(m_fd, 5) == 0;
    }
    ~PortHolder() { ::close(m_fd); }
    bool Ok() const { return m_ok; }

private:
    int m_fd = -1;
    bool m_ok = false;
};

// The copy's first listen() on the port fails as when another copy listened at the same moment
// (tests/shim). A shared AddressSanitizer runtime (gcc's) refuses to come after a preloaded library
// unless told; clang's, linked into the program, does not mind.
void RefuseFirstListen(KestroProcess& app)
{
    app.SetEnv("LD_PRELOAD", KESTRO_LISTEN_IN_USE_ONCE);
    const char* asan = std::getenv("ASAN_OPTIONS");
    app.SetEnv("ASAN_OPTIONS", (asan && *asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0");
}

void ExpectServes()
{
    wire::WireClient client;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Send("WAY"));
    EXPECT_EQ(wire::Visible(client.ReadExactly(19, 3s).bytes), "WAYID_KTQ3 01.00B3\\r");
}

// Of two copies started together, one listens and serves; the other is refused by the probe or by
// the port, or, when both bound before either listened, its listen fails and it ends without a word.
void ExpectOneServes(KestroProcess& a, KestroProcess& b)
{
    auto until = wire::Clock::now() + 15s;
    while (wire::Clock::now() < until && !a.IsListening() && !b.IsListening()
        && !(a.HasExited() && b.HasExited()))
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(a.IsListening() || b.IsListening()) << "a:\n" << a.Stderr() << "\nb:\n" << b.Stderr();
    KestroProcess& server = a.IsListening() ? a : b;
    KestroProcess& other = a.IsListening() ? b : a;
    auto refused = [&] {
        return other.CountInStderr(kOneInstance) + other.CountInStderr(kNoServer) > 0 || other.HasExited();
    };
    until = wire::Clock::now() + 15s;
    while (wire::Clock::now() < until && !refused()) {
        EXPECT_FALSE(other.IsListening()) << "both copies listen";
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(refused()) << other.Stderr();
    EXPECT_FALSE(other.IsListening());
    EXPECT_TRUE(server.IsListening());
    EXPECT_EQ(server.CountInStderr(kOneInstance) + server.CountInStderr(kNoServer), 0) << server.Stderr();
    ExpectServes();
}

} // namespace

TEST(Startup, SecondCopyIsRefusedAndTheFirstGoesOn)
{
    KestroProcess first;
    ASSERT_TRUE(DeviceTest::StartAndListen(first));
    // Once a command is answered the first copy's dialog runs, and its window can be found.
    wire::WireClient client;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Send("WAY"));
    ASSERT_EQ(
        client.ReadExactly(3 + Frame("ID_KTQ3 01.00").size(), 3s).bytes, "WAY" + Frame("ID_KTQ3 01.00"));

    KestroProcess second(first, 0);
    ASSERT_TRUE(second.Start());
    EXPECT_TRUE(second.WaitMessage(kOneInstance, 10s)) << second.Stderr();
    EXPECT_FALSE(second.IsListening());
    EXPECT_EQ(second.CountInStderr(kNoServer), 0);
    second.Stop();

    EXPECT_EQ(first.CountInStderr(kOneInstance), 0);
    ASSERT_TRUE(client.Send("SX_"));
    EXPECT_EQ(wire::Visible(client.ReadExactly(8, 3s).bytes), "SX_OKFA\\r")
        << "the first copy is undisturbed";
    EXPECT_FALSE(first.HasExited());
}

TEST(Startup, PortHeldByAnotherProgramIsReported)
{
    PortHolder holder;
    ASSERT_TRUE(holder.Ok()) << "cannot hold the port for the test";
    KestroProcess app;
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(app.WaitMessage(kNoServer, 10s)) << app.Stderr();
    EXPECT_FALSE(app.IsListening());
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(app.IsListening()) << "it must not listen once it has reported the port";
}

TEST(Startup, TwoCopiesAtOnceServeExactlyOnce)
{
    KestroProcess a;
    KestroProcess b(a, 0);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ExpectOneServes(a, b);
}

TEST(Startup, ListenRefusedOnceIsTriedAgain)
{
    KestroProcess app;
    RefuseFirstListen(app);
    ASSERT_TRUE(DeviceTest::StartAndListen(app));
    ExpectServes();
}

TEST(Startup, TwoCopiesBothRefusedAtTheirFirstListenServeExactlyOnce)
{
    KestroProcess a;
    KestroProcess b(a, 0);
    RefuseFirstListen(a);
    RefuseFirstListen(b);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ExpectOneServes(a, b);
}
