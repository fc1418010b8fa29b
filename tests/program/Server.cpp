// The connection server: the second and third client, and the loss of the served client.
#include <QMessageBox>
#include <string>

#include "Harness.h"
#include "res/resource.h"

namespace {

class ServerTest : public ProgramTest { };

TEST_F(ServerTest, FurtherClientsAreRefusedWhileTheFirstIsServed)
{
    std::string firstDuringBox;
    bool bSecondClosed = false, bThirdClosed = false;
    RunProgram([&] {
        TestClient first, second, third;
        ASSERT_TRUE(ConnectServed(first));
        watcher.SetHandler([&](QWidget* pBox) {
            if (!qobject_cast<QMessageBox*>(pBox))
                return false;
            watcher.boxes.push_back(Describe(pBox));
            if (watcher.boxes.size() == 1) {
                // The newcomer was closed before the box, without a byte.
                bSecondClosed = second.WaitFor([&](const std::string&) { return second.PeerClosed(); }, 1000)
                    && second.Received().empty();
                // The served client is answered while the box stands, keep-alive included.
                first.Send("SX_");
                first.WaitFor([](const std::string& s) { return s.ends_with("DA76\r"); }, 2700);
                firstDuringBox = first.Take();
                // A third client gets a box of its own over the first.
                EXPECT_TRUE(third.Connect());
                WaitUntil([&] { return watcher.boxes.size() == 2; }, 3000);
                bThirdClosed = third.WaitFor([&](const std::string&) { return third.PeerClosed(); }, 1000);
            }
            ClickButton(pBox, "OK");
            return true;
        });
        ASSERT_TRUE(second.Connect());
        ASSERT_TRUE(WaitUntil([&] { return watcher.boxes.size() == 2; }, 8000));
        EXPECT_EQ(theApp.m_listClients.GetCount(), 1);
        first.Send("WAY");
        EXPECT_TRUE(
            first.WaitFor([](const std::string& s) { return s == "WAY" + Frame("ID_KTQ3 01.00"); }, 2000));
    });
    ASSERT_EQ(watcher.boxes.size(), 2u);
    for (const SeenBox& box : watcher.boxes) {
        EXPECT_EQ(box.text, "VUR Server does not support more than one client");
        EXPECT_EQ(box.icon, int(QMessageBox::Critical));
    }
    EXPECT_TRUE(bSecondClosed);
    EXPECT_TRUE(bThirdClosed);
    EXPECT_EQ(firstDuringBox, "SX_OKFA\rDA76\r");
}

TEST_F(ServerTest, ConnectionLostEndsTheRunOnceConfirmed)
{
    std::string paneDuringBox;
    const INT_PTR code = RunDialogForEndCode([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        Click(IDC_LOG_BUTTON);
        watcher.SetHandler([&](QWidget* pBox) {
            if (!qobject_cast<QMessageBox*>(pBox))
                return false;
            watcher.boxes.push_back(Describe(pBox));
            if (watcher.boxes.size() == 1) {
                // Keep-alives go on to the closed connection while the box stands.
                const std::string before = PaneText();
                WaitUntil([&] { return PaneText() != before; }, 2700);
                paneDuringBox
                    = NewPaneLines(before, PaneText()).empty() ? "" : NewPaneLines(before, PaneText())[0];
            }
            ClickButton(pBox, "OK");
            return true;
        });
        client.Close();
        ASSERT_TRUE(WaitUntil([&] { return !watcher.boxes.empty(); }, 3000));
        // The closed client stays the one in the list.
        EXPECT_EQ(theApp.m_listClients.GetCount(), 1);
    });
    EXPECT_EQ(code, IDCLOSE);
    ASSERT_GE(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, "Connection Lost");
    EXPECT_EQ(watcher.boxes[0].icon, int(QMessageBox::Warning));
    EXPECT_EQ(paneDuringBox, "OUT:DA76\\r");
}

} // namespace
