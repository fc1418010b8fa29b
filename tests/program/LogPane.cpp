// The log pane: folding, heights, the button's text, and which records it shows.
#include <string>
#include <vector>

#include "Harness.h"
#include "res/resource.h"

namespace {

class LogPaneTest : public ProgramTest {
protected:
    CRect WindowRect()
    {
        CRect rect;
        Dlg().GetWindowRect(rect);
        return rect;
    }
    CRect PaneRect()
    {
        CRect rect;
        Dlg().GetDlgItem(IDC_LOG)->GetWindowRect(rect);
        return rect;
    }
    std::string ButtonText()
    {
        CString str;
        Dlg().GetDlgItem(IDC_LOG_BUTTON)->GetWindowText(str);
        return str.str();
    }
    bool PaneVisible() { return Dlg().GetDlgItem(IDC_LOG)->IsWindowVisible(); }
};

TEST_F(LogPaneTest, FoldAndUnfoldChangeOnlyTheHeight)
{
    RunProgram([&] {
        // Folded at the start.
        EXPECT_FALSE(Dlg().m_bShowLog);
        EXPECT_FALSE(PaneVisible());
        EXPECT_EQ(ButtonText(), "Log >>");
        const CRect folded = WindowRect();
        const int nStep = PaneRect().Height() + 7;
        EXPECT_GT(PaneRect().Height(), 0);

        for (int i = 0; i < 3; ++i) {
            Click(IDC_LOG_BUTTON);
            const bool bUnfolded = i % 2 == 0;
            const CRect now = WindowRect();
            EXPECT_EQ(Dlg().m_bShowLog, BOOL(bUnfolded));
            EXPECT_EQ(PaneVisible(), BOOL(bUnfolded));
            EXPECT_EQ(ButtonText(), bUnfolded ? "<< Log" : "Log >>");
            EXPECT_EQ(now.Height(), folded.Height() + (bUnfolded ? nStep : 0)) << i;
            EXPECT_EQ(now.left, folded.left);
            EXPECT_EQ(now.top, folded.top);
            EXPECT_EQ(now.Width(), folded.Width());
        }
    });
}

TEST_F(LogPaneTest, RecordsWhileFoldedAreNeverShown)
{
    RunProgram([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        client.Send("WAY");
        ASSERT_TRUE(
            client.WaitFor([](const std::string& s) { return s.ends_with(Frame("ID_KTQ3 01.00")); }, 2000));
        Click(IDC_SHAKE_YES);
        Pump(50);
        Click(IDC_LOG_BUTTON);
        EXPECT_EQ(PaneText(), "");

        // An empty pane that gets a record holds that record and one LF.
        Click(IDC_SHAKE_NO);
        const std::string first = PaneText();
        EXPECT_EQ(NewPaneLines("", first), std::vector<std::string> { "OUT:SA_1020304C\\r" });
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.find('\n'), first.size() - 1);

        // Folding keeps the text; what comes while folded is missing after unfolding.
        Click(IDC_LOG_BUTTON);
        Click(IDC_SHAKE_YES);
        Click(IDC_LOG_BUTTON);
        EXPECT_EQ(PaneText(), first);
        // The next record stands above the first.
        Click(IDC_SHAKE_NO);
        EXPECT_EQ(NewPaneLines(first, PaneText()), std::vector<std::string> { "OUT:SA_1020304C\\r" });
    });
}

TEST_F(LogPaneTest, KeepAliveRecord)
{
    RunProgram([&] {
        Click(IDC_LOG_BUTTON);
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        const std::string before = PaneText();
        ASSERT_TRUE(client.WaitFor([](const std::string& s) { return s == "DA76\r"; }, 2700));
        EXPECT_EQ(NewPaneLines(before, PaneText()), std::vector<std::string> { "OUT:DA76\\r" });
    });
}

} // namespace
