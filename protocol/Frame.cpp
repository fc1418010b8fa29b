// The sending side of the protocol and the traffic records the log pane shows.
#include "app/Kestro.h"
#include "ui/KestroDlg.h"

void CSimulatorApp::SendFramed(CString strText, BOOL bInternal)
{
    if (strText.IsEmpty())
        return;
    strText += ComputeChecksum(strText);
    strText += '\r';
    // The record comes first, so a frame that cannot go out is still in the log.
    LogMessage(strText, LOG_OUT, bInternal);
    SendToClient(strText);
}

void CSimulatorApp::SendEcho(CString strText, BOOL bInternal)
{
    SendToClient(strText);
    LogMessage(strText, LOG_OUT, bInternal);
}

void CSimulatorApp::LogMessage(CString strText, int nDirection, BOOL bInternal)
{
    // A folded pane drops every record, so the stamp and the record are made only for a pane that
    // shows them; the stamp is still taken first, before the echo.
    const BOOL bShown = m_pDlg && m_pDlg->CanShowLog(bInternal);
    CString strStamp;
    if (bShown) {
        _timeb now {};
        _ftime(&now);
        const std::tm* pLocal = std::localtime(&now.time);
        strStamp = pLocal ? FormatTimeStamp(pLocal->tm_hour, pLocal->tm_min, pLocal->tm_sec, now.millitm)
                          : FormatTimeStamp(0, 0, 0, now.millitm);
    }

    if (nDirection == LOG_IN) {
        if (bShown) {
            CString strRecord = strStamp + "IN:" + strText;
            m_pDlg->AppendLog(strRecord, bInternal);
        }
        // Every command that is recorded goes back to the client as it came.
        SendEcho(strText, bInternal);
    } else if (nDirection == LOG_OUT && !bInternal && bShown) {
        CString strRecord = strStamp + "OUT:" + strText;
        m_pDlg->AppendLog(strRecord, FALSE);
    }
}
