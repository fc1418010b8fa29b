#include "bench/WireBench.h"

#include "bench/FloorServer.h"
#include "bench/KeepAliveBench.h"
#include "bench/RoundTrip.h"
#include "bench/Stats.h"
#include "support/CommandModel.h"
#include "support/Frame.h"
#include "support/ProcFigures.h"
#include "support/Process.h"
#include "support/WireClient.h"

#include <algorithm>
#include <cstdio>
#include <thread>

using namespace std::chrono_literals;
using wire::Clock;

namespace {

constexpr std::uint16_t kFloorPort = 24067;
constexpr int kRoundTrips = 10000;
constexpr int kWarmUp = 500;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

constexpr int kBlock = 500;

// The program's round trips and the floor's, in alternate blocks, so that a change in the
// machine's pace while they run (other work, frequency) falls on both alike. Empty on a failure.
struct Trips {
    std::vector<std::chrono::nanoseconds> device;
    std::vector<std::chrono::nanoseconds> floor;
    // CPU time each server spent on the measured round trips, per round trip.
    double deviceCpuUs = 0;
    double floorCpuUs = 0;
};

Trips Interleaved(wire::WireClient& device, pid_t devicePid, wire::WireClient& floor, pid_t floorPid,
    const std::string& cmd, int count)
{
    const std::string expected = wire::ExpectedAnswer(cmd).Bytes();
    Trips trips;
    if (!RoundTrips(floor, cmd, expected, kWarmUp, nullptr)
        || !RoundTrips(device, cmd, expected, kWarmUp, nullptr))
        return {};
    const long long deviceCpu = CpuNanoseconds(devicePid);
    const long long floorCpu = CpuNanoseconds(floorPid);
    for (int done = 0; done < count; done += kBlock) {
        const int n = std::min(kBlock, count - done);
        if (!RoundTrips(floor, cmd, expected, n, &trips.floor)
            || !RoundTrips(device, cmd, expected, n, &trips.device))
            return {};
    }
    trips.deviceCpuUs = static_cast<double>(CpuNanoseconds(devicePid) - deviceCpu) / 1e3 / count;
    trips.floorCpuUs = static_cast<double>(CpuNanoseconds(floorPid) - floorCpu) / 1e3 / count;
    return trips;
}

void PrintRoundTrip(const char* what, const Trips& trips)
{
    if (trips.device.empty() || trips.floor.empty()) {
        std::printf("%-34s  not measured\n", what);
        return;
    }
    Spread d = Summarize(trips.device);
    Spread f = Summarize(trips.floor);
    std::printf(
        "%-34s  p50 %7.1f us  p99 %7.1f us | floor p50 %6.1f us  p99 %6.1f us | ratio p50 %.2f  p99 %.2f"
        "  (target <= 1.15 / 1.5)\n",
        what, d.p50us, d.p99us, f.p50us, f.p99us, d.p50us / f.p50us, d.p99us / f.p99us);
    std::printf(
        "%-34s  CPU per round trip %5.1f us | floor %5.1f us\n", "", trips.deviceCpuUs, trips.floorCpuUs);
}

// Start to listening, over a few fresh starts; each copy is stopped before the next.
void StartUpTimes()
{
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        wire::KestroProcess app;
        if (!app.Start())
            break;
        bool listening = false;
        auto until = Clock::now() + 15s;
        while (Clock::now() < until && !(listening = app.IsListening()) && !app.HasExited())
            std::this_thread::sleep_for(200us);
        auto at = Clock::now();
        if (!listening) {
            std::printf("start to listening                   the program did not listen: %s\n",
                app.Stderr().c_str());
            return;
        }
        ms.push_back(Ms(at - app.StartedAt()));
        app.Stop();
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        std::printf(
            "start to listening (5 starts)       median %6.1f ms  min %6.1f  max %6.1f  (target <= 150)\n",
            ms[ms.size() / 2], ms.front(), ms.back());
    }
}

// Idle with no client: no timer runs, nothing should wake the program.
void IdleFigures(wire::KestroProcess& app)
{
    std::this_thread::sleep_for(500ms);
    long long cpu0 = CpuNanoseconds(app.Pid());
    std::this_thread::sleep_for(5s);
    long long cpu1 = CpuNanoseconds(app.Pid());
    std::printf("CPU while idle, no client (5 s)     %8.3f ms  (target ~0)\n",
        static_cast<double>(cpu1 - cpu0) / 1e6);
    std::printf("resident memory when idle           %8ld KiB\n", ResidentKiB(app.Pid()));
}

} // namespace

void RunWireBench(bool bTripsOnly)
{
    std::printf("== the program over TCP (%s)\n", wire::KestroProcess::BinaryPath().c_str());
    if (!bTripsOnly)
        StartUpTimes();

    wire::KestroProcess app;
    if (!app.Start() || !app.WaitListening(15s)) {
        std::printf("the program did not start: %s\n", app.Stderr().c_str());
        return;
    }
    if (!bTripsOnly)
        IdleFigures(app);

    FloorServer floor(kFloorPort);
    wire::WireClient device;
    wire::WireClient floorClient;
    if (!floor.Started() || !floorClient.Connect(kFloorPort, 3s) || !device.Connect(wire::kDevicePort, 3s)) {
        std::printf("cannot connect to the program or the floor server\n");
        return;
    }
    Trips way = Interleaved(device, app.Pid(), floorClient, floor.Pid(), "WAY", kRoundTrips);
    // A sensor query naming all three sensors, closed by a checksum-like tail of three characters.
    Trips query = Interleaved(device, app.Pid(), floorClient, floor.Pid(), "SA_1237F\r", kRoundTrips);
    PrintRoundTrip("round trip WAY (echo + reply)", way);
    PrintRoundTrip("round trip SA_123 query", query);
    std::printf("resident memory after the round trips %6ld KiB\n", ResidentKiB(app.Pid()));
    if (bTripsOnly) {
        app.Stop();
        return;
    }

    RunKeepAliveBench(app, device);
}
