#include "Resources.h"

namespace {
AFX_RESOURCES g_resources{};
}

void AfxSetResources(const AFX_RESOURCES& resources) { g_resources = resources; }

const char* AfxFindString(UINT nID)
{
    for (int i = 0; i < g_resources.nStrings; ++i)
        if (g_resources.pStrings[i].nID == nID)
            return g_resources.pStrings[i].pszText;
    return nullptr;
}

const AFX_DLGTEMPLATE* AfxFindTemplate(UINT nID)
{
    for (int i = 0; i < g_resources.nTemplates; ++i)
        if (g_resources.pTemplates[i].nID == nID)
            return &g_resources.pTemplates[i];
    return nullptr;
}

const AFX_ICON* AfxFindIcon(UINT nID)
{
    for (int i = 0; i < g_resources.nIcons; ++i)
        if (g_resources.pIcons[i].nID == nID)
            return &g_resources.pIcons[i];
    return nullptr;
}
