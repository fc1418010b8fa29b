// The internal logging mode: unlocked by two sensor settings, each confirmed by a press of the Log
// button, as long as no controller has identified the device in this run.
#include "ui/KestroDlg.h"

namespace {

bool Matches(const CSimulatorDlg& dlg, const SensorLevels& levels)
{
    return dlg.m_nShake == levels.nShake && dlg.m_nStroke == levels.nStroke && dlg.m_nPress == levels.nPress;
}

} // namespace

void CSimulatorDlg::CheckUnlock()
{
    if (m_bIdentified || m_bInternalLog)
        return;
    if (!m_bUnlockArmed) {
        // The press that arms never also activates.
        if (Matches(*this, kUnlockArming))
            m_bUnlockArmed = TRUE;
        return;
    }
    if (Matches(*this, kUnlockActivating)) {
        // On before the box: records that arrive while it is open already pass.
        m_bInternalLog = TRUE;
        AfxMessageBox("Internal Logging Mode activated", MB_OK, 0);
    }
}
