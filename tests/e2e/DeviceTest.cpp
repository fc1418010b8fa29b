#include "e2e/DeviceTest.h"

#include "support/ProcFigures.h"

#include <filesystem>
#include <thread>

using wire::Visible;

void DeviceTest::SetUp()
{
    ASSERT_TRUE(StartAndListen(m_app));
    ASSERT_TRUE(m_client.Connect(wire::kDevicePort, 5s)) << "cannot connect";
}

void DeviceTest::TearDown()
{
    m_client.Close();
    m_app.Stop();
}

::testing::AssertionResult DeviceTest::StartAndListen(wire::KestroProcess& app)
{
    if (!app.Start())
        return ::testing::AssertionFailure() << "cannot start " << wire::KestroProcess::BinaryPath();
    if (!app.WaitListening(15s)) {
        return ::testing::AssertionFailure() << "the program does not listen on port " << wire::kDevicePort
                                             << "; exited: " << app.HasExited() << "; stderr:\n"
                                             << app.Stderr();
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> DeviceTest::FilesUnder(const std::string& dir, const char* extension)
{
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == extension)
            paths.push_back(it->path().string());
    return paths;
}

::testing::AssertionResult DeviceTest::WaitListedAndSteady(wire::KestroProcess& app)
{
    const auto deadline = wire::Clock::now() + 15s;
    int nSeen = -1;
    while (wire::Clock::now() < deadline) {
        const int nNow
            = !FilesUnder(app.RuntimeDir(), ".info").empty() ? LowestFreeDescriptor(app.Pid()) : -1;
        if (nNow >= 0 && nNow == nSeen)
            return ::testing::AssertionSuccess();
        nSeen = nNow;
        std::this_thread::sleep_for(300ms);
    }
    return ::testing::AssertionFailure() << "the dialog was not listed in " << app.RuntimeDir();
}

::testing::AssertionResult DeviceTest::Exchange(
    std::string_view sent, std::string_view expected, std::chrono::milliseconds silence)
{
    if (!m_client.Send(sent))
        return ::testing::AssertionFailure() << "send failed for \"" << Visible(sent) << "\"";
    if (expected.empty()) {
        if (!m_client.WaitPeerDrained(3s))
            return ::testing::AssertionFailure() << "the program did not read \"" << Visible(sent) << "\"";
        return NothingButKeepAlives(silence);
    }
    std::string got;
    for (int attempt = 0; attempt < 3; ++attempt) {
        got += m_client.ReadExactly(expected.size() - got.size(), 3s).bytes;
        if (got == expected)
            return ::testing::AssertionSuccess();
        // A keep-alive can only come before the echo: the echo and its reply leave in one go.
        if (!expected.starts_with(wire::kKeepAlive) && got.starts_with(wire::kKeepAlive)) {
            got.erase(0, wire::kKeepAlive.size());
            continue;
        }
        break;
    }
    std::string more = m_client.ReadUntilQuiet(50ms, 300ms).bytes;
    return ::testing::AssertionFailure()
        << "sent \"" << Visible(sent) << "\"\n  expected \"" << Visible(expected) << "\"\n  got      \""
        << Visible(got) << "\" then \"" << Visible(more) << "\"";
}

::testing::AssertionResult DeviceTest::NothingButKeepAlives(std::chrono::milliseconds period)
{
    std::string got = m_client.ReadUntilQuiet(period, period).bytes;
    if (!wire::SkipKeepAlives(got).empty())
        return ::testing::AssertionFailure() << "unexpected bytes: \"" << Visible(got) << "\"";
    return ::testing::AssertionSuccess();
}
