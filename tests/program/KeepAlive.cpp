// The keep-alive's timing: 2000 ms after the accept, then 2000 ms after every send.
#include <QElapsedTimer>
#include <string>

#include "Harness.h"

namespace {

class KeepAliveTest : public ProgramTest { };

// Generous bounds for a loaded two-core machine.
constexpr qint64 kEarliest = 1900;
constexpr qint64 kLatest = 2600;

TEST_F(KeepAliveTest, AfterAcceptAndAfterEverySend)
{
    RunProgram([&] {
        TestClient client;
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(ConnectServed(client));
        ASSERT_TRUE(client.WaitFor([](const std::string& s) { return s == "DA76\r"; }, 3000));
        qint64 elapsed = clock.restart();
        EXPECT_GE(elapsed, kEarliest);
        EXPECT_LE(elapsed, kLatest);
        client.Take();

        // A reply 1000 ms after a keep-alive puts the next one 2000 ms after the reply.
        Pump(1000);
        client.Send("SX_");
        ASSERT_TRUE(client.WaitFor([](const std::string& s) { return s == "SX_OKFA\r"; }, 1000));
        clock.restart();
        client.Take();
        ASSERT_TRUE(client.WaitFor([](const std::string& s) { return s == "DA76\r"; }, 3000));
        elapsed = clock.restart();
        EXPECT_GE(elapsed, kEarliest);
        EXPECT_LE(elapsed, kLatest);
        client.Take();

        // A text that gets neither echo nor reply leaves the schedule alone.
        Pump(1000);
        client.Send("SQ_");
        ASSERT_TRUE(client.WaitFor([](const std::string& s) { return s == "DA76\r"; }, 2000));
        elapsed = clock.restart();
        EXPECT_GE(elapsed, kEarliest);
        EXPECT_LE(elapsed, kLatest);
        EXPECT_EQ(theApp.m_nKeepAliveCount, 1);
    });
}

} // namespace
