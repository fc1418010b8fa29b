// Radio groups: from one WS_GROUP button to the next; a click notifies, a check from code does not.
#include <QAbstractButton>
#include <QGroupBox>
#include <QTest>
#include <gtest/gtest.h>

#include "GuiKit.h"

using namespace guitest;

namespace {

class GuiRadio : public ::testing::Test {
protected:
    void SetUp() override { UseResources(); }
};

void ClickRadio(CWnd& dlg, int nID)
{
    QWidget* w = dlg.GetDlgItem(nID)->GetWidget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2)); // on the dot
}

// The ids of the checked buttons among the given ones.
std::vector<int> Checked(CWnd& dlg, std::initializer_list<int> ids)
{
    std::vector<int> checked;
    for (int nID : ids)
        if (dlg.IsDlgButtonChecked(nID))
            checked.push_back(nID);
    return checked;
}

TEST_F(GuiRadio, ClicksNotifyAndStayInTheirGroupChecksFromCodeDoNot)
{
    const auto all = { IDC_A_NO, IDC_A_YES, IDC_B_NO, IDC_B_LOW, IDC_B_MID, IDC_B_STRONG };
    CTestDlg dlg(IDD_PANEL);
    std::vector<std::vector<int>> states;
    std::vector<size_t> clickCounts;
    auto record = [&] {
        states.push_back(Checked(dlg, all));
        clickCounts.push_back(dlg.m_clicks.size());
    };
    dlg.m_onInit = [&](CTestDlg& d) {
        d.CheckRadioButton(IDC_A_NO, IDC_A_YES, IDC_A_NO);
        d.CheckRadioButton(IDC_B_NO, IDC_B_STRONG, IDC_B_NO);
    };
    bool bGroupBoxesIntact = false;
    Script script;
    script.When([&] { return dlg.IsWindowVisible(); },
        [&] {
            record(); // 0: as opened
            ClickRadio(dlg, IDC_B_LOW); // 1: clears "No" of its own group only
            record();
            ClickRadio(dlg, IDC_A_YES); // 2
            record();
            ClickRadio(dlg, IDC_A_YES); // 3: again: stays checked, notifies again
            record();
            // The range holds both group boxes; they are left alone.
            dlg.CheckRadioButton(IDC_B_NO, IDC_B_STRONG, IDC_B_MID); // 4: no notification
            record();
            bGroupBoxesIntact = qobject_cast<QGroupBox*>(dlg.GetDlgItem(IDC_GROUP_A)->GetWidget())
                && qobject_cast<QGroupBox*>(dlg.GetDlgItem(IDC_GROUP_B)->GetWidget())
                && dlg.GetDlgItem(IDC_GROUP_B)->GetWidget()->isVisible();
            ClickRadio(dlg, IDC_B_STRONG); // 5: the group is exclusive again
            record();
            dlg.EndDialog(IDOK);
        });
    script.Start();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(script.TimedOut());
    const std::vector<std::vector<int>> expected = {
        { IDC_A_NO, IDC_B_NO },
        { IDC_A_NO, IDC_B_LOW },
        { IDC_A_YES, IDC_B_LOW },
        { IDC_A_YES, IDC_B_LOW },
        { IDC_A_YES, IDC_B_MID },
        { IDC_A_YES, IDC_B_STRONG },
    };
    EXPECT_EQ(states, expected);
    EXPECT_EQ(clickCounts, (std::vector<size_t> { 0, 1, 2, 3, 3, 4 }));
    EXPECT_EQ(dlg.m_clicks, (std::vector<int> { IDC_B_LOW, IDC_A_YES, IDC_A_YES, IDC_B_STRONG }));
    EXPECT_TRUE(bGroupBoxesIntact);
}

// A click's notification comes after the button has checked itself and cleared its group.
TEST_F(GuiRadio, NotificationSeesTheNewState)
{
    class CProbeDlg : public CTestDlg {
    public:
        const AFX_MSGMAP* GetMessageMap() const override
        {
            static const AFX_MSGMAP_ENTRY entries[]
                = { MapBnClicked<CProbeDlg>(IDC_B_MID, &CProbeDlg::OnMid) };
            static const AFX_MSGMAP map { CDialog::GetThisMessageMap(), entries, 1 };
            return &map;
        }
        void OnMid()
        {
            m_nMidChecked = IsDlgButtonChecked(IDC_B_MID);
            m_nNoChecked = IsDlgButtonChecked(IDC_B_NO);
        }
        UINT m_nMidChecked = 9;
        UINT m_nNoChecked = 9;
    } dlg;
    dlg.m_onInit = [](CTestDlg& d) { d.CheckRadioButton(IDC_B_NO, IDC_B_STRONG, IDC_B_NO); };
    Script script;
    script.When([&] { return dlg.IsWindowVisible(); },
        [&] {
            ClickRadio(dlg, IDC_B_MID);
            dlg.EndDialog(IDOK);
        });
    script.Start();
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nMidChecked, 1u);
    EXPECT_EQ(dlg.m_nNoChecked, 0u);
}

} // namespace
