// The boxes that anyone can raise as often as they like: a refused newcomer (any host that reaches
// the port) and an unimplemented command (the client). Each opens over the last and runs its
// message loop on the one thread's stack, so a flood of them would nest loops until that stack ran
// out. A few stand at once; the text of any further one goes to the console, as every box's text
// does where no screen is, and the call goes on as if it had been confirmed. The help id names the
// notice's kind, by which the console keeps a flood of it to a few lines a second. "Connection
// Lost" and the start-up's boxes are no notices: they are always shown, and always said whole.
#include "app/Kestro.h"

namespace {
constexpr int kMaxNoticeBoxes = 8;
} // namespace

void CSimulatorApp::ShowNotice(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (m_nNoticeBoxes >= kMaxNoticeBoxes) {
        AfxConsoleMessage(lpszText, nIDHelp);
        return;
    }
    ++m_nNoticeBoxes;
    AfxMessageBox(lpszText, nType, nIDHelp);
    --m_nNoticeBoxes;
}

void CSimulatorApp::ShowNotice(UINT nIDPrompt, UINT nType)
{
    CString strText;
    strText.LoadString(nIDPrompt);
    ShowNotice(strText, nType, nIDPrompt);
}
