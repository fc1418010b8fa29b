#include "bench/LogBench.h"

#include "app/Kestro.h"
#include "bench/RoundTrip.h"
#include "bench/Stats.h"
#include "platform/WndImpl.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "support/CommandModel.h"
#include "support/ProcFigures.h"
#include "support/WireClient.h"
#include "ui/KestroDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include <unistd.h>

using namespace std::chrono_literals;
using wire::Clock;

namespace {

const std::string kWay = "WAY";

// Runs `work` on a thread of its own while this thread's event loop serves the program, so that
// the program answers the client of `work` as it would any other.
void ServeWhile(const std::function<void()>& work)
{
    QEventLoop loop;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

std::vector<std::chrono::nanoseconds> WayRoundTrips(wire::WireClient& client, int count)
{
    std::vector<std::chrono::nanoseconds> samples;
    if (!RoundTrips(client, kWay, wire::ExpectedAnswer(kWay).Bytes(), count, &samples))
        return {};
    return samples;
}

void PrintTrips(
    const char* what, const std::vector<std::chrono::nanoseconds>& trips, const Spread* base = nullptr)
{
    if (trips.empty()) {
        std::printf("%-44s not measured (broken exchange)\n", what);
        return;
    }
    Spread s = Summarize(trips);
    std::printf("%-44s p50 %7.1f us  p99 %7.1f us", what, s.p50us, s.p99us);
    if (base)
        std::printf(
            "  | x%.2f / x%.2f of folded (target <= 2)", s.p50us / base->p50us, s.p99us / base->p99us);
    std::printf("\n");
}

// How long the program's event loop is held up at a time: a precise 1 ms timer on its thread notes
// the gaps between its ticks; the longest gap is the longest stall (plus up to the 1 ms period).
class LoopProbe {
public:
    LoopProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_clock.start();
    }

    void Start()
    {
        m_gaps.clear();
        m_last = m_clock.nsecsElapsed();
        m_timer.start(1);
    }

    // The stretch since the last tick counts too: a stall just before the end is still a stall.
    void Stop()
    {
        Tick();
        m_timer.stop();
    }

    Spread Gaps() const { return Summarize(m_gaps); }
    double LongestMs() const { return Gaps().maxus / 1000; }

private:
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_gaps.push_back(std::chrono::nanoseconds(now - m_last));
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<std::chrono::nanoseconds> m_gaps;
};

class LogBench {
public:
    LogBench(CSimulatorDlg* pDlg)
        : m_pDlg(pDlg)
    {
        m_pLog = qobject_cast<QPlainTextEdit*>(pDlg->GetDlgItem(IDC_LOG)->GetWidget());
        m_pButton = qobject_cast<QAbstractButton*>(pDlg->GetDlgItem(IDC_LOG_BUTTON)->GetWidget());
    }

    void Run()
    {
        if (!m_pLog || !m_pButton) {
            std::printf("log pane or Log button not found\n");
            return;
        }
        wire::WireClient client;
        ServeWhile([&] { client.Connect(wire::kDevicePort, 3s); });
        if (!client.IsOpen()) {
            std::printf("cannot connect to the in-process program\n");
            return;
        }
        ServeWhile([&] { WayRoundTrips(client, 500); }); // warm-up

        // Maximal traffic: round trips back to back, as fast as the program answers, with the pane
        // folded, then unfolded for the first time in this run, then unfolded under the same load.
        LoopProbe probe;
        std::vector<std::chrono::nanoseconds> folded, unfolded;
        probe.Start();
        ServeWhile([&] { folded = WayRoundTrips(client, kMaximalTrips); });
        probe.Stop();
        const double foldedStallMs = probe.LongestMs();
        FirstUnfolding();
        probe.Start();
        ServeWhile([&] { unfolded = WayRoundTrips(client, kMaximalTrips); });
        probe.Stop();
        PrintMaximal("pane folded", folded, nullptr, foldedStallMs);
        Spread base = Summarize(folded);
        PrintMaximal("pane unfolded", unfolded, folded.empty() ? nullptr : &base, probe.LongestMs());

        RecordCosts();
        Stalls(client, folded.empty() ? nullptr : &base);
        MillionRecords();
        SetUnfolded(false);
    }

private:
    static constexpr int kMaximalTrips = 20000;

    static void PrintMaximal(const char* pane, const std::vector<std::chrono::nanoseconds>& trips,
        const Spread* base, double stallMs)
    {
        if (trips.empty()) {
            std::printf("round trip WAY, maximal traffic, %s: not measured (broken exchange)\n", pane);
            return;
        }
        Spread s = Summarize(trips);
        std::printf("round trip WAY, maximal traffic, %-13s (%d) p50 %6.1f us  p99 %7.1f us  p99.9 %7.1f us"
                    "  max %7.1f us",
            pane, kMaximalTrips, s.p50us, s.p99us, s.p999us, s.maxus);
        if (base)
            std::printf("  | p99.9 x%.2f of folded (target <= 2)", s.p999us / base->p999us);
        std::printf("\n  longest event-loop stall meanwhile (1 ms timer's longest gap) %6.1f ms%s\n", stallMs,
            base ? "  (target <= 10)" : "");
    }

    // The first unfolding of the run lays out and paints what the pane has not shown before. The
    // longest stall of the loop around it, and the click's own share.
    void FirstUnfolding()
    {
        if (m_pDlg->m_bShowLog) {
            std::printf("first unfolding: not measured (the pane is unfolded already)\n");
            return;
        }
        LoopProbe probe;
        QEventLoop loop;
        double clickMs = 0;
        probe.Start();
        QTimer::singleShot(50, [&] {
            QElapsedTimer t;
            t.start();
            m_pButton->click();
            clickMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
        });
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
        probe.Stop();
        std::printf("first unfolding of the pane: longest event-loop stall %.1f ms (the click itself %.1f ms)"
                    "  (target <= 10)\n",
            probe.LongestMs(), clickMs);
    }

    void SetUnfolded(bool bUnfolded)
    {
        if (bool(m_pDlg->m_bShowLog) != bUnfolded)
            m_pButton->click();
        QCoreApplication::processEvents();
    }

    // Through the control, so that text still waiting to be shown goes too.
    void Clear() { m_pDlg->GetDlgItem(IDC_LOG)->SetWindowText(""); }

    // The lines held, what waits to be shown included.
    int Lines()
    {
        CString text;
        m_pDlg->GetDlgItem(IDC_LOG)->GetWindowText(text);
        return int(std::count(text.str().begin(), text.str().end(), '\n'));
    }

    void Append(int n)
    {
        for (int i = 0; i < n; ++i) {
            CString record = "12:34:56.789 - OUT:DA76\r";
            m_pDlg->AppendLog(record, FALSE);
            if (i % 1000 == 999)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }

    // One record's cost with the pane holding about `shown` records: the append itself, and
    // with the repaint that follows in the loop, amortised over a batch.
    void RecordCosts()
    {
        for (int shown : { 0, 10000, 100000 }) {
            Clear();
            Append(shown);
            int held = Lines();
            std::vector<std::chrono::nanoseconds> calls;
            const int batch = 2000;
            auto start = Clock::now();
            for (int i = 0; i < batch; ++i) {
                CString record = "12:34:56.789 - OUT:SA_1020304C\r";
                auto t = Clock::now();
                m_pDlg->AppendLog(record, FALSE);
                calls.push_back(Clock::now() - t);
            }
            Lines(); // the records go into the document now, not later
            QCoreApplication::processEvents();
            double perRecordUs
                = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / batch;
            Spread s = Summarize(calls);
            std::printf("one record at %6d shown (pane holds %6d lines) append p50 %6.1f us  p99 %6.1f us; "
                        "with repaint %6.1f us/record\n",
                shown, held, s.p50us, s.p99us, perRecordUs);
        }
    }

    // "WAY" round trips paced at `perSecond`, for three seconds; when the program cannot keep up,
    // the pace falls to what it manages. Returns the round trips and the seconds they took.
    static std::vector<std::chrono::nanoseconds> PacedTrips(
        wire::WireClient& client, int perSecond, double& seconds)
    {
        std::vector<std::chrono::nanoseconds> trips;
        seconds = 0;
        ServeWhile([&] {
            const std::string expected = wire::ExpectedAnswer(kWay).Bytes();
            const auto period = std::chrono::nanoseconds(1'000'000'000 / perSecond);
            auto begin = Clock::now();
            auto next = begin;
            for (int i = 0; i < perSecond * 3; ++i) {
                std::this_thread::sleep_until(next);
                next += period;
                auto start = Clock::now();
                if (!RoundTrip(client, kWay, expected)) {
                    trips.clear();
                    return;
                }
                trips.push_back(Clock::now() - start);
            }
            seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        });
        return trips;
    }

    // 5,000 records a second from real traffic: "WAY" makes three records (IN, echo, reply), so
    // 1,667 round trips a second, paced, while a 1 ms timer on the program's thread notes how late
    // it gets to run. The same pace with the pane folded is the figure to compare with.
    void Stalls(wire::WireClient& client, const Spread* base)
    {
        const int perSecond = 1667;
        double seconds = 0;
        SetUnfolded(false);
        std::vector<std::chrono::nanoseconds> folded = PacedTrips(client, perSecond, seconds);
        SetUnfolded(true);
        Clear();

        LoopProbe probe;
        probe.Start();
        std::vector<std::chrono::nanoseconds> trips = PacedTrips(client, perSecond, seconds);
        probe.Stop();
        Spread g = probe.Gaps();
        double rate = seconds > 0 ? 3.0 * static_cast<double>(trips.size()) / seconds : 0;
        std::printf(
            "event loop, records from traffic paced at 5,000/s (reached %.0f/s, pane unfolded, %d lines): "
            "1 ms timer gap p99 %.1f ms, max %.1f ms (target: no stall over 10 ms)\n",
            rate, Lines(), g.p99us / 1000, g.maxus / 1000);
        PrintTrips("round trip WAY at the same pace, folded", folded);
        PrintTrips("round trip WAY at 5,000 records/s, unfolded", trips, base);
        if (!folded.empty()) {
            Spread pacedBase = Summarize(folded);
            PrintTrips("  the same, against the paced folded figure", trips, &pacedBase);
        }
    }

    void MillionRecords()
    {
        long before = ResidentKiB(::getpid());
        auto start = Clock::now();
        Append(1000000);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf(
            "1,000,000 records into the unfolded pane: %.1f s; pane holds %d lines; resident memory %ld KiB "
            "(before %ld KiB)\n",
            seconds, Lines(), ResidentKiB(::getpid()), before);
    }

    CSimulatorDlg* m_pDlg;
    QPlainTextEdit* m_pLog = nullptr;
    QAbstractButton* m_pButton = nullptr;
};

} // namespace

void RunLogBench(int argc, char** argv)
{
    std::printf("== the log pane, in-process on the real dialog\n");
    afx_ui::SetProcessDefaults(); // as the program's start-up does
    static int s_argc = argc;
    auto* pQApp = new QApplication(s_argc, argv);
    pQApp->setQuitOnLastWindowClosed(false);
    AfxSetResources(KestroResources());

    // Runs inside the dialog's modal loop once the dialog is up, then ends the dialog.
    std::function<void()> hook;
    hook = [&] {
        CSimulatorDlg* pDlg = theApp.m_pDlg;
        if (!pDlg || !pDlg->GetSafeHwnd()) {
            QTimer::singleShot(10, hook);
            return;
        }
        LogBench(pDlg).Run();
        pDlg->EndDialog(IDOK);
    };
    QTimer::singleShot(0, hook);
    theApp.InitInstance();
}
