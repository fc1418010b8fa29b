// The client's own faults that the other tests leave out: a client that ends its side right after
// sending, and one that stops reading until the program's send has to wait, then reads again.
#include "e2e/DeviceTest.h"

#include <poll.h>
#include <sys/socket.h>

using wire::Frame;

namespace {

const char* const kConnectionLost = "Connection Lost";

enum class Ending { Close, ShutdownWrite };

struct LeaveCase {
    const char* name;
    std::string sent;
    Ending ending;
};

std::string TwoReads()
{
    // 300 bytes in one write: the program reads 256, then 44, and answers each.
    return "SX_" + std::string(253, 'z') + "SA_123" + std::string(35, 'y') + "\r";
}

class ClientLeavesTest : public DeviceTest, public ::testing::WithParamInterface<LeaveCase> { };

} // namespace

TEST_P(ClientLeavesTest, RightAfterSending)
{
    const LeaveCase& c = GetParam();
    ASSERT_TRUE(m_client.Send(c.sent));
    if (c.ending == Ending::Close) {
        m_client.Close();
    } else {
        m_client.ShutdownWrite();
        // The program still answers what it read before it saw the end of our stream.
        std::string expected;
        for (std::size_t at = 0; at < c.sent.size(); at += 256)
            expected += wire::ExpectedAnswer(std::string_view(c.sent).substr(at, 256)).Bytes();
        wire::Received got = m_client.ReadExactly(expected.size(), 5s);
        EXPECT_EQ(wire::Visible(got.bytes), wire::Visible(expected));
    }
    EXPECT_TRUE(m_app.WaitMessage(kConnectionLost, 5s)) << m_app.Stderr();
    // Keep-alives go to the closed connection meanwhile; none of them may end the program, and the
    // loss is reported once.
    EXPECT_FALSE(m_app.HasExited(2500ms)) << "status " << m_app.ExitStatus() << "\n" << m_app.Stderr();
    EXPECT_EQ(m_app.CountInStderr(kConnectionLost), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, ClientLeavesTest,
    ::testing::Values(LeaveCase { "CloseAfterIdentity", "WAY", Ending::Close },
        LeaveCase { "CloseWhileBoxOpens", "SE_1", Ending::Close },
        LeaveCase { "CloseAfterTwoReads", TwoReads(), Ending::Close },
        LeaveCase { "ShutdownAfterIdentity", "WAY", Ending::ShutdownWrite },
        LeaveCase { "ShutdownAfterTwoReads", TwoReads(), Ending::ShutdownWrite }),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, ClientThatStopsReadingThenReadsAgain)
{
    // Write 256-byte commands without reading until nothing more goes in: the program waits in its
    // send for us. Then read: it carries on, every frame whole, and serves as before.
    const std::string cmd = "SX_" + std::string(253, 'z');
    std::size_t written = 0;
    for (auto until = wire::Clock::now() + 20s; wire::Clock::now() < until;) {
        // A write the full window cut short goes on with the rest of its command, so the stream
        // stays a run of whole commands.
        const std::size_t at = written % cmd.size();
        const ssize_t n
            = ::send(m_client.Fd(), cmd.data() + at, cmd.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        pollfd p { m_client.Fd(), POLLOUT, 0 };
        if (::poll(&p, 1, 300) == 0)
            break; // both ways full: the program waits in its send
    }
    ASSERT_GT(written, 0u);

    std::string got = m_client.ReadUntilQuiet(1500ms, 60s).bytes;
    ASSERT_TRUE(m_client.WaitPeerDrained(10s)) << "the program did not read everything we wrote";
    got += m_client.ReadUntilQuiet(500ms, 10s).bytes;

    // Reads may start anywhere in a command once TCP has cut our writes to fit a full window; a read
    // that starts with "SX_" is echoed and answered, any other gets the frame "ERR". Nothing else
    // may come, and no frame may be cut by another.
    std::string_view rest = got;
    std::size_t echoed = 0, refused = 0;
    while (!rest.empty()) {
        if (rest.starts_with(wire::kKeepAlive)) {
            rest.remove_prefix(wire::kKeepAlive.size());
        } else if (rest.starts_with("ERRB8\r")) {
            rest.remove_prefix(6);
            ++refused;
        } else {
            ASSERT_TRUE(rest.starts_with("SX_")) << "at byte " << got.size() - rest.size() << ": \""
                                                 << wire::Visible(rest.substr(0, 40)) << "\"";
            const std::size_t end = rest.find("OKFA\r");
            ASSERT_NE(end, std::string_view::npos);
            ASSERT_LE(end, 256u);
            ASSERT_EQ(rest.substr(3, end - 3).find_first_not_of('z'), std::string_view::npos)
                << "an echo holds more than one command's bytes: \"" << wire::Visible(rest.substr(0, end))
                << "\"";
            echoed += end;
            rest.remove_prefix(end + 5);
        }
    }
    EXPECT_GT(echoed, 0u);
    EXPECT_LE(echoed, written);
    EXPECT_TRUE(Exchange("WAY", "WAY" + Frame("ID_KTQ3 01.00")));
    auto keepAlive = m_client.ReadExactly(wire::kKeepAlive.size(), 3s);
    EXPECT_EQ(wire::Visible(keepAlive.bytes), "DA76\\r");
    EXPECT_EQ(m_app.CountInStderr(kConnectionLost), 0);
    EXPECT_FALSE(m_app.HasExited()) << m_app.Stderr();
    std::printf(
        "stalled client: %zu bytes written before the program had to wait; %zu echoed, %zu reads refused\n",
        written, echoed, refused);
}
