// The operator's main dialog: sensor panel, log pane and internal logging mode, and the About box.
// Each concern lives in a file of its own in ui/.
#pragma once

#include "platform/Framework.h"

class CSimulatorApp;

class CSimulatorDlg : public CDialog {
public:
    explicit CSimulatorDlg(CWnd* pParent = nullptr);
    ~CSimulatorDlg() override;

    const AFX_MSGMAP* GetMessageMap() const override;
    using CDialog::DoModal;
    virtual INT_PTR DoModal(CSimulatorApp* pApp);

    // Command interpreter's access (identified flag, sensor query).
    void SetIdentified();
    void GetSensors(int* pShake, int* pStroke, int* pPress);
    int SetSensorRequest(int nSensor, int nValue);

    // Sensor panel.
    void ClearSensors();
    void UpdateSensorButtons();
    void SendStatus();

    // Log pane.
    BOOL CanShowLog(BOOL bInternal) const;
    void AppendLog(CString& strRecord, BOOL bInternal);
    void UpdateLogPane();

    HICON m_hIcon;
    int m_nShake = 0;
    int m_nPress = 0;
    int m_nStroke = 0;
    BOOL m_bShowLog = FALSE;
    BOOL m_bIdentified = FALSE;
    BOOL m_bInternalLog = FALSE;
    BOOL m_bUnlockArmed = FALSE;
    CSimulatorApp* m_pApp = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void InitState();
    void CheckUnlock();

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnShakeNo();
    void OnShakeYes();
    void OnStrokeNo();
    void OnStrokeLow();
    void OnStrokeMid();
    void OnStrokeStrong();
    void OnPressNo();
    void OnPressLow();
    void OnPressMid();
    void OnPressStrong();
    void OnSendStatus();
    void OnLogButton();
    LRESULT OnInstanceProbe(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeepAlive(WPARAM wParam, LPARAM lParam);
};

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;
    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

BOOL IsValidSensor(int nSensor);

// Where the minimised window draws its icon: centred in the client area, truncating toward zero.
POINT IconOrigin(int cxClient, int cyClient, int cxIcon, int cyIcon);

// A sensor setting, as the unlock sequence of the internal logging mode compares it.
struct SensorLevels {
    int nShake;
    int nStroke;
    int nPress;
};
// The internal logging mode opens after a Log press at the first setting, then one at the second.
inline constexpr SensorLevels kUnlockArming { 1, 3, 0 };
inline constexpr SensorLevels kUnlockActivating { 0, 1, 2 };
