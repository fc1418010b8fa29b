// The window walk behind the single-instance probe and the keep-alive, with other windows that bear
// the title: in this process and in another one.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <cstdlib>
#include <iterator>
#include <string>

#include "Harness.h"
#include "res/resource.h"

namespace {

// A top-level window with the program's title that answers both messages with a fixed value.
class CProbeDlg : public CDialog {
public:
    explicit CProbeDlg(LRESULT lAnswer)
        : CDialog(IDD_TEST_PROBE)
        , m_lAnswer(lAnswer)
    {
    }
    const AFX_MSGMAP* GetMessageMap() const override
    {
        static const AFX_MSGMAP_ENTRY entries[] = {
            MapMessage<CProbeDlg>(WM_USER, &CProbeDlg::OnProbe),
            MapMessage<CProbeDlg>(WM_KEEPALIVE, &CProbeDlg::OnTrigger),
        };
        static const AFX_MSGMAP map { CDialog::GetThisMessageMap(), entries, int(std::size(entries)) };
        return &map;
    }
    // Runs body inside this window's modal loop, then ends it.
    void RunWith(std::function<void()> body)
    {
        m_body = std::move(body);
        DoModal();
    }
    int m_nProbes = 0;
    int m_nTriggers = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CString strTitle;
        strTitle.LoadString(IDS_TITLE);
        SetWindowText(strTitle);
        QTimer::singleShot(0, [this] {
            if (m_body)
                m_body();
            EndDialog(IDOK);
        });
        return TRUE;
    }
    LRESULT OnProbe(WPARAM, LPARAM)
    {
        ++m_nProbes;
        return m_lAnswer;
    }
    LRESULT OnTrigger(WPARAM, LPARAM)
    {
        ++m_nTriggers;
        return m_lAnswer;
    }

private:
    LRESULT m_lAnswer;
    std::function<void()> m_body;
};

class WindowWalkTest : public ProgramTest { };

TEST_F(WindowWalkTest, WindowAboveThatAnswersZeroIsPassedOver)
{
    RunProgram([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        CProbeDlg probe(0);
        probe.RunWith([&] {
            EXPECT_EQ(theApp.IsAnotherInstanceRunning(), 1);
            EXPECT_EQ(probe.m_nProbes, 1);
            // The keep-alive reaches the main dialog below it.
            EXPECT_TRUE(client.WaitFor([](const std::string& s) { return s.ends_with("DA76\r"); }, 2700));
            EXPECT_GE(probe.m_nTriggers, 1);
        });
    });
}

TEST_F(WindowWalkTest, WindowAboveThatAnswersSevenEndsTheWalk)
{
    RunProgram([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        CProbeDlg probe(7);
        probe.RunWith([&] {
            EXPECT_EQ(theApp.IsAnotherInstanceRunning(), 7);
            EXPECT_EQ(probe.m_nProbes, 1);
            // The trigger stops at this window: no keep-alive goes out, and the timer fires again.
            Pump(4500);
            client.Poll();
            EXPECT_EQ(client.Received(), "");
            EXPECT_GE(probe.m_nTriggers, 2);
        });
        // With the window gone, the keep-alive is back on its schedule.
        EXPECT_TRUE(client.WaitFor([](const std::string& s) { return s.ends_with("DA76\r"); }, 2700));
    });
}

// ---- A window of another process

constexpr const char* kChildAnswerVar = "KESTRO_PROBE_ANSWER";

// Runs only as the child of CrossProcessAnswer: shows a probe window for a few seconds.
TEST(WindowWalkChild, ProbeWindow)
{
    const char* pszAnswer = std::getenv(kChildAnswerVar);
    if (!pszAnswer)
        GTEST_SKIP() << "run by CrossProcessAnswer";
    CProbeDlg probe(std::atoi(pszAnswer));
    probe.RunWith([] { Pump(4000); });
}

class CrossProcessTest : public testing::TestWithParam<int> { };

TEST_P(CrossProcessTest, AnswerOfAnotherProcessEndsOrContinuesTheWalk)
{
    CString strTitle;
    strTitle.LoadString(IDS_TITLE);
    theApp.m_strTitle = strTitle;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildAnswerVar, QString::number(GetParam()));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), { "--gtest_filter=WindowWalkChild.ProbeWindow" });
    ASSERT_TRUE(child.waitForStarted(5000));
    // Wait until the child's window is listed.
    ASSERT_TRUE(WaitUntil([&] { return CWnd::FindWindow(nullptr, strTitle) != nullptr; }, 8000));
    // The starting copy takes only exactly 1 for another instance; 0 lets the walk go on and end at 0.
    EXPECT_EQ(theApp.IsAnotherInstanceRunning(), GetParam());
    child.waitForFinished(10000);
    EXPECT_EQ(child.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, CrossProcessTest, testing::Values(0, 1, 7));

} // namespace
