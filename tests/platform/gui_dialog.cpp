// Dialogs from templates: opening, geometry, keys, the close box and the end of the modal run.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "GuiKit.h"
#include "platform/WndImpl.h"

using namespace guitest;

namespace {

class GuiDialog : public ::testing::Test {
protected:
    void SetUp() override { UseResources(); }
};

TEST_F(GuiDialog, OpensWithInitBeforeShowAndDestroysItsWindowAfter)
{
    CTestDlg dlg(IDD_PANEL);
    QPointer<QWidget> window;
    QWidget* pFocus = nullptr;
    QWidget* pCloseButton = nullptr;
    CString strTitle;
    dlg.m_onInit = [&](CTestDlg& d) {
        window = d.GetWidget();
        d.SetWindowText("Renamed");
    };
    Script script;
    script.When([&] { return dlg.IsWindowVisible(); },
        [&] {
            pFocus = dlg.GetWidget()->focusWidget();
            pCloseButton = dlg.GetDlgItem(IDOK)->GetWidget();
            dlg.GetWindowText(strTitle);
            EXPECT_EQ(dlg.GetOwner(), nullptr);
            EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
            dlg.EndDialog(IDCLOSE);
        });
    script.Start();
    EXPECT_EQ(dlg.DoModal(), IDCLOSE);
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(dlg.m_nInitCalls, 1);
    EXPECT_FALSE(dlg.m_bVisibleAtInit);
    EXPECT_EQ(pFocus, pCloseButton); // the first tab stop
    EXPECT_STREQ(strTitle, "Renamed");
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(IDOK), nullptr);

    CTestDlg missing(999);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(GuiDialog, ChildrenSitAtDialogUnitsOfTheTemplateFont)
{
    const afx_ui::BaseUnits bu = afx_ui::DialogBaseUnits(Template(IDD_SMALL));
    EXPECT_GE(bu.cx, 4);
    EXPECT_LE(bu.cx, 10);
    EXPECT_GE(bu.cy, 10);
    EXPECT_LE(bu.cy, 20);

    CTestDlg dlg(IDD_SMALL);
    CRect client, button, frame;
    QRect buttonGeometry;
    dlg.m_onInit = [&](CTestDlg& d) {
        d.GetClientRect(&client);
        buttonGeometry = d.GetDlgItem(IDOK)->GetWidget()->geometry();
        d.EndDialog(IDOK); // ends before the window is ever shown
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // 40 x 20 units; the button at 4, 2 with 16 x 8.
    EXPECT_EQ(client.Width(), (40 * bu.cx + 2) / 4);
    EXPECT_EQ(client.Height(), (20 * bu.cy + 4) / 8);
    EXPECT_EQ(buttonGeometry, QRect(bu.cx, (2 * bu.cy + 4) / 8, 4 * bu.cx, bu.cy));
}

// Each way out of the dialog and the code it ends with.
TEST_F(GuiDialog, CloseBoxEscEnterAndButtonsEndWithTheirCodes)
{
    struct Case {
        const char* pszName;
        std::function<void(CTestDlg&)> act;
        INT_PTR expected;
    };
    const Case cases[] = {
        { "close box", [](CTestDlg& d) { d.GetWidget()->windowHandle()->close(); }, IDCANCEL },
        { "Esc", [](CTestDlg& d) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
            IDCANCEL },
        { "Enter", [](CTestDlg& d) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, IDOK },
        { "Enter on the dialog",
            [](CTestDlg& d) {
                d.GetWidget()->setFocus();
                QTest::keyClick(d.GetWidget(), Qt::Key_Return);
            },
            IDOK },
        { "click on Close",
            [](CTestDlg& d) { QTest::mouseClick(d.GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton); }, IDOK },
        { "system command", [](CTestDlg& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL },
    };
    for (const Case& c : cases) {
        CTestDlg dlg(IDD_PANEL);
        Script script;
        script.When(
            [&] { return dlg.IsWindowVisible() && QApplication::focusWidget(); }, [&] { c.act(dlg); });
        script.Start();
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.pszName;
        EXPECT_FALSE(script.TimedOut()) << c.pszName;
        EXPECT_TRUE(dlg.m_clicks.empty()) << c.pszName;
    }
}

// The end of a dialog waits for a message box above it and takes the last code given.
TEST_F(GuiDialog, EndDialogUnderAMessageBoxEndsOnceTheBoxIsClosed)
{
    CTestDlg dlg(IDD_PANEL);
    std::vector<std::string> events;
    Script script;
    script
        .When([&] { return dlg.IsWindowVisible(); },
            [&] {
                AfxMessageBox("Connection Lost");
                events.push_back("box returned");
            })
        .When([] { return ActiveBox() != nullptr; },
            [&] {
                dlg.EndDialog(IDCLOSE);
                dlg.EndDialog(7);
            })
        .When([] { return true; },
            [&] {
                // The dialog is still there, and so is the box.
                EXPECT_TRUE(dlg.IsWindowVisible());
                ASSERT_NE(ActiveBox(), nullptr);
                events.push_back("confirm");
                Confirm(ActiveBox());
            });
    script.Start();
    EXPECT_EQ(dlg.DoModal(), 7);
    events.push_back("DoModal returned");
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(events, (std::vector<std::string> { "confirm", "box returned", "DoModal returned" }));
}

// A nested dialog above: the outer one ends only after the inner one has closed.
TEST_F(GuiDialog, EndDialogUnderAnotherDialogWaitsForIt)
{
    CTestDlg outer(IDD_PANEL);
    CTestDlg inner(IDD_POPUP);
    INT_PTR nInner = 0;
    QWidget* pInnerParent = nullptr;
    Script script;
    script.When([&] { return outer.IsWindowVisible(); }, [&] { nInner = inner.DoModal(); })
        .When([&] { return inner.IsWindowVisible(); },
            [&] {
                pInnerParent = inner.GetWidget()->parentWidget();
                outer.EndDialog(IDCLOSE);
            })
        .When([] { return true; },
            [&] {
                EXPECT_TRUE(outer.IsWindowVisible());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
    script.Start();
    EXPECT_EQ(outer.DoModal(), IDCLOSE);
    EXPECT_EQ(nInner, IDCANCEL);
    EXPECT_EQ(pInnerParent, nullptr); // no main window: no owner
    EXPECT_FALSE(script.TimedOut());
}

TEST_F(GuiDialog, WindowRectRoundTripsThroughSetWindowPos)
{
    CTestDlg dlg(IDD_PANEL);
    CRect before, after, pane, shrunk, grown, paneClient;
    dlg.m_onInit = [&](CTestDlg& d) {
        // As the log pane folds: the pane's height plus 7 off the window, top-left kept.
        d.GetDlgItem(IDC_PANE)->GetWindowRect(&pane);
        d.GetWindowRect(&before);
        const int nDelta = pane.Height() + 7;
        d.SetWindowPos(d.GetOwner(), before.left, before.top, before.Width(), before.Height() - nDelta,
            SWP_FRAMECHANGED);
        d.GetWindowRect(&shrunk);
    };
    Script script;
    script.When([&] { return dlg.IsWindowVisible(); },
        [&] {
            CRect now;
            dlg.GetWindowRect(&now);
            const CRect target(
                now.left + 10, now.top + 20, now.left + 10 + now.Width(), now.top + 20 + now.Height() + 50);
            dlg.SetWindowPos(
                nullptr, target.left, target.top, target.Width(), target.Height(), SWP_FRAMECHANGED);
            dlg.GetWindowRect(&after);
            EXPECT_EQ(after.left, target.left);
            EXPECT_EQ(after.top, target.top);
            EXPECT_EQ(after.Width(), target.Width());
            EXPECT_EQ(after.Height(), target.Height());
            // A child's rectangle is its widget's, in screen coordinates.
            CWnd* pPane = dlg.GetDlgItem(IDC_PANE);
            pPane->GetWindowRect(&pane);
            const QPoint topLeft = pPane->GetWidget()->mapToGlobal(QPoint(0, 0));
            EXPECT_EQ(pane.left, topLeft.x());
            EXPECT_EQ(pane.top, topLeft.y());
            pPane->GetClientRect(&paneClient);
            dlg.EndDialog(IDOK);
        });
    script.Start();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(script.TimedOut());
    EXPECT_EQ(shrunk.left, before.left);
    EXPECT_EQ(shrunk.top, before.top);
    EXPECT_EQ(shrunk.Width(), before.Width());
    EXPECT_EQ(shrunk.Height(), before.Height() - pane.Height() - 7);
    EXPECT_EQ(paneClient.left, 0);
    EXPECT_EQ(paneClient.Width(), pane.Width());
}

TEST_F(GuiDialog, ShowWindowHidesAndShowsAChild)
{
    CTestDlg dlg(IDD_PANEL);
    BOOL bWasVisible = FALSE, bHidden = TRUE, bShown = FALSE;
    Script script;
    script.When([&] { return dlg.IsWindowVisible(); },
        [&] {
            CWnd* pPane = dlg.GetDlgItem(IDC_PANE);
            bWasVisible = pPane->ShowWindow(SW_HIDE);
            bHidden = pPane->IsWindowVisible();
            pPane->ShowWindow(SW_SHOWNORMAL);
            bShown = pPane->IsWindowVisible();
            dlg.EndDialog(IDOK);
        });
    script.Start();
    dlg.DoModal();
    EXPECT_TRUE(bWasVisible);
    EXPECT_FALSE(bHidden);
    EXPECT_TRUE(bShown);
}

} // namespace
