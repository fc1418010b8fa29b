// The main dialog: its opening state, the system menu and About box, its end codes, the probe and
// keep-alive messages, and the minimised icon.
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <string>

#include "Harness.h"
#include "res/resource.h"

namespace {

class MainDialogTest : public ProgramTest { };

TEST_F(MainDialogTest, OpensQuietlyWithTitleAndAllNo)
{
    RunProgram([&] {
        CString strTitle;
        Dlg().GetWindowText(strTitle);
        EXPECT_EQ(strTitle.str(), "Vurla Cover Simulation");
        for (int nID : { IDC_SHAKE_NO, IDC_STROKE_NO, IDC_PRESS_NO })
            EXPECT_EQ(Dlg().IsDlgButtonChecked(nID), 1u) << nID;
        EXPECT_FALSE(Dlg().m_bShowLog);
        EXPECT_FALSE(Dlg().m_bIdentified);
        EXPECT_FALSE(Dlg().m_bInternalLog);
        EXPECT_FALSE(Dlg().m_bUnlockArmed);
        EXPECT_EQ(Dlg().m_pApp, &theApp);
        EXPECT_EQ(theApp.m_pMainWnd, theApp.m_pDlg);
        EXPECT_EQ(PaneText(), "");
        EXPECT_EQ(theApp.m_nTimerID, 0u);
        EXPECT_EQ(Dlg().GetIcon(TRUE), Dlg().m_hIcon);
        EXPECT_EQ(Dlg().GetIcon(FALSE), Dlg().m_hIcon);
        EXPECT_NE(Dlg().m_hIcon, nullptr);
        EXPECT_TRUE(watcher.boxes.empty());
    });
}

TEST_F(MainDialogTest, SystemMenuEndsWithTheAboutEntry)
{
    RunProgram([&] {
        CMenu* pMenu = Dlg().GetSystemMenu(FALSE);
        ASSERT_NE(pMenu, nullptr);
        const int n = pMenu->GetMenuItemCount();
        ASSERT_GE(n, 2);
        EXPECT_EQ(pMenu->Items()[n - 2].nFlags & MF_SEPARATOR, MF_SEPARATOR);
        EXPECT_EQ(pMenu->GetMenuItemID(n - 1), IDM_ABOUTBOX);
        EXPECT_EQ(pMenu->GetMenuString(n - 1).str(), "&About VurlaSim...");
    });
}

TEST_F(MainDialogTest, AboutBoxWhileKeepAlivesGoOn)
{
    std::string duringAbout;
    int nAbout = 0;
    RunProgram([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        Click(IDC_SHAKE_YES);
        client.WaitForBytes(Frame("SA_112030").size(), 2000);
        client.Take();
        watcher.SetHandler([&](QWidget* pWidget) {
            if (pWidget->windowTitle() != "About VurlaSim")
                return false;
            ++nAbout;
            bool bText = false;
            for (QLabel* pLabel : pWidget->findChildren<QLabel*>())
                bText = bText || pLabel->text() == "VurlaSim Version 0.5";
            EXPECT_TRUE(bText);
            if (nAbout == 1) {
                // The main dialog still answers the trigger: keep-alives go on.
                client.WaitFor([](const std::string& s) { return s.ends_with("DA76\r"); }, 2700);
                duringAbout = client.Take();
                EXPECT_EQ(theApp.IsAnotherInstanceRunning(), 1);
            }
            EXPECT_TRUE(ClickButton(pWidget, "OK"));
            return true;
        });
        // The About entry, and every command id of its group of 16.
        Dlg().SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        Dlg().SendMessage(WM_SYSCOMMAND, 0x1F, 0);
        EXPECT_EQ(nAbout, 2);
        // Nothing of the main dialog changed.
        EXPECT_EQ(Dlg().m_nShake, 1);
        EXPECT_FALSE(Dlg().m_bShowLog);
    });
    EXPECT_EQ(duringAbout, "DA76\r");
}

TEST_F(MainDialogTest, ProbeAndKeepAliveMessages)
{
    RunProgram([&] {
        EXPECT_EQ(Dlg().SendMessage(WM_USER), 1);
        // The program's own window answers its own probe.
        EXPECT_EQ(theApp.IsAnotherInstanceRunning(), 1);
        EXPECT_EQ(Dlg().SendMessage(WM_QUERYDRAGICON), LRESULT(Dlg().m_hIcon));

        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        // The trigger and a stray WM_TIMER each send one keep-alive and answer 1.
        for (UINT nMessage : { WM_KEEPALIVE, WM_TIMER, DM_SETDEFID }) {
            EXPECT_EQ(Dlg().SendMessage(nMessage), 1) << nMessage;
            EXPECT_TRUE(client.WaitFor([](const std::string& s) { return s == "DA76\r"; }, 1000));
            client.Take();
        }
    });
}

TEST(MinimisedIcon, CentredWithTruncatingDivision)
{
    const POINT pt = IconOrigin(100, 20, 32, 32);
    EXPECT_EQ(pt.x, 34);
    EXPECT_EQ(pt.y, -5);
    const POINT pt2 = IconOrigin(33, 33, 32, 32);
    EXPECT_EQ(pt2.x, 1);
    EXPECT_EQ(pt2.y, 1);
}

TEST(MinimisedIcon, SystemIconSize)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
}

// ---- End codes

struct EndCase {
    const char* name;
    std::function<void(ProgramTest&)> end;
    INT_PTR code;
};

class EndCodeTest : public ProgramTest, public testing::WithParamInterface<EndCase> {
public:
    void ClickClose() { Click(IDOK); }
};

TEST_P(EndCodeTest, EndsWithItsCode)
{
    const EndCase& c = GetParam();
    const INT_PTR code = RunDialogForEndCode([&] { c.end(*this); });
    EXPECT_EQ(code, c.code);
}

QWidget* MainWidget()
{
    return theApp.m_pDlg->GetWidget();
}

INSTANTIATE_TEST_SUITE_P(Routes, EndCodeTest,
    testing::Values(
        EndCase { "CloseButton", [](ProgramTest& t) { static_cast<EndCodeTest&>(t).ClickClose(); }, IDOK },
        EndCase { "Enter", [](ProgramTest&) { QTest::keyClick(MainWidget(), Qt::Key_Return); }, IDOK },
        EndCase { "Escape", [](ProgramTest&) { QTest::keyClick(MainWidget(), Qt::Key_Escape); }, IDCANCEL },
        EndCase { "CloseBox", [](ProgramTest&) { MainWidget()->close(); }, IDCANCEL },
        EndCase { "SysCommandClose",
            [](ProgramTest&) { theApp.m_pDlg->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL }),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

} // namespace
