// The dialog by keyboard alone: the arrow keys in the sensor groups, Tab, and the window menu by
// Shift+F10 or the Menu key.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "Harness.h"
#include "res/resource.h"

namespace {

struct ArrowCase {
    int nFocused; // clicked first, so that it has the focus
    Qt::Key key;
    int nChecked; // the button reached: focused and checked
    const char* pszReport; // what goes on the wire, before checksum and CR
};

const ArrowCase kArrowCases[] = {
    // Shaking: two buttons, so each step is a wrap one way or the other.
    { IDC_SHAKE_NO, Qt::Key_Down, IDC_SHAKE_YES, "SA_112030" },
    { IDC_SHAKE_NO, Qt::Key_Right, IDC_SHAKE_YES, "SA_112030" },
    { IDC_SHAKE_YES, Qt::Key_Down, IDC_SHAKE_NO, "SA_102030" },
    { IDC_SHAKE_YES, Qt::Key_Right, IDC_SHAKE_NO, "SA_102030" },
    { IDC_SHAKE_NO, Qt::Key_Up, IDC_SHAKE_YES, "SA_112030" },
    { IDC_SHAKE_NO, Qt::Key_Left, IDC_SHAKE_YES, "SA_112030" },
    { IDC_SHAKE_YES, Qt::Key_Up, IDC_SHAKE_NO, "SA_102030" },
    { IDC_SHAKE_YES, Qt::Key_Left, IDC_SHAKE_NO, "SA_102030" },
    // Stroke: its "Strong" button (1007) follows the group boxes' ids, but comes after "Mid".
    { IDC_STROKE_NO, Qt::Key_Down, IDC_STROKE_LOW, "SA_102130" },
    { IDC_STROKE_LOW, Qt::Key_Right, IDC_STROKE_MID, "SA_102230" },
    { IDC_STROKE_MID, Qt::Key_Down, IDC_STROKE_STRONG, "SA_102330" },
    { IDC_STROKE_STRONG, Qt::Key_Down, IDC_STROKE_NO, "SA_102030" },
    { IDC_STROKE_STRONG, Qt::Key_Right, IDC_STROKE_NO, "SA_102030" },
    { IDC_STROKE_NO, Qt::Key_Up, IDC_STROKE_STRONG, "SA_102330" },
    { IDC_STROKE_NO, Qt::Key_Left, IDC_STROKE_STRONG, "SA_102330" },
    { IDC_STROKE_STRONG, Qt::Key_Up, IDC_STROKE_MID, "SA_102230" },
    { IDC_STROKE_MID, Qt::Key_Left, IDC_STROKE_LOW, "SA_102130" },
    { IDC_STROKE_LOW, Qt::Key_Up, IDC_STROKE_NO, "SA_102030" },
    // Press.
    { IDC_PRESS_NO, Qt::Key_Right, IDC_PRESS_LOW, "SA_102031" },
    { IDC_PRESS_LOW, Qt::Key_Down, IDC_PRESS_MID, "SA_102032" },
    { IDC_PRESS_MID, Qt::Key_Right, IDC_PRESS_STRONG, "SA_102033" },
    { IDC_PRESS_STRONG, Qt::Key_Right, IDC_PRESS_NO, "SA_102030" },
    { IDC_PRESS_STRONG, Qt::Key_Down, IDC_PRESS_NO, "SA_102030" },
    { IDC_PRESS_NO, Qt::Key_Left, IDC_PRESS_STRONG, "SA_102033" },
    { IDC_PRESS_NO, Qt::Key_Up, IDC_PRESS_STRONG, "SA_102033" },
    { IDC_PRESS_STRONG, Qt::Key_Left, IDC_PRESS_MID, "SA_102032" },
    { IDC_PRESS_MID, Qt::Key_Up, IDC_PRESS_LOW, "SA_102031" },
    { IDC_PRESS_LOW, Qt::Key_Left, IDC_PRESS_NO, "SA_102030" },
};

// The group of a radio button, by its buttons' ids.
std::vector<int> GroupOf(int nID)
{
    for (const auto& group : { std::vector<int>(std::begin(kShakeButtons), std::end(kShakeButtons)),
             std::vector<int>(std::begin(kStrokeButtons), std::end(kStrokeButtons)),
             std::vector<int>(std::begin(kPressButtons), std::end(kPressButtons)) })
        if (std::find(group.begin(), group.end(), nID) != group.end())
            return group;
    return {};
}

class KeyboardOperatorTest : public ProgramTest {
protected:
    // The keys go to the active window.
    void WaitActive() { ASSERT_TRUE(QTest::qWaitForWindowActive(Dlg().GetWidget())); }
    // Presses key on whatever has the focus, as the keyboard does.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        QTest::keyClick(pFocus, key, modifiers);
    }
};

TEST_F(KeyboardOperatorTest, ArrowKeysMoveRoundTheGroupAndReportAsAClickDoes)
{
    RunProgram([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        for (const ArrowCase& c : kArrowCases) {
            SCOPED_TRACE(testing::Message() << c.nFocused << " key " << std::hex << c.key);
            Click(c.nFocused);
            ASSERT_TRUE(client.WaitFor([](const std::string& s) { return s.ends_with("\r"); }, 2000));
            client.Take();
            ASSERT_EQ(QApplication::focusWidget(), Control(c.nFocused));

            Press(c.key);
            EXPECT_EQ(QApplication::focusWidget(), Control(c.nChecked));
            for (int nID : GroupOf(c.nFocused))
                EXPECT_EQ(Dlg().IsDlgButtonChecked(nID), UINT(nID == c.nChecked)) << nID;
            const std::string expected = Frame(c.pszReport);
            client.WaitForBytes(expected.size(), 2000);
            Pump(30);
            EXPECT_EQ(client.Take(), expected);

            // Back to all No from the program, which is no click: nothing goes out.
            Dlg().ClearSensors();
            Dlg().UpdateSensorButtons();
            Pump(20);
            EXPECT_EQ(client.Take(), "");
        }

        // A button that the program unchecked under the focus moves on all the same, and the move
        // reports; keys with a modifier leave the group alone.
        Click(IDC_STROKE_MID);
        ASSERT_TRUE(client.WaitFor([](const std::string& s) { return s.ends_with("\r"); }, 2000));
        client.Take();
        Dlg().ClearSensors();
        Dlg().UpdateSensorButtons();
        Press(Qt::Key_Down, Qt::ShiftModifier);
        Press(Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), Control(IDC_STROKE_MID));
        Press(Qt::Key_Down);
        EXPECT_EQ(Dlg().IsDlgButtonChecked(IDC_STROKE_STRONG), 1u);
        EXPECT_TRUE(client.WaitFor([](const std::string& s) { return s == Frame("SA_102330"); }, 2000))
            << client.Received();
        client.Take();

        // A move onto the button already checked only moves the focus: no level changed, so
        // nothing goes out. The next move onto an unchecked one reports again.
        Click(IDC_STROKE_LOW);
        ASSERT_TRUE(client.WaitFor([](const std::string& s) { return s == Frame("SA_102130"); }, 2000));
        client.Take();
        Dlg().ClearSensors();
        Dlg().UpdateSensorButtons();
        Press(Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), Control(IDC_STROKE_NO));
        EXPECT_EQ(Dlg().IsDlgButtonChecked(IDC_STROKE_NO), 1u);
        Pump(100);
        EXPECT_EQ(client.Take(), "");
        Press(Qt::Key_Down);
        EXPECT_EQ(Dlg().IsDlgButtonChecked(IDC_STROKE_LOW), 1u);
        EXPECT_TRUE(client.WaitFor([](const std::string& s) { return s == Frame("SA_102130"); }, 2000))
            << client.Received();
    });
}

TEST_F(KeyboardOperatorTest, TabPassesTheRadioButtonsByAndReachesTheShownPane)
{
    RunProgram([&] {
        WaitActive();
        ASSERT_EQ(QApplication::focusWidget(), Control(IDOK));
        std::vector<QWidget*> stops;
        for (int i = 0; i < 3; ++i) {
            Press(Qt::Key_Tab);
            stops.push_back(QApplication::focusWidget());
        }
        EXPECT_EQ(stops,
            (std::vector<QWidget*> { Control(IDC_SEND_STATUS), Control(IDC_LOG_BUTTON), Control(IDOK) }));

        // The Log button by Space; the pane is the next stop, and its caret the cue.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Control(IDC_LOG_BUTTON));
        Press(Qt::Key_Space);
        ASSERT_TRUE(Dlg().m_bShowLog);
        // A record or two in the pane, with the focus where it was.
        Dlg().SendStatus();
        Dlg().SendStatus();
        EXPECT_NE(PaneText(), "");
        auto* pPane = static_cast<QPlainTextEdit*>(Control(IDC_LOG));
        EXPECT_FALSE(pPane->textCursor().hasSelection()); // records come in unselected
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), pPane);
        EXPECT_TRUE(pPane->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        // At the top left, where the newest record stands, in view.
        EXPECT_EQ(pPane->textCursor().position(), 0);
        EXPECT_TRUE(pPane->viewport()->rect().contains(pPane->cursorRect()));
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control(IDOK));
    });
}

// The entries of a menu as its user reads them.
std::vector<std::string> MenuTexts(const QMenu* pMenu)
{
    std::vector<std::string> texts;
    for (const QAction* pAction : pMenu->actions())
        texts.push_back(pAction->isSeparator() ? "-" : pAction->text().toStdString());
    return texts;
}

struct MenuKeyCase {
    const char* pszName;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int nFocus; // the control that has the focus
};

const MenuKeyCase kMenuKeyCases[] = {
    { "Shift+F10 on Close", Qt::Key_F10, Qt::ShiftModifier, IDOK },
    { "Menu on Close", Qt::Key_Menu, Qt::NoModifier, IDOK },
    { "Shift+F10 on a radio button", Qt::Key_F10, Qt::ShiftModifier, IDC_STROKE_MID },
    { "Menu on a radio button", Qt::Key_Menu, Qt::NoModifier, IDC_PRESS_NO },
    { "Shift+F10 in the log pane", Qt::Key_F10, Qt::ShiftModifier, IDC_LOG },
    { "Menu in the log pane", Qt::Key_Menu, Qt::NoModifier, IDC_LOG },
};

TEST_F(KeyboardOperatorTest, ShiftF10AndTheMenuKeyOpenTheWindowMenuAndItsAboutBox)
{
    RunProgram([&] {
        WaitActive();
        Click(IDC_LOG_BUTTON);
        int nAbout = 0;
        watcher.SetHandler([&](QWidget* pWidget) {
            if (pWidget->windowTitle() != "About VurlaSim")
                return false;
            ++nAbout;
            // Esc closes it, as OK does.
            QTest::keyClick(
                QApplication::focusWidget() ? QApplication::focusWidget() : pWidget, Qt::Key_Escape);
            return true;
        });
        for (const MenuKeyCase& c : kMenuKeyCases) {
            SCOPED_TRACE(c.pszName);
            // Offscreen nothing gives the activation back when the About box closes, as a window
            // system does.
            Dlg().GetWidget()->activateWindow();
            WaitActive();
            Control(c.nFocus)->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), Control(c.nFocus));

            // The menu runs a loop of its own: a timer reads it and picks its last entry by keys.
            std::vector<std::string> texts;
            QTimer reader;
            QObject::connect(&reader, &QTimer::timeout, [&] {
                auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!pMenu)
                    return;
                reader.stop();
                texts = MenuTexts(pMenu);
                QTest::keyClick(pMenu, Qt::Key_Up);
                QTest::keyClick(pMenu, Qt::Key_Return);
            });
            reader.start(10);
            const int nAboutBefore = nAbout;
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
            EXPECT_TRUE(WaitUntil([&] { return nAbout == nAboutBefore + 1; }, 5000));
            reader.stop();
            ASSERT_GE(texts.size(), 3u);
            EXPECT_EQ(texts[texts.size() - 2], "-");
            EXPECT_EQ(texts.back(), "&About VurlaSim...");
            EXPECT_NE(std::find(texts.begin(), texts.end(), "&Close"), texts.end());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        EXPECT_TRUE(watcher.boxes.empty());
    });
}

} // namespace
