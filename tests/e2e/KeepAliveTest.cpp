// The keep-alive "DA" goes out after 2000 ms without a send, and every 2000 ms after that.
#include "e2e/DeviceTest.h"
#include "e2e/KeepAlivePeriod.h"

#include <thread>

using wire::Clock;
using wire::MsBetween;
using wire::WithinKeepAlivePeriod;

class KeepAliveTest : public DeviceTest {
protected:
    // The next keep-alive, which must be the very next bytes on the wire; its arrival time.
    Clock::time_point NextKeepAlive()
    {
        auto got = m_client.ReadExactly(wire::kKeepAlive.size(), 4s);
        EXPECT_EQ(wire::Visible(got.bytes), wire::Visible(wire::kKeepAlive));
        return got.first;
    }
};

TEST_F(KeepAliveTest, SilentClientGetsKeepAlivesEveryTwoSeconds)
{
    auto connected = m_client.ConnectedAt();
    auto first = NextKeepAlive();
    EXPECT_TRUE(WithinKeepAlivePeriod(MsBetween(connected, first))) << "first keep-alive after the accept";
    auto previous = first;
    for (int i = 0; i < 2; ++i) {
        auto next = NextKeepAlive();
        EXPECT_TRUE(WithinKeepAlivePeriod(MsBetween(previous, next))) << "keep-alive " << i + 2;
        previous = next;
    }
}

TEST_F(KeepAliveTest, ReplyRestartsTheWaitButASilentTextDoesNot)
{
    auto keepAlive = NextKeepAlive();

    // A reply 1500 ms after a keep-alive puts the next one 2000 ms after the reply.
    std::this_thread::sleep_until(keepAlive + 1500ms);
    ASSERT_TRUE(m_client.Send("SX_"));
    auto answer = m_client.ReadExactly(std::string("SX_OKFA\r").size(), 3s);
    ASSERT_EQ(wire::Visible(answer.bytes), "SX_OKFA\\r");
    auto after = NextKeepAlive();
    EXPECT_TRUE(WithinKeepAlivePeriod(MsBetween(answer.last, after))) << "after the reply";
    EXPECT_GE(MsBetween(keepAlive, after), 1500 + wire::kKeepAliveEarliest.count())
        << "not 500 ms after the reply";

    // A text that is neither echoed nor answered leaves the schedule as it was.
    std::this_thread::sleep_until(after + 1000ms);
    ASSERT_TRUE(m_client.Send("SQ_"));
    ASSERT_TRUE(m_client.WaitPeerDrained(2s));
    auto unaffected = NextKeepAlive();
    EXPECT_TRUE(WithinKeepAlivePeriod(MsBetween(after, unaffected)))
        << "the silent text changed the schedule";

    // The echo alone restarts it too: SE_ with more gets only its echo.
    std::this_thread::sleep_until(unaffected + 1000ms);
    ASSERT_TRUE(m_client.Send("SE_7"));
    auto echo = m_client.ReadExactly(4, 3s);
    ASSERT_EQ(echo.bytes, "SE_7");
    auto afterEcho = NextKeepAlive();
    EXPECT_TRUE(WithinKeepAlivePeriod(MsBetween(echo.last, afterEcho))) << "after a lone echo";
}
