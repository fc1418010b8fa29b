// The sensor-state report: "SA_" and a (sensor number, level) pair per sensor.
#include "app/Kestro.h"

void CSimulatorApp::SendSensorStatus(CUIntArray& aPairs)
{
    CString strText("SA_");
    // Whole pairs only: a stray last entry has no partner to print.
    for (int i = 0; i + 1 < aPairs.GetSize(); i += 2) {
        CString strPair;
        strPair.Format("%d%d", int(aPairs[i]), int(aPairs[i + 1]));
        strText += strPair;
    }
    SendFramed(strText, FALSE);
}
