#include "GuiKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <QTimer>

#include "platform/WndImpl.h"

namespace guitest {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;

const AFX_DLGITEM kPanelItems[] = {
    { "BUTTON", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 88, 46, 14, "Close" },
    { "BUTTON", IDC_GROUP_A, kGroupBox, 0, 1, 146, 24, "Shaking" },
    { "BUTTON", IDC_A_NO, kRadio | WS_GROUP, 9, 11, 25, 10, "No" },
    { "BUTTON", IDC_A_YES, kRadio, 101, 11, 28, 10, "Yes" },
    { "BUTTON", IDC_GROUP_B, kGroupBox, 0, 29, 146, 24, "Stroke" },
    { "BUTTON", IDC_B_NO, kRadio | WS_GROUP, 9, 39, 25, 10, "No" },
    { "BUTTON", IDC_B_LOW, kRadio, 37, 39, 29, 10, "Low" },
    { "BUTTON", IDC_B_MID, kRadio, 70, 39, 27, 10, "Mid" },
    { "BUTTON", IDC_B_STRONG, kRadio, 101, 39, 37, 10, "Strong" },
    { "BUTTON", IDC_SEND, kChild | WS_TABSTOP, 2, 88, 46, 14, "Send" },
    { "RICHEDIT", IDC_PANE,
        kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL
            | ES_READONLY,
        0, 106, 146, 113, "" },
};

const AFX_DLGITEM kSmallItems[] = {
    { "BUTTON", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 2, 16, 8, "OK" },
};

const AFX_DLGITEM kPopupItems[] = {
    { "STATIC", -1, kChild | SS_ICON, 11, 17, 20, 20, "#128" },
    { "STATIC", -1, kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP, 40, 10, 119, 8, "Popup & friends" },
    { "BUTTON", IDOK, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 178, 7, 50, 14, "OK" },
};

const AFX_DLGTEMPLATE kTemplates[] = {
    { IDD_PANEL, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT,
        WS_EX_APPWINDOW, 0, 0, 146, 223, "MS Sans Serif", 8, "Panel", kPanelItems,
        int(std::size(kPanelItems)) },
    { IDD_SMALL, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 40, 20,
        "MS Sans Serif", 8, "Small", kSmallItems, int(std::size(kSmallItems)) },
    { IDD_POPUP, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 235, 55,
        "MS Sans Serif", 8, "Popup", kPopupItems, int(std::size(kPopupItems)) },
};

const AFX_STRING_ENTRY kStrings[] = {
    { IDS_GREETING, "Hello from the string table" },
};

// 32 x 32, two colours: rows 0-4 red, rows 5-31 blue.
std::vector<std::string> IconRows()
{
    std::vector<std::string> rows { "32 32 2 1", "r c #FF0000", "b c #0000FF" };
    for (int y = 0; y < 32; ++y)
        rows.push_back(std::string(32, y < 5 ? 'r' : 'b'));
    return rows;
}

const char* const* IconXpm()
{
    static const std::vector<std::string> rows = IconRows();
    static std::vector<const char*> ptrs = [] {
        std::vector<const char*> v;
        for (const auto& r : rows)
            v.push_back(r.c_str());
        return v;
    }();
    return ptrs.data();
}

} // namespace

void UseResources()
{
    static const char* const* images[1];
    images[0] = IconXpm();
    static const AFX_ICON icons[] = { { IDI_TEST, images, 1 } };
    static const AFX_RESOURCES res { kStrings, int(std::size(kStrings)), kTemplates,
        int(std::size(kTemplates)), icons, int(std::size(icons)) };
    AfxSetResources(res);
    // Our own loops decide when a window's end ends anything.
    qApp->setQuitOnLastWindowClosed(false);
}

const AFX_DLGTEMPLATE& Template(UINT nID)
{
    for (const auto& t : kTemplates)
        if (t.nID == nID)
            return t;
    return kTemplates[0];
}

QMessageBox* ActiveBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

void Confirm(QMessageBox* pBox)
{
    QAbstractButton* pOk = pBox->button(QMessageBox::Ok);
    QTest::mouseClick(pOk, Qt::LeftButton);
}

const AFX_MSGMAP* CTestDlg::GetMessageMap() const
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        MapPaint<CTestDlg>(&CTestDlg::OnPaint),
        MapBnClicked<CTestDlg>(IDC_A_NO, &CTestDlg::OnClicked<IDC_A_NO>),
        MapBnClicked<CTestDlg>(IDC_A_YES, &CTestDlg::OnClicked<IDC_A_YES>),
        MapBnClicked<CTestDlg>(IDC_B_NO, &CTestDlg::OnClicked<IDC_B_NO>),
        MapBnClicked<CTestDlg>(IDC_B_LOW, &CTestDlg::OnClicked<IDC_B_LOW>),
        MapBnClicked<CTestDlg>(IDC_B_MID, &CTestDlg::OnClicked<IDC_B_MID>),
        MapBnClicked<CTestDlg>(IDC_B_STRONG, &CTestDlg::OnClicked<IDC_B_STRONG>),
        MapBnClicked<CTestDlg>(IDC_SEND, &CTestDlg::OnClicked<IDC_SEND>),
    };
    static const AFX_MSGMAP map { CDialog::GetThisMessageMap(), entries, int(std::size(entries)) };
    return &map;
}

BOOL CTestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ++m_nInitCalls;
    m_bVisibleAtInit = IsWindowVisible();
    if (m_onInit)
        m_onInit(*this);
    return TRUE;
}

void CTestDlg::OnPaint()
{
    if (m_onPaint)
        m_onPaint(*this);
    else
        CDialog::OnPaint();
}

Script& Script::When(std::function<bool()> condition, std::function<void()> action)
{
    m_steps.push_back(Step { std::move(condition), std::move(action) });
    return *this;
}

Script& Script::Then(std::function<void()> action)
{
    return When([] { return true; }, std::move(action));
}

void Script::Start(int nDeadlineMs)
{
    m_nDeadline = QDateTime::currentMSecsSinceEpoch() + nDeadlineMs;
    QTimer::singleShot(0, &m_context, [this] { Tick(); });
}

void Script::Tick()
{
    if (Done())
        return;
    // The next poll is due before the step runs: the step may open a modal loop.
    QTimer::singleShot(5, &m_context, [this] { Tick(); });
    if (QDateTime::currentMSecsSinceEpoch() > m_nDeadline) {
        m_bTimedOut = true;
        if (QWidget* pPopup = QApplication::activePopupWidget())
            pPopup->close();
        else if (QMessageBox* pBox = ActiveBox())
            pBox->done(0);
        else if (QWidget* w = QApplication::activeModalWidget())
            if (CWnd* pWnd = afx_ui::WndFromWidget(w))
                static_cast<CDialog*>(pWnd)->EndDialog(-2);
        return;
    }
    Step& step = m_steps[m_nNext];
    if (!step.condition())
        return;
    ++m_nNext;
    step.action();
}

} // namespace guitest
