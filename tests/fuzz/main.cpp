// The fuzz target: the real program starts as it does in a run (the single-instance probe, the
// server on its port, the main dialog), and from inside the dialog's modal loop libFuzzer's driver
// feeds each input as one write of a served client, with the internal logging mode off and on.
//
// Message boxes ("SE_" commands open "Command not implemented:") are confirmed the moment they
// show, from a zero-delay timer; their texts are checked too.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "CommandPath.h"
#include "app/Kestro.h"
#include "res/Resources.h"
#include "ui/KestroDlg.h"

extern "C" int LLVMFuzzerRunDriver(
    int* argc, char*** argv, int (*UserCb)(const std::uint8_t* Data, std::size_t Size));

namespace {

// Longer inputs would only repeat what 256-byte reads already show; this keeps a few reads each.
constexpr std::size_t kMaxInput = 1024;

CommandPath* g_pPath = nullptr;
// libFuzzer may close our stderr (-close_fd_mask=2) to silence the boxes' echo there; a finding of
// ours is written here all the same.
int g_report = 2;

int OneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize > kMaxInput)
        return -1; // not added to the corpus
    const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);
    for (bool bInternal : { false, true }) {
        if (!g_pPath->Feed(bytes, bInternal)) {
            dprintf(g_report, "kestro_fuzz: %s (internal logging %s)\n", g_pPath->Error().c_str(),
                bInternal ? "on" : "off");
            std::abort();
        }
    }
    return 0;
}

// libFuzzer ends the process with exit() from inside the dialog's modal loop, a moment at which
// the program itself never ends: its windows would be torn down under a running loop, after the
// platform plugin's statics. Leave at once instead, with libFuzzer's status.
void LeaveNow(int nStatus, void*)
{
    std::fflush(nullptr);
    ::_exit(nStatus);
}

} // namespace

int main(int argc, char** argv)
{
    g_report = ::dup(2);
    // Our defaults first; the command line may override them.
    std::vector<char*> args(argv, argv + argc);
    static char maxLen[] = "-max_len=1024";
    args.insert(args.begin() + 1, maxLen);
    args.push_back(nullptr);
    int nArgs = int(args.size()) - 1;
    char** ppArgs = args.data();

    static int s_argc = 1;
    QApplication app(s_argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName("kestro");
    AfxSetResources(KestroResources());
    WatchMessageBoxes();
    // After the QApplication, so that this runs before the platform plugin's own exit handlers.
    ::on_exit(LeaveNow, nullptr);

    int nStatus = 1;
    QTimer::singleShot(0, [&] {
        // The start-up may run loops of its own before the dialog is up; wait for it.
        QElapsedTimer clock;
        clock.start();
        while (!(theApp.m_pDlg && theApp.m_pDlg->GetWidget() && theApp.m_pDlg->GetWidget()->isVisible())
            && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        CommandPath path;
        if (!path.Open()) {
            dprintf(g_report, "kestro_fuzz: %s\n", path.Error().c_str());
        } else {
            g_pPath = &path;
            nStatus = LLVMFuzzerRunDriver(&nArgs, &ppArgs, OneInput);
            g_pPath = nullptr;
        }
        if (theApp.m_pDlg)
            theApp.m_pDlg->EndDialog(IDCANCEL);
    });
    theApp.InitInstance();
    return nStatus;
}
