// Sensor clicks and "Send Status": the frames on the wire and the state they leave behind.
#include <string>
#include <vector>

#include "Harness.h"
#include "res/resource.h"

namespace {

struct ClickCase {
    std::vector<int> clicks;
    std::vector<std::string> frames; // texts before checksum and CR
    int nShake, nStroke, nPress; // the state afterwards
};

const ClickCase kClickCases[] = {
    { { IDC_SHAKE_YES }, { "SA_112030" }, 1, 0, 0 },
    { { IDC_SHAKE_YES, IDC_SHAKE_YES }, { "SA_112030", "SA_112030" }, 1, 0, 0 },
    { { IDC_SHAKE_NO }, { "SA_102030" }, 0, 0, 0 },
    { { IDC_STROKE_LOW }, { "SA_102130" }, 0, 1, 0 },
    { { IDC_STROKE_MID }, { "SA_102230" }, 0, 2, 0 },
    { { IDC_STROKE_STRONG }, { "SA_102330" }, 0, 3, 0 },
    { { IDC_PRESS_LOW }, { "SA_102031" }, 0, 0, 1 },
    { { IDC_PRESS_MID }, { "SA_102032" }, 0, 0, 2 },
    { { IDC_PRESS_STRONG }, { "SA_102033" }, 0, 0, 3 },
    { { IDC_STROKE_STRONG, IDC_STROKE_NO, IDC_PRESS_STRONG, IDC_PRESS_NO },
        { "SA_102330", "SA_102030", "SA_102033", "SA_102030" }, 0, 0, 0 },
    { { IDC_SHAKE_YES, IDC_STROKE_MID }, { "SA_112030", "SA_112230" }, 1, 2, 0 },
    { { IDC_SHAKE_YES, IDC_STROKE_MID, IDC_PRESS_STRONG }, { "SA_112030", "SA_112230", "SA_112233" }, 1, 2,
        3 },
    { { IDC_SEND_STATUS }, { "SA_102030", "SA_102030" }, 0, 0, 0 },
    { { IDC_SHAKE_YES, IDC_SEND_STATUS }, { "SA_112030", "SA_112030", "SA_102030" }, 0, 0, 0 },
    { { IDC_SHAKE_YES, IDC_STROKE_LOW, IDC_PRESS_MID, IDC_SEND_STATUS },
        { "SA_112030", "SA_112130", "SA_112132", "SA_112132", "SA_102030" }, 0, 0, 0 },
};

class SensorPanelTest : public ProgramTest {
protected:
    // Exactly one button of each group is checked: the one of the level.
    void ExpectButtons(int nShake, int nStroke, int nPress)
    {
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Dlg().IsDlgButtonChecked(kShakeButtons[i]), UINT(i == nShake)) << kShakeButtons[i];
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Dlg().IsDlgButtonChecked(kStrokeButtons[i]), UINT(i == nStroke)) << kStrokeButtons[i];
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Dlg().IsDlgButtonChecked(kPressButtons[i]), UINT(i == nPress)) << kPressButtons[i];
    }
};

TEST_F(SensorPanelTest, ClicksAndSendStatus)
{
    RunProgram([&] {
        // At the start: all No, nothing sent.
        ExpectButtons(0, 0, 0);
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        Pump(100);
        EXPECT_EQ(client.Take(), "");

        for (const ClickCase& c : kClickCases) {
            SCOPED_TRACE(testing::PrintToString(c.frames));
            std::string expected;
            for (const std::string& text : c.frames)
                expected += Frame(text);
            for (int nID : c.clicks)
                Click(nID);
            client.WaitForBytes(expected.size(), 2000);
            Pump(50);
            EXPECT_EQ(client.Take(), expected);
            int nShake = -1, nStroke = -1, nPress = -1;
            Dlg().GetSensors(&nShake, &nStroke, &nPress);
            EXPECT_EQ(nShake, c.nShake);
            EXPECT_EQ(nStroke, c.nStroke);
            EXPECT_EQ(nPress, c.nPress);
            ExpectButtons(c.nShake, c.nStroke, c.nPress);

            // Back to all No for the next case, without a trace on the wire.
            Dlg().ClearSensors();
            Dlg().UpdateSensorButtons();
            Pump(20);
            EXPECT_EQ(client.Take(), "");
        }
    });
}

TEST(SensorReport, FrameIsTwelveBytesOrElevenWithAOneDigitChecksum)
{
    // The program's own checksum, as its framer appends it.
    auto Frame = [](const std::string& text) {
        return text + ComputeChecksum(CString(text.data(), int(text.size()))).str() + "\r";
    };
    EXPECT_EQ(Frame("SA_102030"), "SA_1020304C\r");
    EXPECT_EQ(Frame("SA_112230"), "SA_1122305\r");
}

TEST_F(SensorPanelTest, BeforeAClientClicksAreLoggedNotSent)
{
    RunProgram([&] {
        Click(IDC_LOG_BUTTON);
        const std::string before = PaneText();
        Click(IDC_SHAKE_YES);
        EXPECT_EQ(NewPaneLines(before, PaneText()), std::vector<std::string> { "OUT:SA_112030A8\\r" });
        // No client, so no keep-alive either.
        EXPECT_EQ(theApp.m_nTimerID, 0u);

        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        Pump(200);
        EXPECT_EQ(client.Take(), "");
        // The client learns the state from its query.
        client.Send("SA_123\r\n\r");
        ASSERT_TRUE(
            client.WaitFor([](const std::string& s) { return s.ends_with(Frame("SA_112030")); }, 2000));
    });
}

TEST_F(SensorPanelTest, SensorQueryChecksNumbersAndChangesNothing)
{
    RunProgram([&] {
        Click(IDC_STROKE_MID);
        Click(IDC_PRESS_STRONG);
        EXPECT_EQ(Dlg().SetSensorRequest(0, 1), 0);
        EXPECT_EQ(Dlg().SetSensorRequest(4, 1), 0);
        EXPECT_EQ(Dlg().SetSensorRequest(2, 1), 1);
        int nShake = -1, nStroke = -1, nPress = -1;
        // Stroke comes out second and press third, although press is declared first.
        Dlg().GetSensors(&nShake, &nStroke, &nPress);
        EXPECT_EQ(nShake, 0);
        EXPECT_EQ(nStroke, 2);
        EXPECT_EQ(nPress, 3);
        ExpectButtons(0, 2, 3);
    });
}

} // namespace
