// The two dialog templates, positions in dialog units, controls in tab and Z order.
#include "res/Resources.h"
#include "res/resource.h"

#include <iterator>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

constexpr AFX_DLGITEM kSimulatorItems[] = {
    { "BUTTON", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 88, 46, 14, "Close" },
    { "BUTTON", IDC_SHAKE_GROUP, kChild | BS_GROUPBOX, 0, 1, 146, 24, "Shaking" },
    { "BUTTON", IDC_SHAKE_NO, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 9, 11, 25, 10, "No" },
    { "BUTTON", IDC_SHAKE_YES, kChild | BS_AUTORADIOBUTTON, 101, 11, 28, 10, "Yes" },
    { "BUTTON", IDC_STROKE_GROUP, kChild | BS_GROUPBOX, 0, 29, 146, 24, "Stroke" },
    { "BUTTON", IDC_STROKE_NO, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 9, 39, 25, 10, "No" },
    { "BUTTON", IDC_STROKE_LOW, kChild | BS_AUTORADIOBUTTON, 37, 39, 29, 10, "Low" },
    { "BUTTON", IDC_STROKE_MID, kChild | BS_AUTORADIOBUTTON, 70, 39, 27, 10, "Mid" },
    { "BUTTON", IDC_STROKE_STRONG, kChild | BS_AUTORADIOBUTTON, 101, 39, 37, 10, "Strong" },
    { "BUTTON", IDC_PRESS_GROUP, kChild | BS_GROUPBOX, 0, 57, 146, 24, "Press" },
    { "BUTTON", IDC_PRESS_NO, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 9, 67, 25, 10, "No" },
    { "BUTTON", IDC_PRESS_LOW, kChild | BS_AUTORADIOBUTTON, 37, 67, 29, 10, "Low" },
    { "BUTTON", IDC_PRESS_MID, kChild | BS_AUTORADIOBUTTON, 70, 67, 27, 10, "Mid" },
    { "BUTTON", IDC_PRESS_STRONG, kChild | BS_AUTORADIOBUTTON, 101, 67, 37, 10, "Strong" },
    { "BUTTON", IDC_SEND_STATUS, kChild | BS_PUSHBUTTON | WS_TABSTOP, 2, 88, 46, 14, "Send Status" },
    { "BUTTON", IDC_LOG_BUTTON, kChild | BS_PUSHBUTTON | WS_TABSTOP, 98, 88, 46, 14, "Log >>" },
    { "RICHEDIT", IDC_LOG,
        kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL
            | ES_READONLY,
        0, 106, 146, 113, "" },
};

constexpr AFX_DLGITEM kAboutItems[] = {
    { "STATIC", -1, kChild | SS_ICON, 11, 17, 20, 20, "#128" },
    { "STATIC", -1, kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP, 40, 10, 119, 8, "VurlaSim Version 0.5" },
    { "BUTTON", IDOK, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 178, 7, 50, 14, "OK" },
};

constexpr AFX_DLGTEMPLATE kTemplates[] = {
    { IDD_SIMULATOR_DIALOG, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT,
        WS_EX_APPWINDOW, 0, 0, 146, 223, "MS Sans Serif", 8, "IDS_TITLE", kSimulatorItems,
        int(std::size(kSimulatorItems)) },
    { IDD_ABOUTBOX, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 235, 55,
        "MS Sans Serif", 8, "About VurlaSim", kAboutItems, int(std::size(kAboutItems)) },
};

} // namespace

std::span<const AFX_DLGTEMPLATE> KestroTemplates()
{
    return kTemplates;
}
