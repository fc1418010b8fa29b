// The sensor panel: three radio groups whose every click reports the whole sensor state.
#include "app/Kestro.h"
#include "res/resource.h"
#include "ui/KestroDlg.h"

namespace {
// The stroke buttons' ids are not consecutive: the group boxes sit between Mid and Strong.
constexpr int kStrokeButtons[] = { IDC_STROKE_NO, IDC_STROKE_LOW, IDC_STROKE_MID, IDC_STROKE_STRONG };
} // namespace

BOOL IsValidSensor(int nSensor)
{
    return nSensor >= 1 && nSensor <= 3;
}

void CSimulatorDlg::ClearSensors()
{
    m_nShake = 0;
    m_nPress = 0;
    m_nStroke = 0;
}

void CSimulatorDlg::UpdateSensorButtons()
{
    CheckRadioButton(IDC_SHAKE_NO, IDC_SHAKE_YES, IDC_SHAKE_NO + m_nShake);
    CheckRadioButton(IDC_STROKE_NO, IDC_STROKE_STRONG, kStrokeButtons[m_nStroke]);
    CheckRadioButton(IDC_PRESS_NO, IDC_PRESS_STRONG, IDC_PRESS_NO + m_nPress);
}

void CSimulatorDlg::GetSensors(int* pShake, int* pStroke, int* pPress)
{
    *pShake = m_nShake;
    *pStroke = m_nStroke;
    *pPress = m_nPress;
}

int CSimulatorDlg::SetSensorRequest(int nSensor, int nValue)
{
    if (!IsValidSensor(nSensor))
        return 0;
    UpdateSensorButtons();
    return 1;
}

void CSimulatorDlg::SendStatus()
{
    // Wire order: 1 shaking, 2 stroke, 3 press.
    CUIntArray aPairs;
    aPairs.Add(1);
    aPairs.Add(UINT(m_nShake));
    aPairs.Add(2);
    aPairs.Add(UINT(m_nStroke));
    aPairs.Add(3);
    aPairs.Add(UINT(m_nPress));
    m_pApp->SendSensorStatus(aPairs);
}

void CSimulatorDlg::OnShakeNo()
{
    m_nShake = 0;
    SendStatus();
}

void CSimulatorDlg::OnShakeYes()
{
    m_nShake = 1;
    SendStatus();
}

void CSimulatorDlg::OnStrokeNo()
{
    m_nStroke = 0;
    SendStatus();
}

void CSimulatorDlg::OnStrokeLow()
{
    m_nStroke = 1;
    SendStatus();
}

void CSimulatorDlg::OnStrokeMid()
{
    m_nStroke = 2;
    SendStatus();
}

void CSimulatorDlg::OnStrokeStrong()
{
    m_nStroke = 3;
    SendStatus();
}

void CSimulatorDlg::OnPressNo()
{
    m_nPress = 0;
    SendStatus();
}

void CSimulatorDlg::OnPressLow()
{
    m_nPress = 1;
    SendStatus();
}

void CSimulatorDlg::OnPressMid()
{
    m_nPress = 2;
    SendStatus();
}

void CSimulatorDlg::OnPressStrong()
{
    m_nPress = 3;
    SendStatus();
}

void CSimulatorDlg::OnSendStatus()
{
    SendStatus();
    ClearSensors();
    SendStatus();
    UpdateSensorButtons();
}
