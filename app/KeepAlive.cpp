// The keep-alive timer and the window walk that both the timer and the single-instance probe use.
#include "app/Kestro.h"

#include "res/resource.h"

namespace {

// Asks the top-level windows titled pszTitle, topmost first, until one answers other than 0.
LRESULT WalkWindows(LPCTSTR pszTitle, UINT nMessage)
{
    LRESULT lAnswer = 0;
    for (CWnd* pWnd = CWnd::FindWindow(nullptr, pszTitle); pWnd;
         pWnd = CWnd::FindWindowEx(nullptr, pWnd, nullptr, pszTitle)) {
        lAnswer = pWnd->SendMessage(nMessage, 0, 0);
        if (lAnswer != 0)
            break;
    }
    return lAnswer;
}

} // namespace

void CSimulatorApp::StartTimer()
{
    m_nTimerID = UINT(SetTimer(nullptr, 0, KEEPALIVE_MS, KeepAliveTimerProc));
    m_nKeepAliveCount = 0;
}

void CSimulatorApp::StopTimer()
{
    KillTimer(nullptr, m_nTimerID);
}

void CSimulatorApp::RestartTimer()
{
    StopTimer();
    StartTimer();
}

int CSimulatorApp::IsAnotherInstanceRunning()
{
    return int(WalkWindows(m_strTitle, WM_USER));
}

int CSimulatorApp::SendKeepAlive()
{
    SendFramed("DA", FALSE);
    return ++m_nKeepAliveCount;
}

void KeepAliveTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    // The callback gets no object: the main dialog, found by its title, hands the trigger on.
    CString strTitle;
    strTitle.LoadString(IDS_TITLE);
    WalkWindows(strTitle, WM_KEEPALIVE);
}
