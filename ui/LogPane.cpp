// The log pane: the traffic, newest record first, folded away below the buttons.
#include "res/resource.h"
#include "ui/KestroDlg.h"

namespace {
constexpr COLORREF kInternalLogBackground = 0xEEEEEE;
// Room between the buttons and the pane, kept when the window grows or shrinks.
constexpr int kPaneMargin = 7;
} // namespace

// Whether a record with this flag would be shown: never while the pane is folded, and a flagged
// one only in the internal logging mode.
BOOL CSimulatorDlg::CanShowLog(BOOL bInternal) const
{
    return m_bShowLog && (!bInternal || m_bInternalLog);
}

void CSimulatorDlg::AppendLog(CString& strRecord, BOOL bInternal)
{
    if (!CanShowLog(bInternal))
        return;
    strRecord.Replace("\r", "\\r");
    auto* pLog = static_cast<CRichEditCtrl*>(GetDlgItem(IDC_LOG));
    if (!pLog)
        return;
    // Inserting at the start costs the same however much the pane already holds.
    pLog->SetSel(0, 0);
    pLog->ReplaceSel(strRecord + "\n");
}

void CSimulatorDlg::UpdateLogPane()
{
    CWnd* pLog = GetDlgItem(IDC_LOG);
    CWnd* pButton = GetDlgItem(IDC_LOG_BUTTON);
    if (!pLog || !pButton)
        return;

    pLog->ShowWindow(m_bShowLog ? SW_SHOWNORMAL : SW_HIDE);
    if (m_bInternalLog && m_bShowLog)
        static_cast<CRichEditCtrl*>(pLog)->SetBackgroundColor(FALSE, kInternalLogBackground);
    pButton->SetWindowText(m_bShowLog ? "<< Log" : "Log >>");

    CRect rcLog;
    pLog->GetWindowRect(rcLog);
    int nDelta = rcLog.Height() + kPaneMargin;
    if (m_bShowLog)
        nDelta = -nDelta;
    CRect rcDlg;
    GetWindowRect(rcDlg);
    SetWindowPos(GetOwner(), rcDlg.left, rcDlg.top, rcDlg.Width(), rcDlg.Height() - nDelta, SWP_FRAMECHANGED);
}

void CSimulatorDlg::OnLogButton()
{
    m_bShowLog = !m_bShowLog;
    UpdateLogPane();
    CheckUnlock();
}
