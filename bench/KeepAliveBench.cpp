#include "bench/KeepAliveBench.h"

#include "bench/RoundTrip.h"
#include "support/CommandModel.h"
#include "support/Frame.h"
#include "support/ProcFigures.h"
#include "support/Process.h"
#include "support/WireClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using wire::Clock;

namespace {

constexpr double kPeriodMs = 2000;
constexpr int kBurstTrips = 200;
constexpr int kFirstStarts = 5;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

int Intervals()
{
    const char* psz = std::getenv("KESTRO_BENCH_KEEPALIVES");
    const int n = psz ? std::atoi(psz) : 0;
    return n > 0 ? n : 100;
}

// Delays in ms against the 2000 ms they should be: median and worst of the error, mean lateness.
void PrintErrors(const char* what, std::vector<double> delays)
{
    if (delays.empty()) {
        std::printf("%-40s  not measured\n", what);
        return;
    }
    double sum = 0;
    std::vector<double> errors;
    for (double d : delays) {
        sum += d - kPeriodMs;
        errors.push_back(std::fabs(d - kPeriodMs));
    }
    std::sort(errors.begin(), errors.end());
    std::printf("%-40s  median error %6.3f ms  worst %6.3f ms  mean lateness %+6.3f ms  (%zu)\n", what,
        errors[errors.size() / 2], errors.back(), sum / double(delays.size()), delays.size());
}

bool IsKeepAlive(const wire::Received& got)
{
    if (got.bytes == wire::kKeepAlive)
        return true;
    std::printf("  keep-alive: unexpected \"%s\"\n", wire::Visible(got.bytes).c_str());
    return false;
}

// Gaps between keep-alives that follow one another with the client silent.
std::vector<double> SilentIntervals(wire::WireClient& client, int count)
{
    std::vector<double> delays;
    auto first = client.ReadExactly(wire::kKeepAlive.size(), 4s);
    if (!IsKeepAlive(first))
        return delays;
    Clock::time_point previous = first.first;
    for (int i = 0; i < count; ++i) {
        auto got = client.ReadExactly(wire::kKeepAlive.size(), 4s);
        if (!IsKeepAlive(got))
            break;
        delays.push_back(Ms(got.first - previous));
        previous = got.first;
    }
    return delays;
}

// A burst of round trips restarts the timer at every send; the keep-alive should follow 2000 ms
// after the last reply.
std::vector<double> AfterBursts(wire::WireClient& client, int count)
{
    const std::string expected = wire::ExpectedAnswer("WAY").Bytes();
    std::vector<double> delays;
    for (int i = 0; i < count; ++i) {
        if (!RoundTrips(client, "WAY", expected, kBurstTrips, nullptr) || !client.Send("WAY"))
            break;
        auto reply = client.ReadExactly(expected.size(), 3s);
        if (reply.bytes != expected)
            break;
        auto got = client.ReadExactly(wire::kKeepAlive.size(), 4s);
        if (!IsKeepAlive(got))
            break;
        delays.push_back(Ms(got.first - reply.last));
    }
    return delays;
}

// From the connection to the first keep-alive, each over a fresh copy of the program that is
// ready to accept at once.
std::vector<double> FirstAfterAccept()
{
    std::vector<double> delays;
    for (int i = 0; i < kFirstStarts; ++i) {
        wire::KestroProcess app;
        wire::WireClient client;
        if (!app.Start() || !app.WaitListening(15s))
            break;
        // Listening comes before the dialog's loop runs, and only that loop accepts.
        std::this_thread::sleep_for(500ms);
        if (!client.Connect(wire::kDevicePort, 3s))
            break;
        auto got = client.ReadExactly(wire::kKeepAlive.size(), 4s);
        if (!IsKeepAlive(got))
            break;
        delays.push_back(Ms(got.first - client.ConnectedAt()));
        app.Stop();
    }
    return delays;
}

} // namespace

void RunKeepAliveBench(wire::KestroProcess& app, wire::WireClient& client)
{
    const int nIntervals = Intervals();
    PrintErrors("keep-alive, silent client", SilentIntervals(client, nIntervals));
    std::printf("%-40s  (target median <= 0.5 ms, worst <= 2 ms over 100)\n", "");

    long long cpu0 = CpuNanoseconds(app.Pid());
    std::this_thread::sleep_for(5s);
    long long cpu1 = CpuNanoseconds(app.Pid());
    std::printf("CPU with a silent client (5 s)            %8.3f ms  (keep-alives only)\n",
        static_cast<double>(cpu1 - cpu0) / 1e6);

    PrintErrors("keep-alive after round-trip bursts", AfterBursts(client, std::max(1, nIntervals / 2)));
    std::printf("%-40s  (target worst <= 3 ms)\n", "");
    app.Stop();

    std::vector<double> first = FirstAfterAccept();
    std::sort(first.begin(), first.end());
    if (first.empty())
        std::printf("first keep-alive after the accept         not measured\n");
    else
        std::printf(
            "first keep-alive after the accept (%zu)    median %8.3f ms  min %8.3f  max %8.3f  (target "
            "2000)\n",
            first.size(), first[first.size() / 2], first.front(), first.back());
}

void RunKeepAliveBenchAlone()
{
    std::printf("== the keep-alive (%s)\n", wire::KestroProcess::BinaryPath().c_str());
    wire::KestroProcess app;
    wire::WireClient client;
    if (!app.Start() || !app.WaitListening(15s) || !client.Connect(wire::kDevicePort, 3s)) {
        std::printf("the program did not start: %s\n", app.Stderr().c_str());
        return;
    }
    RunKeepAliveBench(app, client);
}
