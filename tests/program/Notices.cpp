// Notices that a peer can raise at will (a refused newcomer, an unimplemented command): however
// many arrive while nobody confirms, only a few boxes stand at once, every notice is accounted for
// on stderr (a few whole, the rest counted a second at a time), and "Connection Lost" still opens
// over them.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <string>
#include <thread>

#include "Harness.h"
#include "platform/Console.h"
#include "support/ConsoleLines.h"

namespace {

constexpr int kFlood = 200;
constexpr int kMostNoticeBoxes = 8;

struct NoticeFlood {
    const char* name;
    const char* notice;
    const char* label; // the kind, as the line that sums up a second's left-out notices names it
    bool newcomers; // connect-and-close peers; otherwise "SE_" commands of the served client
};

void PrintTo(const NoticeFlood& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<QMessageBox*> OpenBoxes()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (auto* pBox = qobject_cast<QMessageBox*>(pWidget); pBox && pBox->isVisible())
            boxes.push_back(pBox);
    return boxes;
}

// The peers talk from a thread of their own: the boxes nest their loops in this one.
std::string Flood(wire::WireClient& served, const NoticeFlood& c)
{
    for (int i = 0; i < kFlood; ++i) {
        if (c.newcomers) {
            wire::WireClient newcomer;
            std::string before;
            if (!newcomer.Connect(wire::kDevicePort, wire::milliseconds(3000))
                || !newcomer.WaitEof(wire::milliseconds(3000), &before) || !before.empty())
                return "newcomer " + std::to_string(i) + " was not refused";
            continue;
        }
        const std::string command = "SE_" + std::to_string(i);
        std::string got;
        if (!served.Send(command))
            return "cannot send";
        // A keep-alive may come first if the program is slow.
        for (int n = 0; n < 2 && got != command; ++n) {
            got = served.ReadExactly(command.size(), wire::milliseconds(3000)).bytes;
            if (got == kKeepAlive)
                got.clear();
        }
        if (got != command)
            return command + " echoed as \"" + wire::Visible(got) + "\"";
    }
    return {};
}

class NoticeTest : public ProgramTest, public testing::WithParamInterface<NoticeFlood> { };

TEST_P(NoticeTest, FewBoxesStandAndConnectionLostStillShows)
{
    const NoticeFlood& c = GetParam();
    std::size_t nMostDuringFlood = 0, nMostOpen = 0;
    bool bLostShown = false;
    std::string wrong;
    testing::internal::CaptureStderr();
    const INT_PTR code = RunDialogForEndCode([&] {
        watcher.SetHandler([](QWidget*) { return true; }); // nobody confirms
        wire::WireClient served;
        ASSERT_TRUE(served.Connect(wire::kDevicePort, wire::milliseconds(0)));
        ASSERT_TRUE(WaitUntil([] { return theApp.m_listClients.GetCount() == 1; }, 5000));

        std::atomic<bool> bFlooded { false };
        std::thread peers([&] {
            wrong = Flood(served, c);
            bFlooded = true;
        });
        bool bFinished = false;
        // Runs from whichever loop is innermost.
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const std::vector<QMessageBox*> boxes = OpenBoxes();
            nMostOpen = std::max(nMostOpen, boxes.size());
            if (!bFlooded)
                nMostDuringFlood = std::max(nMostDuringFlood, boxes.size());
            if (bFlooded && served.IsOpen()) {
                peers.join();
                served.Close();
            }
            for (QMessageBox* pBox : boxes)
                bLostShown = bLostShown || pBox->text() == "Connection Lost";
            if (bLostShown && !bFinished) {
                bFinished = true;
                for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
                    ClickButton(*it, "OK");
            }
        });
        sampler.start(5);
        EXPECT_TRUE(WaitUntil([&] { return bFinished; }, 45000));
        sampler.stop();
        if (peers.joinable())
            peers.join();
    });
    // The second still being counted closes within one.
    Pump(1500);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(code, IDCLOSE);
    EXPECT_TRUE(bLostShown);
    EXPECT_EQ(nMostDuringFlood, std::size_t(kMostNoticeBoxes));
    EXPECT_EQ(nMostOpen, std::size_t(kMostNoticeBoxes + 1)) << "notice boxes and Connection Lost";
    const wire::NoticeTally tally = wire::TallyNotices(err, afx_ui::ApplicationName(), c.notice, c.label);
    EXPECT_EQ(tally.Total(), kFlood) << tally.whole << " whole, " << tally.leftOut << " left out";
    std::printf(
        "%s: %d notices (%d whole on stderr, %lld left out), at most %zu boxes open at once during the "
        "flood, %zu with Connection Lost\n",
        c.name, kFlood, tally.whole, tally.leftOut, nMostDuringFlood, nMostOpen);
}

INSTANTIATE_TEST_SUITE_P(Flood, NoticeTest,
    testing::Values(NoticeFlood { "UnimplementedCommands", "Command not implemented:SE_",
                        "Command not implemented:...", false },
        NoticeFlood { "Newcomers", "VUR Server does not support more than one client",
            "VUR Server does not support more than one client", true }),
    [](const testing::TestParamInfo<NoticeFlood>& info) { return std::string(info.param.name); });

} // namespace
