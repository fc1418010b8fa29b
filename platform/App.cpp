#include "App.h"

#include <QApplication>
#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Console.h"
#include "WndImpl.h"

bool afx_ui::g_bFrameworkLoopRuns = false;

namespace {
CWinApp* g_pApp = nullptr;

bool IsUnset(const char* pszName)
{
    const char* psz = std::getenv(pszName);
    return !psz || !*psz;
}

} // namespace

// The executable's file name without directory and extension, as the system reports it.
std::string afx_ui::ExecutableName(const char* pszArgv0)
{
    std::string path;
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0)
        path.assign(buf, size_t(n));
    else if (pszArgv0)
        path = pszArgv0;
    std::string name
        = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    g_pApp = this;
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.GetString();
    }
}

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

const AFX_MSGMAP* CWinApp::GetThisMessageMap()
{
    static const AFX_MSGMAP map { CCmdTarget::GetThisMessageMap(), nullptr, 0 };
    return &map;
}

const AFX_MSGMAP* CWinApp::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return afx_ui::IconFromResource(nIDResource);
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

CWnd* AfxGetMainWnd()
{
    return g_pApp ? g_pApp->m_pMainWnd : nullptr;
}

void afx_ui::SetProcessDefaults()
{
    // With TZ unset, the C library checks /etc/localtime (a stat) at every localtime() call, three
    // times per command answered; naming the zone once keeps it to one read per run.
    if (IsUnset("TZ") && access("/etc/localtime", R_OK) == 0)
        setenv("TZ", ":/etc/localtime", 0);
    // Qt's own poll() loop rather than GLib's: fewer steps per wake-up on the socket path.
    if (IsUnset("QT_NO_GLIB"))
        setenv("QT_NO_GLIB", "1", 0);
}

int AfxWinMain(int argc, char** argv)
{
    const std::string name = afx_ui::ExecutableName(argc > 0 ? argv[0] : nullptr);
    // Without a display the protocol side still serves, on Qt's offscreen platform. With an X
    // display that cannot be reached, Qt falls back to it as well rather than aborting.
    bool bMayFallBack = false;
    if (IsUnset("QT_QPA_PLATFORM")) {
        if (IsUnset("DISPLAY") && IsUnset("WAYLAND_DISPLAY")) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            afx_ui::ConsoleLine(
                name, "no display found; running without a window on Qt's offscreen platform");
        } else if (IsUnset("WAYLAND_DISPLAY")) {
            setenv("QT_QPA_PLATFORM", "xcb;offscreen", 1);
            bMayFallBack = true;
        }
    }

    afx_ui::SetProcessDefaults();
    afx_ui::EscapeQtMessages();

    // The application object outlives this function (its destructor runs at exit and deletes
    // windows and sockets), so the QApplication is never deleted either.
    static int s_argc = argc;
    auto* pQApp = new QApplication(s_argc, argv);
    pQApp->setQuitOnLastWindowClosed(false);
    afx_ui::MakeTimerDescriptor();
    if (bMayFallBack && afx_ui::IsOffscreen())
        afx_ui::ConsoleLine(
            name, "the display cannot be used; running without a window on Qt's offscreen platform");

    CWinApp* pApp = g_pApp;
    if (!pApp) {
        afx_ui::ConsoleLine(name, "no application object");
        return 1;
    }
    if (!pApp->m_pszAppName) {
        pApp->m_strAppName = name.c_str();
        pApp->m_pszAppName = pApp->m_strAppName.GetString();
    }
    QCoreApplication::setApplicationName(afx_ui::ToQt(pApp->m_pszAppName));

    if (pApp->InitInstance()) {
        afx_ui::g_bFrameworkLoopRuns = true;
        QApplication::exec();
        afx_ui::g_bFrameworkLoopRuns = false;
    }
    return pApp->ExitInstance();
}

BOOL AfxSocketInit()
{
    return TRUE;
}

void AfxEnableControlContainer() { }

BOOL AfxInitRichEdit()
{
    return TRUE;
}
