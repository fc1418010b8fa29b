// Bad input: random bytes, bursts, a client that stops reading or resets. The program answers
// exactly, never crashes and never mixes frames.
#include "e2e/DeviceTest.h"

#include <random>
#include <thread>

#include <poll.h>
#include <sys/socket.h>

using wire::Frame;

namespace {

// Deterministic over library versions: only the engine's raw output is used.
class Bytes {
public:
    explicit Bytes(std::uint32_t seed)
        : m_engine(seed)
    {
    }
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(m_engine() % n); }
    char Any() { return static_cast<char>(Below(256)); }
    char Of(std::string_view set) { return set[Below(static_cast<std::uint32_t>(set.size()))]; }

    // One command of 1..256 bytes: noise, or something near the device's heads, or a sensor query.
    std::string Command()
    {
        std::string s;
        switch (Below(10)) {
        case 0:
        case 1:
        case 2: { // noise, NUL bytes included
            std::size_t n = 1 + Below(256);
            for (std::size_t i = 0; i < n; ++i)
                s += Any();
            break;
        }
        case 3:
        case 4: // sensor queries, valid and not
            s = "SA_";
            for (std::uint32_t i = Below(8); i > 0; --i)
                s += Of("0123456789x ");
            for (std::uint32_t i = Below(5); i > 0; --i)
                s += Of("0123456789ABCDEF\r");
            break;
        default: { // heads and near-misses with short tails
            static const char* const heads[]
                = { "WAY", "RW", "C", "S", "SX_", "SA_", "SE_", "W", "WA", "way", "C_", "SA", "" };
            s = heads[Below(std::size(heads))];
            if (s == "C" || s == "S") {
                s += Of("AFPSXEQ1_ c\x80");
                s += Of("__ _A");
            }
            for (std::uint32_t i = Below(12); i > 0; --i)
                s += Below(20) == 0 ? Any() : Of("0123456789ABCDEF_\r\n x");
            if (s.empty())
                s = std::string(1, Any());
            break;
        }
        }
        return s.substr(0, 256);
    }

private:
    std::mt19937 m_engine;
};

bool OpensBox(const std::string& s)
{
    return wire::ExpectedAnswer(s).opensBox;
}

} // namespace

TEST_F(DeviceTest, TenThousandRandomCommandsAreAnsweredExactly)
{
    Bytes gen(20240611);
    int silent = 0;
    int frames = 0;
    for (int i = 0; i < 10000; ++i) {
        std::string cmd = gen.Command();
        // Each "SE_..." opens a box on the program; a handful are covered elsewhere.
        while (OpensBox(cmd))
            cmd = gen.Command();
        wire::Answer answer = wire::ExpectedAnswer(cmd);
        if (answer.Silent()) {
            ++silent;
            ASSERT_TRUE(m_client.Send(cmd));
            // The next write must make a read of its own: wait until the program has taken this one.
            ASSERT_TRUE(m_client.WaitPeerDrained(5s)) << "command " << i << ": " << wire::Visible(cmd);
            continue;
        }
        frames += static_cast<int>(answer.frames.size());
        ASSERT_TRUE(Exchange(cmd, answer.Bytes())) << "command " << i;
    }
    EXPECT_TRUE(NothingButKeepAlives(100ms));
    EXPECT_TRUE(Exchange("WAY", "WAY" + Frame("ID_KTQ3 01.00")));
    EXPECT_FALSE(m_app.HasExited()) << m_app.Stderr();
    RecordProperty("silent", silent);
    RecordProperty("frames", frames);
}

TEST_F(DeviceTest, BurstOfCommandsWithoutWaiting)
{
    // Four-byte commands written back to back: reads may join them (up to 256 bytes, a multiple of
    // four), and each read is echoed whole and answered with one OK.
    const std::string cmd = "SX_1";
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(m_client.Send(cmd));
    std::string sent;
    for (int i = 0; i < count; ++i)
        sent += cmd;

    std::string got = m_client.ReadUntilQuiet(500ms, 30s).bytes;
    std::string echoed;
    int reads = 0;
    std::size_t from = 0;
    for (auto at = got.find("OKFA\r"); at != std::string::npos; at = got.find("OKFA\r", from)) {
        std::string chunk = got.substr(from, at - from);
        EXPECT_TRUE(chunk.size() % 4 == 0 && chunk.size() <= 256 && !chunk.empty())
            << "read " << reads << " echoed " << chunk.size() << " bytes";
        echoed += chunk;
        from = at + 5;
        ++reads;
    }
    std::string_view tail = wire::SkipKeepAlives(std::string_view(got).substr(from));
    EXPECT_EQ(wire::Visible(tail), "");
    EXPECT_TRUE(echoed == sent) << "echoes differ from what was sent (" << echoed.size() << " of "
                                << sent.size() << " bytes)";
    EXPECT_GE(reads, count * 4 / 256);
    EXPECT_TRUE(Exchange("WAY", "WAY" + Frame("ID_KTQ3 01.00")));
}

TEST_F(DeviceTest, ClientThatStopsReadingThenResets)
{
    // Keep writing without reading until the connection is full both ways (the program blocks in
    // its send), then reset: the program must come out of the send and report the lost client.
    std::string cmd = std::string("SX_") + std::string(253, 'z');
    auto until = wire::Clock::now() + 4s;
    std::size_t written = 0;
    while (wire::Clock::now() < until) {
        ssize_t n = ::send(m_client.Fd(), cmd.data(), cmd.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        pollfd p { m_client.Fd(), POLLOUT, 0 };
        if (::poll(&p, 1, 200) == 0 && written > 0)
            break; // nobody reads any more
    }
    EXPECT_GT(written, 0u);
    m_client.Reset();
    EXPECT_TRUE(m_app.WaitMessage("Connection Lost", 10s)) << m_app.Stderr();
    EXPECT_FALSE(m_app.HasExited(500ms))
        << "the program must wait for the operator, status " << m_app.ExitStatus();
    // Still alive enough to refuse a newcomer.
    wire::WireClient late;
    ASSERT_TRUE(late.Connect(wire::kDevicePort, 3s));
    EXPECT_TRUE(late.WaitEof(5s));
    EXPECT_TRUE(m_app.WaitMessage("VUR Server does not support more than one client", 5s)) << m_app.Stderr();
}

TEST_F(DeviceTest, ResetRightAfterACommand)
{
    ASSERT_TRUE(m_client.Send("WAY"));
    m_client.Reset();
    EXPECT_TRUE(m_app.WaitMessage("Connection Lost", 5s)) << m_app.Stderr();
    EXPECT_FALSE(m_app.HasExited(2500ms)) << "keep-alives to the reset connection must not kill it";
}
