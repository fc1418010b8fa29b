#include "CmdTarget.h"

const CRuntimeClass CObject::classCObject{"CObject", nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP map{nullptr, nullptr, 0};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::DispatchMessage(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pBaseMap) {
        for (int i = 0; i < pMap->nEntries; ++i) {
            const AFX_MSGMAP_ENTRY& e = pMap->lpEntries[i];
            if (e.nMessage != nMessage)
                continue;
            if (nMessage == WM_COMMAND && (e.nCode != HIWORD(wParam) || e.nID != LOWORD(wParam)))
                continue;
            *pResult = e.pfnThunk(this, nMessage, wParam, lParam, e.storage);
            return TRUE;
        }
    }
    return FALSE;
}
