// The application object and the start-up.
#include "app/Kestro.h"

#include <iterator>

#include "net/ListeningSocket.h"
#include "res/resource.h"
#include "ui/KestroDlg.h"

CSimulatorApp theApp;

namespace {
// Menu and accelerator commands carry the notification code 0.
constexpr UINT kCommandCode = 0;
} // namespace

CSimulatorApp::CSimulatorApp()
    : CWinApp(nullptr)
    , m_listClients(10)
{
}

CSimulatorApp::~CSimulatorApp()
{
    delete m_pDlg;
    delete m_pListenSocket;
}

void CSimulatorApp::AssertValid() const
{
    CObject::AssertValid();
}

void CSimulatorApp::Dump(CDumpContext& dc) const
{
    CObject::Dump(dc);
}

const AFX_MSGMAP* CSimulatorApp::GetMessageMap() const
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        MapCommand<CSimulatorApp>(kCommandCode, ID_HELP, &CSimulatorApp::OnHelp),
    };
    static const AFX_MSGMAP map { CWinApp::GetThisMessageMap(), entries, int(std::size(entries)) };
    return &map;
}

BOOL CSimulatorApp::InitInstance()
{
    if (!AfxSocketInit()) {
        AfxMessageBox(IDS_NO_SERVER, MB_OK);
        return FALSE;
    }
    AfxEnableControlContainer();
    AfxInitRichEdit();
    // The title comes first: the single-instance probe looks for it.
    m_strTitle.LoadString(IDS_TITLE);
    Enable3dControlsStatic();

    if (IsAnotherInstanceRunning() == 1) {
        AfxMessageBox(IDS_ONE_INSTANCE, MB_ICONHAND);
        return FALSE;
    }
    if (!CreateServer())
        return FALSE;

    m_pDlg = new CSimulatorDlg(nullptr);
    m_pMainWnd = m_pDlg;
    m_pDlg->DoModal(this);
    // The dialog was the whole run; the framework's own loop is not wanted.
    return FALSE;
}
