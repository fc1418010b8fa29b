// One client per run: later clients are refused, the loss of the client is reported, and message
// boxes never stop the served client's traffic.
#include "e2e/DeviceTest.h"

using wire::Frame;

namespace {

const char* const kOneClient = "VUR Server does not support more than one client";
const char* const kConnectionLost = "Connection Lost";

} // namespace

TEST_F(DeviceTest, FurtherClientsAreRefusedWhileTheFirstIsServed)
{
    ASSERT_TRUE(Exchange("WAY", "WAY" + Frame("ID_KTQ3 01.00")));

    wire::WireClient second;
    ASSERT_TRUE(second.Connect(wire::kDevicePort, 3s));
    std::string before;
    EXPECT_TRUE(second.WaitEof(3s, &before)) << "the second client is closed at once";
    EXPECT_EQ(wire::Visible(before), "") << "the second client gets no byte";
    EXPECT_TRUE(m_app.WaitMessage(kOneClient, 3s)) << m_app.Stderr();

    // The box stands, and the first client is served on.
    EXPECT_TRUE(Exchange("SX_", "SX_OKFA\r"));

    wire::WireClient third;
    ASSERT_TRUE(third.Connect(wire::kDevicePort, 3s));
    EXPECT_TRUE(third.WaitEof(3s, &before)) << "the third client is closed at once";
    EXPECT_EQ(wire::Visible(before), "");
    EXPECT_TRUE(m_app.WaitMessage(kOneClient, 3s, 2)) << "a second box over the first\n" << m_app.Stderr();

    EXPECT_TRUE(Exchange("SA_123xyz", "SA_123xyzOKFA\rSA_1020304C\r"));
    auto keepAlive = m_client.ReadExactly(wire::kKeepAlive.size(), 3s);
    EXPECT_EQ(wire::Visible(keepAlive.bytes), "DA76\\r") << "keep-alives go on while the boxes stand";
    EXPECT_FALSE(m_app.HasExited());
}

TEST_F(DeviceTest, NotImplementedBoxDoesNotStopTheTraffic)
{
    ASSERT_TRUE(m_client.Send("SE_1"));
    auto echo = m_client.ReadExactly(4, 3s);
    EXPECT_EQ(echo.bytes, "SE_1");
    EXPECT_TRUE(m_app.WaitMessage("Command not implemented:SE_1", 3s)) << m_app.Stderr();

    // Answered at once while the box is open.
    auto sent = wire::Clock::now();
    EXPECT_TRUE(Exchange("SX_", "SX_OKFA\r"));
    EXPECT_LT(wire::Clock::now() - sent, 1000ms);

    // SE_1 itself never gets a reply; only keep-alives follow.
    auto keepAlive = m_client.ReadExactly(wire::kKeepAlive.size(), 3s);
    EXPECT_EQ(wire::Visible(keepAlive.bytes), "DA76\\r");

    // A second box over the first, with the whole text as received, its tail included.
    ASSERT_TRUE(m_client.Send("SE_99\r"));
    EXPECT_EQ(wire::Visible(m_client.ReadExactly(6, 3s).bytes), "SE_99\\r");
    EXPECT_TRUE(m_app.WaitMessage("Command not implemented:SE_99", 3s)) << m_app.Stderr();
    EXPECT_TRUE(Exchange("WAY", "WAY" + Frame("ID_KTQ3 01.00")));
}

TEST_F(DeviceTest, ClientThatLeavesIsReportedAndNewcomersRefused)
{
    ASSERT_TRUE(Exchange("WAY", "WAY" + Frame("ID_KTQ3 01.00")));
    m_client.Close();
    EXPECT_TRUE(m_app.WaitMessage(kConnectionLost, 3s)) << m_app.Stderr();

    // The box waits for the operator; the run goes on meanwhile and refuses a newcomer.
    EXPECT_FALSE(m_app.HasExited(2500ms)) << "the program ended before the operator confirmed";
    wire::WireClient late;
    ASSERT_TRUE(late.Connect(wire::kDevicePort, 3s));
    std::string before;
    EXPECT_TRUE(late.WaitEof(3s, &before));
    EXPECT_EQ(wire::Visible(before), "");
    EXPECT_TRUE(m_app.WaitMessage(kOneClient, 3s)) << m_app.Stderr();
    EXPECT_EQ(m_app.CountInStderr(kConnectionLost), 1);
    EXPECT_FALSE(m_app.HasExited());
}

TEST_F(DeviceTest, KeepAlivesGoOnWhileConnectionLostWaits)
{
    // Ending only our sending half lets us watch what the program still sends after it has seen
    // the end of our stream.
    ASSERT_TRUE(Exchange("SX_", "SX_OKFA\r"));
    m_client.ShutdownWrite();
    ASSERT_TRUE(m_app.WaitMessage(kConnectionLost, 3s)) << m_app.Stderr();
    auto first = m_client.ReadExactly(wire::kKeepAlive.size(), 3s);
    auto second = m_client.ReadExactly(wire::kKeepAlive.size(), 3s);
    EXPECT_EQ(wire::Visible(first.bytes), "DA76\\r");
    EXPECT_EQ(wire::Visible(second.bytes), "DA76\\r");
    auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(second.first - first.first).count();
    EXPECT_GE(gap, 1900);
    EXPECT_LE(gap, 2700);
    EXPECT_FALSE(m_app.HasExited());
}

TEST_F(DeviceTest, ClientTextReachesStderrEscaped)
{
    // ESC and BEL would steer the operator's terminal, and an LF would forge a line of the
    // program's own; bytes from 0x7F up are shown as numbers too.
    const std::string app = wire::KestroProcess::AppName();
    const std::string command = "SE_\x1b]0;x\x07\n" + app + ": " + kConnectionLost + "\r\x7f\xe9";
    ASSERT_TRUE(Exchange(command, command));
    const std::string shown
        = "Command not implemented:SE_\\x1B]0;x\\x07\\n" + app + ": " + kConnectionLost + "\\r\\x7F\\xE9\n";
    EXPECT_TRUE(m_app.WaitMessage(shown, 3s)) << m_app.Stderr();
    const std::string err = m_app.Stderr();
    EXPECT_EQ(err.find_first_of("\x1b\x07\r\x7f\xe9"), std::string::npos) << wire::Visible(err);
    EXPECT_EQ(("\n" + err).find("\n" + app + ": " + kConnectionLost), std::string::npos) << "a forged line";
    EXPECT_TRUE(Exchange("WAY", "WAY" + Frame("ID_KTQ3 01.00")));
}
