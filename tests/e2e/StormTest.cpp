// Hostile load while one client is served: a storm of newcomers, floods of what opens a box, and
// peers that connect and close as fast as they can. Each newcomer is accepted and closed without a
// byte, only a few boxes stand at once, the served client's answers and keep-alives go on, every
// descriptor and nearly all the memory the load cost comes back, and stderr grows by no more than
// 2 KB a second: a few notices whole, and a line a second telling how many more came.
#include "e2e/DeviceTest.h"
#include "support/ConsoleLines.h"
#include "support/ProcFigures.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kNewcomers = 200;
const char* const kOneClient = "VUR Server does not support more than one client";
const char* const kNotImplemented = "Command not implemented:...";
constexpr double kMostStderrBytesPerSecond = 2048;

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

long long MsBetween(wire::Clock::time_point a, wire::Clock::time_point b)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

// The program's descriptors once they have come back to `before`, or what they are after 10 s.
int DescriptorsBackTo(pid_t pid, int before)
{
    int now = OpenDescriptors(pid).total;
    for (auto until = wire::Clock::now() + 10s; now != before && wire::Clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
        now = OpenDescriptors(pid).total;
    }
    return now;
}

// One peer that connects and closes at once, again and again, until `until`; a connection counts
// once the handshake is through. A full backlog drops handshakes: such a try is given up after
// 20 ms and the next one starts at once.
int ConnectAndCloseUntil(wire::Clock::time_point until)
{
    // A real attacker's loop runs on its own host. Here it shares the cores with the program and the
    // served client's reader, and a lower priority keeps it from taking their time slices.
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
    int connected = 0;
    while (wire::Clock::now() < until) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(wire::kDevicePort);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p { fd, POLLOUT, 0 };
            int err = 0;
            socklen_t len = sizeof err;
            rc = ::poll(&p, 1, 2) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0
                ? 0
                : -1;
        }
        if (rc == 0)
            ++connected;
        ::close(fd);
    }
    return connected;
}

int EnvSeconds(const char* pszName, int nDefault)
{
    const char* psz = std::getenv(pszName);
    return psz && std::atoi(psz) > 0 ? std::atoi(psz) : nDefault;
}

// The notices of a kind on stderr, once `count` of them are accounted for, whole or left out, or
// after `deadline`.
wire::NoticeTally WaitTally(const wire::KestroProcess& app, const char* start, const char* label,
    long long count, std::chrono::milliseconds deadline)
{
    wire::NoticeTally tally = wire::TallyNotices(app.Stderr(), "kestro", start, label);
    for (auto until = wire::Clock::now() + deadline; tally.Total() < count && wire::Clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
        tally = wire::TallyNotices(app.Stderr(), "kestro", start, label);
    }
    return tally;
}

double BytesPerSecond(std::size_t bytes, wire::Clock::time_point since)
{
    return double(bytes) * 1000 / double(std::max(1LL, MsBetween(since, wire::Clock::now())));
}

// A flood of one kind of what opens a box, under a 1 MiB stack.
struct FloodCase {
    const char* name;
    const char* notice; // the start of the box's text, as stderr shows it whole
    const char* label; // the kind, as the line that sums up a second's left-out notices names it
    bool newcomers; // connect-and-close peers; otherwise "SE_" commands of the served client
    bool wide; // commands of 256 bytes, each past "SE_" escaped to four on stderr
};

// The i-th command of a flood: short, or as long as one read and all of it escaped on stderr.
std::string FloodCommand(int i, bool wide)
{
    if (!wide)
        return "SE_" + std::to_string(i);
    std::string command = "SE_";
    while (command.size() < 256)
        command += char(0x80 + (i + command.size()) % 0x7F);
    return command;
}

void PrintTo(const FloodCase& c, std::ostream* os)
{
    *os << c.name;
}

class FloodTest : public DeviceTest, public ::testing::WithParamInterface<FloodCase> {
protected:
    void SetUp() override
    {
        // As `ulimit -s 1024` would: each box that stands nests a loop on this stack.
        m_app.SetStackLimit(1 << 20);
        DeviceTest::SetUp();
    }
};

constexpr int kFlood = 3000;

// An X display with no server behind it: neither its socket nor its lock file is there.
std::string UnreachableDisplay()
{
    for (int n = 99;; ++n) {
        const std::string strN = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + strN)
            && !std::filesystem::exists("/tmp/.X" + strN + "-lock"))
            return ":" + strN;
    }
}

// Started where an X display is named but cannot be reached: Qt says so while the application is
// being made, before its loop could run any timer, and the program goes on offscreen.
class UnreachableDisplayTest : public DeviceTest {
protected:
    void SetUp() override
    {
        m_app.SetEnv("QT_QPA_PLATFORM", std::nullopt);
        m_app.SetEnv("WAYLAND_DISPLAY", std::nullopt);
        m_app.SetEnv("DISPLAY", UnreachableDisplay());
        DeviceTest::SetUp();
    }
};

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
    const wire::NoticeTally refusals = WaitTally(m_app, kOneClient, kOneClient, kNewcomers, 10s);
    EXPECT_EQ(refusals.Total(), kNewcomers)
        << refusals.whole << " refusals whole, " << refusals.leftOut << " left out";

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

TEST_P(FloodTest, FewBoxesStandAndTheRestReachStderr)
{
    const FloodCase& c = GetParam();
    ASSERT_TRUE(Exchange("WAY", "WAY" + wire::Frame("ID_KTQ3 01.00")));
    const long rssBefore = ResidentKiB(m_app.Pid());
    const int fdsBefore = OpenDescriptors(m_app.Pid()).total;
    const std::size_t errBefore = m_app.Stderr().size();

    const auto start = wire::Clock::now();
    if (c.newcomers) {
        const StormOutcome storm = Storm(kFlood, 120s);
        EXPECT_EQ(storm.closedWithoutByte, kFlood)
            << "bytes " << storm.gotBytes << ", reset " << storm.reset << ", unfinished " << storm.unfinished;
    } else {
        // One command per read: each one waits for its echo, which also comes back exactly.
        for (int i = 0; i < kFlood; ++i) {
            const std::string command = FloodCommand(i, c.wide);
            ASSERT_TRUE(Exchange(command, command)) << "command " << i << "\n"
                                                    << m_app.Stderr().substr(0, 2000);
        }
    }
    const long long floodMs = MsBetween(start, wire::Clock::now());
    ASSERT_FALSE(m_app.HasExited()) << "status " << m_app.ExitStatus();
    // Every notice accounted for, the last second's too although nothing came after it.
    const wire::NoticeTally tally = WaitTally(m_app, c.notice, c.label, kFlood, 10s);
    EXPECT_EQ(tally.Total(), kFlood) << tally.whole << " whole, " << tally.leftOut << " left out";
    EXPECT_GE(tally.summaries, 1) << "no line \"kestro: N more \"" << c.label
                                  << "\" messages in the last second\"";
    const std::string err = m_app.Stderr();
    const double errPerSecond = BytesPerSecond(err.size() - errBefore, start);
    EXPECT_LE(errPerSecond, kMostStderrBytesPerSecond);
    EXPECT_EQ(wire::FirstLineWithout(err, "kestro: "), "");

    // Served as before: the identity answered, and the keep-alive on time after it.
    ASSERT_TRUE(Exchange("WAY", "WAY" + wire::Frame("ID_KTQ3 01.00")));
    const auto answered = wire::Clock::now();
    const wire::Received keepAlive = m_client.ReadExactly(wire::kKeepAlive.size(), 4s);
    EXPECT_EQ(wire::Visible(keepAlive.bytes), "DA76\\r");
    const long long keepAliveMs = MsBetween(answered, keepAlive.first);
    EXPECT_GE(keepAliveMs, 1900);
    EXPECT_LE(keepAliveMs, 2700);

    const long rssAfter = ResidentKiB(m_app.Pid());
    if (kResidentMemoryIsTheProgramsOwn) {
        EXPECT_LE(rssAfter - rssBefore, 16 * 1024) << "resident memory grew from " << rssBefore << " kB";
    }
    const int fdsAfter = DescriptorsBackTo(m_app.Pid(), fdsBefore);
    EXPECT_EQ(fdsAfter, fdsBefore);
    std::printf(
        "flood of %d %s: %lld ms; stderr %.0f bytes a second, %d notices whole, %lld left out; rss %ld "
        "-> %ld kB; descriptors %d -> %d; keep-alive %lld ms after the answer\n",
        kFlood, c.name, floodMs, errPerSecond, tally.whole, tally.leftOut, rssBefore, rssAfter, fdsBefore,
        fdsAfter, keepAliveMs);
}

INSTANTIATE_TEST_SUITE_P(Storm, FloodTest,
    ::testing::Values(
        FloodCase { "UnimplementedCommands", "Command not implemented:SE_", kNotImplemented, false, false },
        FloodCase {
            "WideUnimplementedCommands", "Command not implemented:SE_\\x", kNotImplemented, false, true },
        FloodCase { "Newcomers", kOneClient, kOneClient, true, false }),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

// Qt's word on the display at the start leaves the console's seconds working: a few refusals whole,
// the rest summed up, and every line the program's own.
TEST_F(UnreachableDisplayTest, RefusedNewcomersAreAllAccountedFor)
{
    constexpr int kRefused = 300;
    ASSERT_TRUE(m_app.WaitMessage(
        "the display cannot be used; running without a window on Qt's offscreen platform", 5s))
        << m_app.Stderr();
    ASSERT_TRUE(Exchange("WAY", "WAY" + wire::Frame("ID_KTQ3 01.00")));
    const StormOutcome storm = Storm(kRefused, 60s);
    EXPECT_EQ(storm.closedWithoutByte, kRefused)
        << "bytes " << storm.gotBytes << ", reset " << storm.reset << ", unfinished " << storm.unfinished;
    const wire::NoticeTally tally = WaitTally(m_app, kOneClient, kOneClient, kRefused, 10s);
    EXPECT_EQ(tally.Total(), kRefused) << tally.whole << " whole, " << tally.leftOut << " left out";
    EXPECT_EQ(wire::FirstLineWithout(m_app.Stderr(), "kestro: "), "");
}

// Four peers connect and close as fast as they can while the served client stays silent: every
// keep-alive on time, the identity answered at once when the churn stops, descriptors back to
// their count and memory nearly so, stderr bounded and its every line the program's own, and
// "Connection Lost" said whole right after. KESTRO_CHURN_SECONDS sets the length (make soak: 60 s).
TEST_F(DeviceTest, ChurnNeverStarvesTheServedClient)
{
    constexpr int kPeers = 4;
    const int seconds = EnvSeconds("KESTRO_CHURN_SECONDS", 10);
    ASSERT_TRUE(Exchange("WAY", "WAY" + wire::Frame("ID_KTQ3 01.00")));
    const auto quietSince = wire::Clock::now();
    const long rssBefore = ResidentKiB(m_app.Pid());
    const int fdsBefore = OpenDescriptors(m_app.Pid()).total;
    const std::size_t errBefore = m_app.Stderr().size();

    const auto churnStart = wire::Clock::now();
    const auto until = churnStart + std::chrono::seconds(seconds);
    std::atomic<int> connections { 0 };
    std::vector<std::thread> peers;
    for (int i = 0; i < kPeers; ++i)
        peers.emplace_back([&] { connections += ConnectAndCloseUntil(until); });

    std::vector<wire::Clock::time_point> arrivals { quietSince };
    std::string wrong;
    while (wrong.empty() && wire::Clock::now() < until) {
        const wire::Received got = m_client.ReadExactly(wire::kKeepAlive.size(), 3s);
        if (got.bytes != wire::kKeepAlive)
            wrong = "\"" + wire::Visible(got.bytes) + "\" instead of a keep-alive";
        else
            arrivals.push_back(got.first);
    }
    for (auto& peer : peers)
        peer.join();
    ASSERT_EQ(wrong, "");

    // Right after the churn, the identity is answered at once.
    m_client.ReadAvailable();
    const auto sent = wire::Clock::now();
    ASSERT_TRUE(Exchange("WAY", "WAY" + wire::Frame("ID_KTQ3 01.00")));
    const long long answerMs = MsBetween(sent, wire::Clock::now());
    EXPECT_LE(answerMs, 50);

    long long worstGap = 0;
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        worstGap = std::max(worstGap, MsBetween(arrivals[i - 1], arrivals[i]));
    EXPECT_LE(worstGap, 2100) << "the served client waited too long";
    EXPECT_GE(arrivals.size(), std::size_t(seconds / 2)) << "keep-alives";

    const int fdsAfter = DescriptorsBackTo(m_app.Pid(), fdsBefore);
    EXPECT_EQ(fdsAfter, fdsBefore);
    const long rssAfter = ResidentKiB(m_app.Pid());
    if (kResidentMemoryIsTheProgramsOwn) {
        EXPECT_LE(rssAfter - rssBefore, 16 * 1024) << "resident memory grew from " << rssBefore << " kB";
    }
    EXPECT_FALSE(m_app.HasExited());

    // The client's loss is no notice: it is said whole while the refusals of the last second are
    // still being counted.
    m_client.Close();
    EXPECT_TRUE(m_app.WaitStderr("\nkestro: Connection Lost\n", 3s)) << m_app.Stderr().substr(0, 2000);
    // The last second's refusals are summed up although nothing follows them.
    std::this_thread::sleep_for(1500ms);
    const std::string err = m_app.Stderr();
    const double errPerSecond = BytesPerSecond(err.size() - errBefore, churnStart);
    EXPECT_LE(errPerSecond, kMostStderrBytesPerSecond);
    const wire::NoticeTally refusals = wire::TallyNotices(err, "kestro", kOneClient, kOneClient);
    EXPECT_GE(refusals.summaries, 1) << "no line \"kestro: N more \"" << kOneClient
                                     << "\" messages in the last second\"";
    EXPECT_EQ(wire::FirstLineWithout(err, "kestro: "), "");
    std::printf(
        "churn: %d connections in %d s (%d a second) by %d peers, %lld refused by the program; "
        "stderr %.0f bytes a second; %zu keep-alives, worst gap %lld ms; identity answered in %lld ms; "
        "rss %ld -> %ld kB; descriptors %d -> %d\n",
        connections.load(), seconds, connections.load() / seconds, kPeers, refusals.Total(), errPerSecond,
        arrivals.size() - 1, worstGap, answerMs, rssBefore, rssAfter, fdsBefore, fdsAfter);
}
