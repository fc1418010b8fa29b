// The soak run: the real program starts in this process (probe, server, main dialog), and from
// inside its dialog a client thread sends commands at a steady rate while timers click the sensor
// buttons and fold and unfold the log pane. Message boxes are confirmed as they show. Resident
// memory and open descriptors are sampled each second; after the warm-up neither may grow beyond
// a generous bound, and every byte on the wire must be right.
//   kestro_soak [seconds]   (default: SOAK_SECONDS, else 600)
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SoakClient.h"
#include "support/ProcFigures.h"
#include "app/Kestro.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "support/BoxCloser.h"
#include "ui/KestroDlg.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kCommandPeriod = 20ms;
constexpr int kClickMs = 45;
constexpr int kFoldMs = 700;
constexpr int kSampleMs = 1000;

const int kClickable[] = { IDC_SHAKE_NO, IDC_SHAKE_YES, IDC_STROKE_NO, IDC_STROKE_LOW, IDC_STROKE_MID,
    IDC_STROKE_STRONG, IDC_PRESS_NO, IDC_PRESS_LOW, IDC_PRESS_MID, IDC_PRESS_STRONG, IDC_SEND_STATUS };

struct Sample {
    double seconds;
    long rssKb;
    int fds; // not counting the threads' wake-up eventfds
    int eventfds;
    int threads;
};

bool Click(int nID)
{
    CWnd* pWnd = theApp.m_pDlg ? theApp.m_pDlg->GetDlgItem(nID) : nullptr;
    auto* pButton = pWnd ? qobject_cast<QAbstractButton*>(pWnd->GetWidget()) : nullptr;
    if (!pButton)
        return false;
    pButton->click();
    return true;
}

int Seconds(int argc, char** argv)
{
    if (argc > 1)
        return std::max(1, std::atoi(argv[1]));
    if (const char* psz = std::getenv("SOAK_SECONDS"))
        return std::max(1, std::atoi(psz));
    return 600;
}

} // namespace

int main(int argc, char** argv)
{
    const int nSeconds = Seconds(argc, argv);
    static int s_argc = 1;
    QApplication app(s_argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName("kestro");
    AfxSetResources(KestroResources());
    int nBoxes = 0;
    BoxCloser closer([&nBoxes](QMessageBox*) { ++nBoxes; });
    app.installEventFilter(&closer);

    std::atomic<bool> stop { false };
    std::atomic<bool> finished { false };
    std::string wrong;
    SoakClient client;
    std::thread clientThread;
    std::vector<Sample> samples;
    std::uint64_t nClicks = 0, nFolds = 0;
    std::mt19937 engine(20240611);
    QTimer clicker, folder, sampler, finisher;
    QElapsedTimer clock;

    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (Click(kClickable[engine() % std::size(kClickable)]))
            ++nClicks;
    });
    QObject::connect(&folder, &QTimer::timeout, [&] {
        if (Click(IDC_LOG_BUTTON))
            ++nFolds;
    });
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const Descriptors d = OpenDescriptors(::getpid());
        samples.push_back(
            Sample { clock.elapsed() / 1000.0, ResidentKiB(::getpid()), d.total - d.eventfds, d.eventfds, Threads(::getpid()) });
        const Sample& s = samples.back();
        if (samples.size() % 30 == 1) {
            std::printf("soak: %4.0f s  rss %6ld kB  fds %3d (+%d eventfds, %d threads)  commands %llu  "
                        "answers %llu  "
                        "reports %llu\n",
                s.seconds, s.rssKb, s.fds, s.eventfds, s.threads,
                static_cast<unsigned long long>(client.counts.commands),
                static_cast<unsigned long long>(client.counts.answers),
                static_cast<unsigned long long>(client.counts.reports));
            std::fflush(stdout);
        }
        if (clock.elapsed() >= nSeconds * 1000LL)
            stop = true;
    });
    // The client ends on its own at a wrong byte, or after its last command once told to stop;
    // the program serves it from this loop until then.
    QObject::connect(&finisher, &QTimer::timeout, [&] {
        if (!finished)
            return;
        finisher.stop();
        clicker.stop();
        folder.stop();
        sampler.stop();
        clientThread.join();
        theApp.m_pDlg->EndDialog(IDCANCEL);
    });

    QTimer::singleShot(0, [&] {
        // The pane holds a fixed number of characters and drops the oldest beyond it. Filled to
        // that point first, through the real record path, it can grow no further, so any growth
        // that follows is the program's.
        auto* pPane = static_cast<CRichEditCtrl*>(theApp.m_pDlg->GetDlgItem(IDC_LOG));
        if (pPane && Click(IDC_LOG_BUTTON)) {
            QElapsedTimer fill;
            fill.start();
            while (pPane->GetTextLength() < pPane->GetCapacity() - 1000 && fill.elapsed() < 120000)
                theApp.LogMessage(CString("SA_1020304C\r"), LOG_OUT, FALSE);
            std::printf("soak: log pane filled to %ld characters in %lld ms\n", pPane->GetTextLength(),
                static_cast<long long>(fill.elapsed()));
        }
        clock.start();
        clientThread = std::thread([&] {
            wrong = client.Run(stop, kCommandPeriod, 4711);
            finished = true;
        });
        clicker.start(kClickMs);
        folder.start(kFoldMs);
        sampler.start(kSampleMs);
        finisher.start(50);
    });
    theApp.InitInstance();
    // The client's own end ("Connection Lost", confirmed) may have ended the dialog first.
    stop = true;
    if (clientThread.joinable())
        clientThread.join();

    std::printf("soak: %d s; %llu commands, %llu answers checked, %llu sensor reports, %llu keep-alives; "
                "%llu clicks, %llu folds, %d message boxes\n",
        nSeconds, static_cast<unsigned long long>(client.counts.commands),
        static_cast<unsigned long long>(client.counts.answers),
        static_cast<unsigned long long>(client.counts.reports),
        static_cast<unsigned long long>(client.counts.keepAlives), static_cast<unsigned long long>(nClicks),
        static_cast<unsigned long long>(nFolds), nBoxes);
    int status = 0;
    if (!wrong.empty()) {
        std::printf("soak: FAILED: %s\n", wrong.c_str());
        status = 1;
    }
    // Warm-up: the first fifth of the run, at least 10 s, while the pane fills to its capacity and
    // the caches settle. Then the last samples are held against the first after it.
    const double warmUp = std::max(10.0, nSeconds / 5.0);
    const auto firstAfter
        = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.seconds >= warmUp; });
    if (firstAfter == samples.end() || samples.end() - firstAfter < 5) {
        std::printf("soak: FAILED: too few samples after the warm-up\n");
        status = 1;
    } else {
        const Sample base = *firstAfter;
        long lateRss = 0;
        int lateFds = 0;
        int lateEventfds = 0;
        int lateThreads = 0;
        for (auto it = samples.end() - 5; it != samples.end(); ++it) {
            lateRss = std::max(lateRss, it->rssKb);
            lateFds = std::max(lateFds, it->fds);
        }
        lateEventfds = samples.back().eventfds;
        lateThreads = samples.back().threads;
        long peakRss = 0;
        for (const Sample& s : samples)
            peakRss = std::max(peakRss, s.rssKb);
        std::printf("soak: after warm-up (%.0f s) rss %ld kB, fds %d (+%d eventfds, %d threads); at the end "
                    "rss %ld kB, "
                    "fds %d (+%d eventfds, %d threads); peak rss %ld kB\n",
            base.seconds, base.rssKb, base.fds, base.eventfds, base.threads, lateRss, lateFds, lateEventfds,
            lateThreads, peakRss);
        if (lateEventfds > lateThreads) {
            std::printf("soak: FAILED: more eventfds than threads\n");
            status = 1;
        }
        // Generous: a quarter more and 16 MB besides; descriptors may differ by a passing one or two.
        if (lateRss > base.rssKb + base.rssKb / 4 + 16 * 1024) {
            std::printf("soak: FAILED: resident memory grew\n");
            status = 1;
        }
        if (lateFds > base.fds + 2) {
            std::printf("soak: FAILED: open descriptors grew\n");
            status = 1;
        }
    }
    std::printf("soak: %s\n", status == 0 ? "passed" : "FAILED");
    std::fflush(stdout);
    return status;
}
