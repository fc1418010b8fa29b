#include "Dialog.h"

#include <QApplication>

#include "App.h"
#include "DialogWidget.h"
#include "ModalLoops.h"
#include "WndImpl.h"

namespace {

// The first visible, enabled tab stop in template order.
QWidget* FirstTabStop(const CWnd::Impl& d)
{
    for (const auto& pCtrl : d.controls) {
        const CWnd::Impl& c = *pCtrl->m_pImpl;
        if ((c.dwStyle & WS_TABSTOP) && c.widget && !c.widget->isHidden() && c.widget->isEnabled())
            return c.widget;
    }
    return nullptr;
}

} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog() = default;

const AFX_MSGMAP* CDialog::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        MapBnClicked<CDialog>(IDOK, &CDialog::OnOK),
        MapBnClicked<CDialog>(IDCANCEL, &CDialog::OnCancel),
    };
    static const AFX_MSGMAP map { CWnd::GetThisMessageMap(), entries, int(std::size(entries)) };
    return &map;
}

const AFX_MSGMAP* CDialog::GetMessageMap() const
{
    return GetThisMessageMap();
}

INT_PTR CDialog::DoModal()
{
    const AFX_DLGTEMPLATE* pTemplate = AfxFindTemplate(m_nIDTemplate);
    if (!pTemplate || m_pImpl->widget)
        return -1;

    // With no parent, the main window owns the dialog (unless this is the main window), and the
    // window actually shown above it is the innermost modal one, say an open About box.
    CWnd* pOwner = m_pParentWnd;
    if (!pOwner && AfxGetMainWnd() != this && AfxGetMainWnd() && AfxGetMainWnd()->GetWidget())
        pOwner = AfxGetMainWnd();
    QWidget* pOwnerWidget = afx_modal::OwnerWidget(pOwner);

    if (!afx_ui::CreateDialogWindow(this, *pTemplate, pOwnerWidget, pOwner))
        return -1;
    auto* pWindow = static_cast<afx_ui::DialogWidget*>(m_pImpl->widget.data());

    afx_modal::Loop loop;
    loop.pDialog = this;
    loop.widget = pWindow;
    loop.nResult = IDCANCEL;
    afx_modal::Push(&loop);

    const BOOL bDefaultFocus = OnInitDialog();
    if (!loop.bEndRequested && pWindow == m_pImpl->widget) {
        pWindow->Centre(pOwnerWidget);
        pWindow->show();
        if (bDefaultFocus)
            if (QWidget* pFirst = FirstTabStop(*m_pImpl))
                pFirst->setFocus(Qt::OtherFocusReason);
        pWindow->activateWindow();
        loop.bRunning = true;
        pWindow->exec();
        loop.bRunning = false;
    }
    const int nResult = loop.nResult;

    if (m_pImpl->widget)
        afx_ui::DestroyDialogWindow(this);
    afx_modal::Pop(&loop);
    // The end of the main window ends the framework's own loop, should that run.
    if (AfxGetMainWnd() == this && !afx_modal::InnermostWidget() && afx_ui::g_bFrameworkLoopRuns)
        QCoreApplication::quit();
    return nResult;
}

void CDialog::EndDialog(int nResult)
{
    afx_modal::Loop* pLoop = afx_modal::Find(this);
    if (!pLoop) {
        if (QWidget* w = GetWidget())
            w->hide();
        return;
    }
    pLoop->nResult = nResult;
    pLoop->bEndRequested = true;
    // While a box or another dialog runs above, this loop ends once that one has closed.
    if (pLoop->bRunning && afx_modal::IsInnermost(pLoop))
        afx_modal::Finish(pLoop);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx;
    dx.m_bSaveAndValidate = bSaveAndValidate;
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) { }

LRESULT CDialog::DefWindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // A dialog's close request is its cancel command.
    if (nMessage == WM_CLOSE)
        return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return CWnd::DefWindowProc(nMessage, wParam, lParam);
}
