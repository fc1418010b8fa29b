// The hidden internal logging mode: its unlock sequence, its blocking by "WAY", and its effects.
#include <QMessageBox>
#include <QPalette>
#include <QWidget>
#include <string>
#include <vector>

#include "Harness.h"
#include "res/resource.h"

namespace {

using Lines = std::vector<std::string>;

class InternalLogTest : public ProgramTest {
protected:
    // Sets the sensors with the radio buttons, as the operator does.
    void SetLevels(const SensorLevels& levels)
    {
        Click(kShakeButtons[levels.nShake]);
        Click(kStrokeButtons[levels.nStroke]);
        Click(kPressButtons[levels.nPress]);
    }
    bool Grey() { return Control(IDC_LOG)->palette().color(QPalette::Base) == QColor(0xEE, 0xEE, 0xEE); }
    // Sends a command and waits until its answer is in.
    void Exchange(TestClient& client, const std::string& command, const std::string& back)
    {
        client.Take();
        client.Send(command);
        EXPECT_TRUE(client.WaitFor([&](const std::string& s) { return s.ends_with(back); }, 2000)) << command;
        Pump(30);
    }
    size_t Activations()
    {
        size_t n = 0;
        for (const SeenBox& box : watcher.boxes)
            n += box.text == "Internal Logging Mode activated";
        return n;
    }
};

// The two settings of the unlock sequence, by value: Shaking Yes, Stroke Strong, Press No arms it;
// Shaking No, Stroke Low, Press Mid activates it.
constexpr SensorLevels kArming { 1, 3, 0 };
constexpr SensorLevels kActivating { 0, 1, 2 };
constexpr SensorLevels kOther { 1, 1, 1 };

TEST_F(InternalLogTest, ArmThenActivateWithPressesInBetween)
{
    RunProgram([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        SetLevels(kArming);
        Click(IDC_LOG_BUTTON); // unfolds and arms
        EXPECT_TRUE(Dlg().m_bUnlockArmed);
        EXPECT_FALSE(Dlg().m_bInternalLog);

        // Flagged commands are not shown while the mode is off.
        std::string before = PaneText();
        Exchange(client, "RW", "ERRB8\r");
        EXPECT_EQ(NewPaneLines(before, PaneText()), Lines {});

        // Other presses, clicks, Send Status and traffic leave the arm in place.
        SetLevels(kOther);
        Click(IDC_LOG_BUTTON);
        Click(IDC_LOG_BUTTON);
        Click(IDC_SEND_STATUS);
        Exchange(client, "SX_", "OKFA\r");
        EXPECT_TRUE(Dlg().m_bUnlockArmed);
        EXPECT_FALSE(Dlg().m_bInternalLog);
        EXPECT_EQ(Activations(), 0u);

        SetLevels(kActivating);
        Click(IDC_LOG_BUTTON); // folds and activates
        EXPECT_TRUE(Dlg().m_bInternalLog);
        ASSERT_EQ(Activations(), 1u);
        EXPECT_EQ(watcher.boxes.back().icon, int(QMessageBox::Warning));

        // The grey comes with the next unfolding.
        Click(IDC_LOG_BUTTON);
        EXPECT_TRUE(Grey());

        // Now a flagged command's IN record shows, its echo's and reply's OUT records do not.
        before = PaneText();
        Exchange(client, "RW", "ERRB8\r");
        EXPECT_EQ(NewPaneLines(before, PaneText()), Lines { "IN:RW" });
        before = PaneText();
        Exchange(client, "CA_1\r", "OKFA\r");
        EXPECT_EQ(NewPaneLines(before, PaneText()), Lines { "IN:CA_1\\r" });
        // A text that matches nothing still leaves no trace.
        before = PaneText();
        Exchange(client, "way", "ERRB8\r");
        EXPECT_EQ(NewPaneLines(before, PaneText()), Lines {});

        // "WAY" does not switch the mode off; further presses never show the box again.
        Exchange(client, "WAY", Frame("ID_KTQ3 01.00"));
        for (const SensorLevels& levels : { kArming, kActivating }) {
            SetLevels(levels);
            Click(IDC_LOG_BUTTON);
            Click(IDC_LOG_BUTTON);
        }
        EXPECT_TRUE(Dlg().m_bInternalLog);
        EXPECT_EQ(Activations(), 1u);
        EXPECT_TRUE(Grey());
    });
}

TEST_F(InternalLogTest, ActivatingPressThatUnfoldsLeavesThePaneWhite)
{
    RunProgram([&] {
        SetLevels(kArming);
        Click(IDC_LOG_BUTTON); // unfolds, arms
        Click(IDC_LOG_BUTTON); // folds
        SetLevels(kActivating);
        Click(IDC_LOG_BUTTON); // unfolds, activates
        ASSERT_EQ(Activations(), 1u);
        EXPECT_TRUE(Dlg().m_bShowLog);
        EXPECT_FALSE(Grey());
        Click(IDC_LOG_BUTTON);
        EXPECT_FALSE(Grey()); // folding leaves the colour alone
        Click(IDC_LOG_BUTTON);
        EXPECT_TRUE(Grey());
    });
}

TEST_F(InternalLogTest, ActivatingSettingAloneDoesNothing)
{
    RunProgram([&] {
        SetLevels(kActivating);
        Click(IDC_LOG_BUTTON);
        Click(IDC_LOG_BUTTON);
        EXPECT_FALSE(Dlg().m_bUnlockArmed);
        EXPECT_FALSE(Dlg().m_bInternalLog);
        EXPECT_EQ(Activations(), 0u);
    });
}

TEST_F(InternalLogTest, IdentityCommandBlocksTheSequence)
{
    // Before arming, and between arming and activating.
    for (const bool bArmFirst : { false, true }) {
        SCOPED_TRACE(bArmFirst);
        RunProgram([&] {
            TestClient client;
            ASSERT_TRUE(ConnectServed(client));
            if (bArmFirst) {
                SetLevels(kArming);
                Click(IDC_LOG_BUTTON);
                Click(IDC_LOG_BUTTON);
            }
            Exchange(client, "WAY", Frame("ID_KTQ3 01.00"));
            EXPECT_TRUE(Dlg().m_bIdentified);
            for (const SensorLevels& levels : { kArming, kActivating }) {
                SetLevels(levels);
                Click(IDC_LOG_BUTTON);
            }
            EXPECT_EQ(Dlg().m_bUnlockArmed, BOOL(bArmFirst));
            EXPECT_FALSE(Dlg().m_bInternalLog);
            EXPECT_EQ(Activations(), 0u);
        });
        TearDown();
    }
}

} // namespace
