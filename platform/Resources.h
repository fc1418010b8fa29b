// Resources as data: the program hands its string table, dialog templates and icons to the platform
// once, before start-up. The platform never includes a file of the program.
#pragma once

#include "Types.h"

struct AFX_STRING_ENTRY {
    UINT nID;
    const char* pszText;
};

// One control of a dialog template, as a resource script lists it.
struct AFX_DLGITEM {
    const char* pszClass;  // "BUTTON", "STATIC" or "RICHEDIT"
    int nID;               // -1 for none
    DWORD dwStyle;         // WS_CHILD | WS_VISIBLE | the class's own styles
    int x, y, cx, cy;      // dialog units
    const char* pszText;   // for SS_ICON statics: the icon id as "#128"
};

struct AFX_DLGTEMPLATE {
    UINT nID;
    DWORD dwStyle;
    DWORD dwExStyle;
    int x, y, cx, cy;  // dialog units
    const char* pszFont;
    int nPointSize;
    const char* pszCaption;
    const AFX_DLGITEM* pItems;
    int nItems;
};

// An icon group: XPM images, the largest first.
struct AFX_ICON {
    UINT nID;
    const char* const* const* ppImages;
    int nImages;
};

struct AFX_RESOURCES {
    const AFX_STRING_ENTRY* pStrings;
    int nStrings;
    const AFX_DLGTEMPLATE* pTemplates;
    int nTemplates;
    const AFX_ICON* pIcons;
    int nIcons;
};

void AfxSetResources(const AFX_RESOURCES& resources);
const char* AfxFindString(UINT nID);  // nullptr when absent
const AFX_DLGTEMPLATE* AfxFindTemplate(UINT nID);
const AFX_ICON* AfxFindIcon(UINT nID);
