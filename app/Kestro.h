// The application object: the TCP server, the device protocol, the keep-alive and the start-up.
// Each operation is defined in the folder of its concern (protocol/, net/, app/).
#pragma once

#include "platform/Framework.h"

class CSimulatorDlg;
class CClientSocket;
class CListeningSocket;

class CSimulatorApp : public CWinApp {
public:
    CSimulatorApp();
    ~CSimulatorApp() override;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
    const AFX_MSGMAP* GetMessageMap() const override;
    BOOL InitInstance() override;

    // Frames, checksum and traffic records (protocol/).
    void SendFramed(CString strText, BOOL bInternal);
    void SendEcho(CString strText, BOOL bInternal);
    void LogMessage(CString strText, int nDirection, BOOL bInternal);

    // Command interpreter (protocol/).
    void HandleMessage(CString strMessage);
    void ParseCommand(CString strCommand);
    void MarkIdentified();

    // Sensor-state report (protocol/).
    void SendSensorStatus(CUIntArray& aPairs);

    // Connection server (net/).
    BOOL CreateServer();
    void AcceptClient();
    void DropClient(CClientSocket* pSocket);
    void ReadFromClient(CClientSocket* pSocket);
    void SendToClient(CString strText);
    void OnClientClosed();

    // Window probe and keep-alive (app/).
    void StartTimer();
    void StopTimer();
    void RestartTimer();
    int IsAnotherInstanceRunning();
    int SendKeepAlive();

    // Notices that a peer can raise as often as it likes (app/).
    void ShowNotice(LPCTSTR lpszText, UINT nType, UINT nIDHelp = 0);
    void ShowNotice(UINT nIDPrompt, UINT nType);

    CPtrList m_listClients;
    CListeningSocket* m_pListenSocket = nullptr;
    CSimulatorDlg* m_pDlg = nullptr;
    CString m_strTitle;
    UINT m_nTimerID = 0;
    int m_nKeepAliveCount = 0;
    int m_nNoticeBoxes = 0; // notice boxes open at this moment
};

extern CSimulatorApp theApp;

// Traffic directions of LogMessage.
constexpr int LOG_IN = 1;
constexpr int LOG_OUT = 2;

// The TCP port the device listens on.
constexpr UINT KESTRO_PORT = 24066;
// Silence after which the keep-alive goes out.
constexpr UINT KEEPALIVE_MS = 2000;
// The keep-alive trigger that the timer sends to the main dialog.
constexpr UINT WM_KEEPALIVE = WM_USER + 1;

// Free functions of the framer.
CString ComputeChecksum(const CString& strText);
void UpdateChecksum(char ch, unsigned char* pCrc);
// The time stamp that opens every traffic record: "hh:mm:ss.mmm - ".
CString FormatTimeStamp(int nHour, int nMinute, int nSecond, int nMillisecond);

// The keep-alive timer's callback.
void KeepAliveTimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIDEvent, DWORD dwTime);
