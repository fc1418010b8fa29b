// The system menu: its standard entries, what the program appends, the popup, and the defaults
// of the system commands.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "GuiKit.h"
#include "platform/WndImpl.h"

using namespace guitest;

namespace {

constexpr UINT IDM_ABOUT = 0x10;

class CMenuDlg : public CTestDlg {
public:
    CMenuDlg()
        : CTestDlg(IDD_PANEL)
    {
    }
    const AFX_MSGMAP* GetMessageMap() const override
    {
        static const AFX_MSGMAP_ENTRY entries[] = { MapSysCommand<CMenuDlg>(&CMenuDlg::OnSysCommand) };
        static const AFX_MSGMAP map { CTestDlg::GetMessageMap(), entries, 1 };
        return &map;
    }
    void OnSysCommand(UINT nID, LPARAM lParam)
    {
        m_commands.push_back(nID);
        if ((nID & 0xFFF0) != IDM_ABOUT)
            CDialog::OnSysCommand(nID, lParam);
    }
    std::vector<UINT> m_commands;

protected:
    BOOL OnInitDialog() override
    {
        CTestDlg::OnInitDialog();
        if (CMenu* pMenu = GetSystemMenu(FALSE)) {
            pMenu->AppendMenu(MF_SEPARATOR);
            pMenu->AppendMenu(MF_STRING, IDM_ABOUT, "&About Test...");
        }
        return TRUE;
    }
};

std::vector<std::pair<QString, UINT>> Entries(QMenu& menu)
{
    std::vector<std::pair<QString, UINT>> entries;
    for (QAction* a : menu.actions())
        entries.emplace_back(a->isSeparator() ? QStringLiteral("-") : a->text(),
            a->data().isValid() ? UINT(a->data().value<quint64>()) : 0u);
    return entries;
}

class GuiSysMenu : public ::testing::Test {
protected:
    void SetUp() override { UseResources(); }
};

TEST_F(GuiSysMenu, StandardEntriesThenTheProgramsAndCommandsThroughTheMap)
{
    CMenuDlg dlg;
    std::vector<std::pair<QString, UINT>> entries;
    BOOL bIconic = FALSE, bRestored = TRUE;
    Script script;
    script.When([&] { return dlg.IsWindowVisible(); },
        [&] {
            QMenu menu;
            afx_ui::AppendSystemMenu(&menu, &dlg);
            entries = Entries(menu);
            dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUT, 0);
            dlg.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            bIconic = dlg.IsIconic();
            dlg.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            bRestored = !dlg.IsIconic();
            dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        });
    script.Start();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(script.TimedOut());
    const std::vector<std::pair<QString, UINT>> expected = {
        { QStringLiteral("&Restore"), SC_RESTORE },
        { QStringLiteral("&Move"), SC_MOVE },
        { QStringLiteral("Mi&nimize"), SC_MINIMIZE },
        { QStringLiteral("-"), 0u },
        { QStringLiteral("&Close"), SC_CLOSE },
        { QStringLiteral("-"), 0u },
        { QStringLiteral("&About Test..."), IDM_ABOUT },
    };
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(bIconic);
    EXPECT_TRUE(bRestored);
    EXPECT_EQ(dlg.m_commands, (std::vector<UINT> { IDM_ABOUT, SC_MINIMIZE, SC_RESTORE, SC_CLOSE }));
}

// A right click on the background, or in the log pane, pops the menu up; choosing an entry
// sends its command.
TEST_F(GuiSysMenu, RightClickPopsUpTheMenuAndAChoiceSendsTheCommand)
{
    struct Case {
        const char* pszWhere;
        bool bPane;
    };
    for (const Case& c : { Case { "background", false }, Case { "log pane", true } }) {
        CMenuDlg dlg;
        std::vector<std::pair<QString, UINT>> entries;
        Script script;
        script
            .When([&] { return dlg.IsWindowVisible(); },
                [&] {
                    QWidget* pTarget = dlg.GetWidget();
                    QPoint pos(2, 2); // above the first group box's frame: plain background
                    if (c.bPane) {
                        pTarget
                            = static_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_PANE)->GetWidget())->viewport();
                        pos = QPoint(10, 10);
                    }
                    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, pTarget->mapToGlobal(pos));
                    QApplication::sendEvent(pTarget, &event); // runs the popup's loop
                })
            .When([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                [&] {
                    auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    entries = Entries(*pMenu);
                    for (QAction* a : pMenu->actions())
                        if (a->data().isValid() && a->data().value<quint64>() == IDM_ABOUT)
                            pMenu->setActiveAction(a);
                    QTest::keyClick(pMenu, Qt::Key_Return);
                })
            .When([&] { return !dlg.m_commands.empty(); }, [&] { dlg.EndDialog(IDOK); });
        script.Start();
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.pszWhere;
        EXPECT_FALSE(script.TimedOut()) << c.pszWhere;
        EXPECT_EQ(dlg.m_commands, (std::vector<UINT> { IDM_ABOUT })) << c.pszWhere;
        ASSERT_GE(entries.size(), 7u) << c.pszWhere;
        EXPECT_EQ(entries.back(), std::make_pair(QStringLiteral("&About Test..."), IDM_ABOUT)) << c.pszWhere;
        EXPECT_EQ(entries[entries.size() - 3], std::make_pair(QStringLiteral("&Close"), SC_CLOSE))
            << c.pszWhere;
    }
}

} // namespace
