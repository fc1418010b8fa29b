// The main dialog: its map, its opening, the system menu and the minimised picture.
#include "ui/KestroDlg.h"

#include <iterator>

#include "app/Kestro.h"
#include "res/resource.h"

CSimulatorDlg::CSimulatorDlg(CWnd* pParent)
    : CDialog(IDD_SIMULATOR_DIALOG, pParent)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDI_SIMULATOR);
}

CSimulatorDlg::~CSimulatorDlg() = default;

INT_PTR CSimulatorDlg::DoModal(CSimulatorApp* pApp)
{
    // Set before the window exists: the handlers rely on it from the first message on.
    m_pApp = pApp;
    return CDialog::DoModal();
}

void CSimulatorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

const AFX_MSGMAP* CSimulatorDlg::GetMessageMap() const
{
    using T = CSimulatorDlg;
    static const AFX_MSGMAP_ENTRY entries[] = {
        MapSysCommand<T>(&T::OnSysCommand),
        MapPaint<T>(&T::OnPaint),
        MapQueryDragIcon<T>(&T::OnQueryDragIcon),
        MapBnClicked<T>(IDC_SHAKE_NO, &T::OnShakeNo),
        MapBnClicked<T>(IDC_SHAKE_YES, &T::OnShakeYes),
        MapBnClicked<T>(IDC_STROKE_NO, &T::OnStrokeNo),
        MapBnClicked<T>(IDC_STROKE_LOW, &T::OnStrokeLow),
        MapBnClicked<T>(IDC_STROKE_MID, &T::OnStrokeMid),
        MapBnClicked<T>(IDC_STROKE_STRONG, &T::OnStrokeStrong),
        MapBnClicked<T>(IDC_PRESS_NO, &T::OnPressNo),
        MapBnClicked<T>(IDC_PRESS_LOW, &T::OnPressLow),
        MapBnClicked<T>(IDC_PRESS_MID, &T::OnPressMid),
        MapBnClicked<T>(IDC_PRESS_STRONG, &T::OnPressStrong),
        MapBnClicked<T>(IDC_SEND_STATUS, &T::OnSendStatus),
        MapBnClicked<T>(IDC_LOG_BUTTON, &T::OnLogButton),
        MapMessage<T>(WM_USER, &T::OnInstanceProbe),
        MapMessage<T>(WM_KEEPALIVE, &T::OnKeepAlive),
        MapMessage<T>(WM_TIMER, &T::OnKeepAlive),
    };
    static const AFX_MSGMAP map { CDialog::GetThisMessageMap(), entries, int(std::size(entries)) };
    return &map;
}

BOOL CSimulatorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    InitState();
    UpdateSensorButtons();
    UpdateLogPane();
    return TRUE;
}

void CSimulatorDlg::InitState()
{
    m_bShowLog = FALSE;
    m_bInternalLog = FALSE;
    m_bIdentified = FALSE;
    m_bUnlockArmed = FALSE;
    // From here on the keep-alive and a second copy's probe find this window by its title.
    SetWindowText(m_pApp->m_strTitle);
    ClearSensors();
}

void CSimulatorDlg::SetIdentified()
{
    m_bIdentified = TRUE;
}

void CSimulatorDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

POINT IconOrigin(int cxClient, int cyClient, int cxIcon, int cyIcon)
{
    // Signed, truncating toward zero: a client area smaller than the icon gives a negative offset.
    return POINT { (cxClient - cxIcon + 1) / 2, (cyClient - cyIcon + 1) / 2 };
}

void CSimulatorDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, WPARAM(dc.GetSafeHdc()), 0);
        CRect rect;
        GetClientRect(&rect);
        const POINT pt = IconOrigin(
            rect.Width(), rect.Height(), GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
        dc.DrawIcon(pt.x, pt.y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CSimulatorDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

LRESULT CSimulatorDlg::OnInstanceProbe(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CSimulatorDlg::OnKeepAlive(WPARAM, LPARAM)
{
    return m_pApp->SendKeepAlive();
}
