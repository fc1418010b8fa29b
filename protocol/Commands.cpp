// The command interpreter: one received text, recognised by its first characters, is one command.
#include <cstdlib>

#include "app/Kestro.h"
#include "res/resource.h"
#include "ui/KestroDlg.h"

namespace {

CString LoadText(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}

// The level of a sensor by its number on the wire: 1 shaking, 2 stroke, 3 press.
int SensorLevel(int nSensor, int nShake, int nStroke, int nPress)
{
    switch (nSensor) {
    case 1:
        return nShake;
    case 2:
        return nStroke;
    default:
        return nPress;
    }
}

} // namespace

void CSimulatorApp::HandleMessage(CString strMessage)
{
    ParseCommand(strMessage);
}

void CSimulatorApp::MarkIdentified()
{
    if (m_pDlg)
        m_pDlg->SetIdentified();
}

void CSimulatorApp::ParseCommand(CString strCommand)
{
    // The sensor panel checks each sensor number of a query.
    auto CheckSensor = [this](int nSensor) -> BOOL {
        return m_pDlg ? m_pDlg->SetSensorRequest(nSensor, 1) : IsValidSensor(nSensor);
    };
    CString strReply;
    BOOL bInternal = FALSE;
    // Positions past the end read as '\0', which no received text holds, so short texts match nothing.
    const char chFirst = strCommand.GetAt(0);
    const char chSecond = strCommand.GetAt(1);
    const char chThird = strCommand.GetAt(2);
    const int nLength = strCommand.GetLength();

    if (strCommand.Left(3) == "WAY") {
        LogMessage(strCommand, LOG_IN, FALSE);
        strReply = LoadText(IDS_DEVICE_ID) + LoadText(IDS_DEVICE_VERSION);
        MarkIdentified();
    } else if (strCommand.Left(2) == "RW") {
        LogMessage(strCommand, LOG_IN, TRUE);
        strReply = LoadText(IDS_ERR);
        bInternal = TRUE;
    } else if (chFirst == 'C' && chThird == '_') {
        LogMessage(strCommand, LOG_IN, TRUE);
        const bool bRefused = chSecond == 'F' || chSecond == 'P' || chSecond == 'S';
        strReply = LoadText(bRefused ? IDS_ERR : IDS_OK);
        bInternal = TRUE;
    } else if (chFirst == 'S' && chThird == '_' && chSecond == 'X') {
        LogMessage(strCommand, LOG_IN, TRUE);
        strReply = LoadText(IDS_OK);
        bInternal = TRUE;
    } else if (chFirst == 'S' && chThird == '_' && chSecond == 'E') {
        if (nLength == 3) {
            strReply = LoadText(IDS_ERR);
        } else {
            LogMessage(strCommand, LOG_IN, FALSE);
            // The command text is an argument, never a format.
            CString strMessage;
            AfxFormatString1(strMessage, IDS_NOT_IMPLEMENTED, strCommand);
            ShowNotice(strMessage, MB_OK, IDS_NOT_IMPLEMENTED);
        }
    } else if (chFirst == 'S' && chThird == '_' && chSecond == 'A') {
        if (nLength == 3) {
            strReply = LoadText(IDS_ERR);
        } else {
            LogMessage(strCommand, LOG_IN, FALSE);
            // The sensor numbers stand between "SA_" and the last three characters, which are the
            // client's checksum and CR.
            const int nLast = nLength - 4;
            auto SensorAt = [&strCommand](int i) { return int(std::atol(CString(strCommand.GetAt(i)))); };
            BOOL bValid = TRUE;
            for (int i = 3; i <= nLast && bValid; ++i)
                bValid = CheckSensor(SensorAt(i));
            if (!bValid) {
                strReply = LoadText(IDS_ERR);
            } else {
                SendFramed(LoadText(IDS_OK), FALSE);
                int nShake = 0, nStroke = 0, nPress = 0;
                if (m_pDlg)
                    m_pDlg->GetSensors(&nShake, &nStroke, &nPress);
                strReply = "SA_";
                for (int i = 3; i <= nLast; ++i) {
                    const int nSensor = SensorAt(i);
                    CString strPair;
                    strPair.Format("%d%d", nSensor, SensorLevel(nSensor, nShake, nStroke, nPress));
                    strReply += strPair;
                }
            }
        }
    } else if (chFirst == 'S' && chThird == '_') {
        // Other sensor heads are ignored without a trace.
    } else {
        strReply = LoadText(IDS_ERR);
        bInternal = TRUE;
    }

    SendFramed(strReply, bInternal);
}
