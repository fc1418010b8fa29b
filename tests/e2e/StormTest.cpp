// A storm of newcomers while one client is served: each is accepted and closed without a byte, the
// served client's answers and keep-alives go on, and every descriptor the storm cost comes back.
#include "e2e/DeviceTest.h"
#include "support/ProcFigures.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kNewcomers = 200;

struct StormOutcome {
    int closedWithoutByte = 0; // accepted, then closed in the orderly way before a byte came
    int gotBytes = 0;
    int reset = 0; // refused, reset or failed
    int unfinished = 0; // still open at the deadline
    std::chrono::milliseconds took {};
};

// Opens the connections as fast as the program's backlog takes them: a new one the moment an
// earlier one has been closed, never more waiting than the backlog holds (beyond it the kernel
// drops the handshake and the client only retries seconds later).
StormOutcome Storm(int count, std::chrono::milliseconds deadline)
{
    constexpr std::size_t kInFlight = 5;
    StormOutcome out;
    const auto start = wire::Clock::now();
    const auto until = start + deadline;
    std::vector<pollfd> open;
    int opened = 0;
    while ((opened < count || !open.empty()) && wire::Clock::now() < until) {
        while (opened < count && open.size() < kInFlight) {
            ++opened;
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) {
                ++out.reset;
                continue;
            }
            sockaddr_in addr {};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(wire::kDevicePort);
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
                ++out.reset;
                ::close(fd);
                continue;
            }
            open.push_back(pollfd { fd, POLLIN, 0 });
        }
        if (::poll(open.data(), open.size(), 100) <= 0)
            continue;
        for (auto& p : open) {
            if (p.revents == 0)
                continue;
            char byte;
            const ssize_t n = ::recv(p.fd, &byte, 1, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n == 0)
                ++out.closedWithoutByte;
            else if (n > 0)
                ++out.gotBytes;
            else
                ++out.reset;
            ::close(p.fd);
            p.fd = -1;
        }
        open.erase(
            std::remove_if(open.begin(), open.end(), [](const pollfd& p) { return p.fd < 0; }), open.end());
    }
    out.unfinished = int(open.size()) + (count - opened);
    for (auto& p : open)
        ::close(p.fd);
    out.took = std::chrono::duration_cast<std::chrono::milliseconds>(wire::Clock::now() - start);
    return out;
}

} // namespace

TEST_F(DeviceTest, StormOfNewcomersWhileOneClientIsServed)
{
    ASSERT_TRUE(Exchange("WAY", "WAY" + wire::Frame("ID_KTQ3 01.00")));
    const int fdsBefore = OpenDescriptors(m_app.Pid()).total;
    ASSERT_GT(fdsBefore, 0);

    std::atomic<bool> stormDone { false };
    StormOutcome storm;
    std::thread stormer([&] {
        storm = Storm(kNewcomers, 60s);
        stormDone = true;
    });

    // The served client: commands every 25 ms while the storm lasts (six at least), then silence
    // for two keep-alives, with the refusal boxes standing. Every arrival is timed; a keep-alive
    // may come before any answer.
    const std::string command = "SX_1";
    const std::string answer = "SX_1OKFA\r";
    std::vector<wire::Clock::time_point> arrivals;
    std::string wrong;
    auto Take = [&](const std::string& expected) {
        for (int attempt = 0; attempt < 3 && wrong.empty(); ++attempt) {
            wire::Received head = m_client.ReadExactly(wire::kKeepAlive.size(), 3s);
            if (head.bytes == wire::kKeepAlive) {
                arrivals.push_back(head.first);
                if (expected == wire::kKeepAlive)
                    return;
                continue;
            }
            wire::Received rest = m_client.ReadExactly(expected.size() - head.bytes.size(), 3s);
            if (head.bytes + rest.bytes != expected)
                wrong = "expected \"" + wire::Visible(expected) + "\", got \""
                    + wire::Visible(head.bytes + rest.bytes) + "\"";
            arrivals.push_back(head.first);
            return;
        }
        if (wrong.empty())
            wrong = "no \"" + wire::Visible(expected) + "\"";
    };
    int commands = 0;
    const auto start = wire::Clock::now();
    while (wrong.empty() && (!stormDone || commands < 6) && wire::Clock::now() - start < 90s) {
        ASSERT_TRUE(m_client.Send(command));
        Take(answer);
        ++commands;
        std::this_thread::sleep_for(25ms);
    }
    Take(wire::kKeepAlive);
    Take(wire::kKeepAlive);
    stormer.join();
    ASSERT_EQ(wrong, "");

    EXPECT_EQ(storm.closedWithoutByte, kNewcomers)
        << "bytes " << storm.gotBytes << ", reset " << storm.reset << ", unfinished " << storm.unfinished;
    EXPECT_TRUE(m_app.WaitMessage("VUR Server does not support more than one client", 10s, kNewcomers))
        << m_app.CountInStderr("VUR Server does not support more than one client") << " refusals shown";

    long long worstGap = 0;
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        worstGap = std::max<long long>(worstGap,
            std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i] - arrivals[i - 1]).count());
    EXPECT_LE(worstGap, 2100) << "the served client waited too long";

    int fdsAfter = OpenDescriptors(m_app.Pid()).total;
    for (auto until = wire::Clock::now() + 10s; fdsAfter != fdsBefore && wire::Clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
        fdsAfter = OpenDescriptors(m_app.Pid()).total;
    }
    EXPECT_EQ(fdsAfter, fdsBefore);
    // Keep-alives that came while we counted are not answers.
    EXPECT_TRUE(NothingButKeepAlives(200ms));
    EXPECT_TRUE(Exchange("WAY", "WAY" + wire::Frame("ID_KTQ3 01.00")));
    EXPECT_FALSE(m_app.HasExited()) << m_app.Stderr();

    std::printf("storm: %d newcomers closed without a byte in %lld ms; %d commands of the served client "
                "answered meanwhile; worst gap %lld ms; descriptors %d before, %d after\n",
        storm.closedWithoutByte, static_cast<long long>(storm.took.count()), commands, worstGap, fdsBefore,
        fdsAfter);
    RecordProperty("storm_ms", static_cast<int>(storm.took.count()));
    RecordProperty("worst_gap_ms", static_cast<int>(worstGap));
}
