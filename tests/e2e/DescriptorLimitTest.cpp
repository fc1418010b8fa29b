// At its open-file limit the program cannot take a newcomer: it waits for a descriptor without
// spinning, serves its client meanwhile, and refuses the newcomer as usual once one is free. A client
// accepted with the last descriptor is served in full, its keep-alives included.
#include "e2e/DeviceTest.h"
#include "e2e/KeepAlivePeriod.h"
#include "support/ProcFigures.h"

#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Connects to every window-list socket under dir, as a second copy's probe would; the descriptors.
std::vector<int> ProbeWindowList(const std::string& dir)
{
    std::vector<int> fds;
    for (const std::string& path : DeviceTest::FilesUnder(dir, ".sock")) {
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        if (path.size() >= sizeof addr.sun_path)
            continue;
        path.copy(addr.sun_path, path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            fds.push_back(fd);
        else if (fd >= 0)
            ::close(fd);
    }
    return fds;
}

long long MsSince(wire::Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(wire::Clock::now() - start).count();
}

} // namespace

// A served client, and the program brought to its limit by the test.
class DescriptorLimitTest : public DeviceTest {
protected:
    void SetUp() override
    {
        m_app.SetAtDescriptorLimit();
        DeviceTest::SetUp();
    }
};

TEST_F(DescriptorLimitTest, NewcomerWaitsAtTheDescriptorLimitWithoutSpinning)
{
    const char* const kOneClient = "VUR Server does not support more than one client";
    ASSERT_TRUE(Exchange("WAY", "WAY" + wire::Frame("ID_KTQ3 01.00")));
    const pid_t pid = m_app.Pid();
    rlimit usual {};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &usual), 0);
    // As `prlimit --pid <pid> --nofile=<n>` would: every descriptor the program has stays, no new one.
    const rlimit tight { rlim_t(LowestFreeDescriptor(pid)), usual.rlim_max };
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0);

    // The kernel completes the newcomer's handshake; the program cannot take it. A second copy's
    // probe waits on the window list's socket the same way.
    wire::WireClient newcomer;
    ASSERT_TRUE(newcomer.Connect(wire::kDevicePort, 3s));
    const std::vector<int> probes = ProbeWindowList(m_app.RuntimeDir());
    EXPECT_EQ(probes.size(), 1u) << "the dialog's entry in " << m_app.RuntimeDir();
    const long long cpuBefore = CpuNanoseconds(pid);
    const auto start = wire::Clock::now();
    std::string heard;
    EXPECT_FALSE(newcomer.WaitEof(500ms, &heard)) << "the newcomer waits";
    EXPECT_TRUE(Exchange("SX_", "SX_OKFA\r")) << "the served client is answered meanwhile";
    const wire::Received keepAlive = m_client.ReadExactly(wire::kKeepAlive.size(), 3s);
    EXPECT_EQ(wire::Visible(keepAlive.bytes), "DA76\\r");
    EXPECT_TRUE(Exchange("SA_123xyz", "SA_123xyzOKFA\rSA_1020304C\r"));
    EXPECT_FALSE(newcomer.WaitEof(500ms, &heard)) << "the newcomer still waits";
    const long long cpuMs = (CpuNanoseconds(pid) - cpuBefore) / 1000000;
    const long long waitedMs = MsSince(start);
    // Near zero, where a busy loop would take a whole core for the wait.
    EXPECT_LE(cpuMs, waitedMs / 20) << cpuMs << " ms of CPU time in " << waitedMs << " ms";
    EXPECT_EQ(m_app.CountInStderr(kOneClient), 0);

    for (int fd : probes)
        ::close(fd);

    // Descriptors again: the newcomer is refused as any other, without a byte.
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &usual, nullptr), 0);
    const auto freed = wire::Clock::now();
    EXPECT_TRUE(newcomer.WaitEof(3s, &heard));
    EXPECT_EQ(wire::Visible(heard), "");
    const long long refusedMs = MsSince(freed);
    EXPECT_TRUE(m_app.WaitMessage(kOneClient, 3s)) << m_app.Stderr();
    EXPECT_TRUE(Exchange("WAY", "WAY" + wire::Frame("ID_KTQ3 01.00")));
    EXPECT_FALSE(m_app.HasExited());
    std::printf(
        "descriptor limit: %lld ms of CPU time while a newcomer waited %lld ms; refused %lld ms after "
        "the limit was lifted\n",
        cpuMs, waitedMs, refusedMs);
}

// The program started, and no client yet: the test lowers the limit before it connects.
class LastDescriptorTest : public DeviceTest {
protected:
    void SetUp() override
    {
        m_app.SetAtDescriptorLimit();
        ASSERT_TRUE(StartAndListen(m_app));
        // The port listens before the dialog opens and lists itself, which takes descriptors of
        // its own.
        ASSERT_TRUE(WaitListedAndSteady(m_app));
    }
};

TEST_F(LastDescriptorTest, ClientAcceptedWithTheLastDescriptorGetsItsKeepAlives)
{
    const pid_t pid = m_app.Pid();
    rlimit usual {};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &usual), 0);
    // As `prlimit --pid <pid> --nofile=<n>` would, with exactly one descriptor free: the accept's.
    const int nLimit = LowestFreeDescriptor(pid) + 1;
    const rlimit tight { rlim_t(nLimit), usual.rlim_max };
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0);

    ASSERT_TRUE(m_client.Connect(wire::kDevicePort, 3s));
    const wire::Received first = m_client.ReadExactly(5, 4s);
    ASSERT_EQ(wire::Visible(first.bytes), "DA76\\r") << "no keep-alive after the accept";
    EXPECT_TRUE(wire::WithinKeepAlivePeriod(wire::MsBetween(m_client.ConnectedAt(), first.first)))
        << "after the accept";
    EXPECT_GE(LowestFreeDescriptor(pid), nLimit) << "the client took the last descriptor";

    ASSERT_TRUE(m_client.Send("WAY"));
    const wire::Received answer = m_client.ReadExactly(19, 3s);
    ASSERT_EQ(wire::Visible(answer.bytes), "WAYID_KTQ3 01.00B3\\r");
    const wire::Received second = m_client.ReadExactly(5, 4s);
    ASSERT_EQ(wire::Visible(second.bytes), "DA76\\r") << "no keep-alive after the answer";
    const long long afterAccept = wire::MsBetween(m_client.ConnectedAt(), first.first);
    const long long afterAnswer = wire::MsBetween(answer.last, second.first);
    EXPECT_TRUE(wire::WithinKeepAlivePeriod(afterAnswer)) << "after the answer";
    EXPECT_FALSE(m_app.HasExited());
    std::printf("last descriptor: keep-alive %lld ms after the accept, %lld ms after the answer\n",
        afterAccept, afterAnswer);
}
