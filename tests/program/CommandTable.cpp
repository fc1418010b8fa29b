// The command table over real TCP: what the client gets back and what the log pane shows.
#include <QMessageBox>
#include <string>
#include <vector>

#include "Harness.h"
#include "res/resource.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kIdentity = Frame("ID_KTQ3 01.00");
const std::string kOk = "OKFA\r";
const std::string kErr = "ERRB8\r";

// The pane shows a CR as a backslash and an r.
std::string Shown(std::string s)
{
    for (size_t pos = 0; (pos = s.find('\r', pos)) != std::string::npos; pos += 2)
        s.replace(pos, 1, "\\r");
    return s;
}

// Keep-alives may fall between the cases; they are not part of any case.
std::string WithoutKeepAlives(std::string s)
{
    for (size_t pos; (pos = s.find(kKeepAlive)) != std::string::npos;)
        s.erase(pos, kKeepAlive.size());
    return s;
}

Lines WithoutKeepAliveRecords(Lines lines)
{
    std::erase(lines, "OUT:" + Shown(kKeepAlive));
    return lines;
}

struct CommandCase {
    std::string sent;
    std::string back;
    Lines pane; // top first, time stamps cut off; pane unfolded, internal logging mode off
};

// An answered command without the internal flag: the reply on top, then the echo, then the command.
Lines Answered(const std::string& command, const Lines& replies)
{
    Lines lines;
    for (auto it = replies.rbegin(); it != replies.rend(); ++it)
        lines.push_back("OUT:" + Shown(*it));
    lines.push_back("OUT:" + Shown(command));
    lines.push_back("IN:" + Shown(command));
    return lines;
}

std::vector<CommandCase> Cases()
{
    const std::string wayTail = "WAY" + Frame("WAY");
    const std::string high = std::string("WAY") + char(0xE9) + char(0x80);
    return {
        // Identity, whatever follows the head.
        { "WAY", "WAY" + kIdentity, Answered("WAY", { kIdentity }) },
        { "WAYS", "WAYS" + kIdentity, Answered("WAYS", { kIdentity }) },
        { wayTail, wayTail + kIdentity, Answered(wayTail, { kIdentity }) },
        { high, high + kIdentity, Answered(high, { kIdentity }) },
        // An LF in a command stays an LF: the record takes two lines.
        { "WAY\nX", "WAY\nX" + kIdentity, { "OUT:" + Shown(kIdentity), "OUT:WAY", "X", "IN:WAY", "X" } },
        // No identity: only the flagged ERR, and no trace in the pane.
        { "way", kErr, {} },
        { "WA", kErr, {} },
        { "W", kErr, {} },
        // Internal commands: echo and a flagged reply, nothing in the pane.
        { "RW", "RW" + kErr, {} },
        { "RW123\r", "RW123\r" + kErr, {} },
        { "CA_", "CA_" + kOk, {} },
        { "C1_", "C1_" + kOk, {} },
        { "C__", "C__" + kOk, {} },
        { "C _x", "C _x" + kOk, {} },
        { "CF_", "CF_" + kErr, {} },
        { "CP_", "CP_" + kErr, {} },
        { "CS_", "CS_" + kErr, {} },
        { "C_A", kErr, {} },
        { "cA_", kErr, {} },
        { "SX_", "SX_" + kOk, {} },
        { "SX_1", "SX_1" + kOk, {} },
        // Bare heads: an unflagged ERR without echo.
        { "SE_", kErr, { "OUT:" + Shown(kErr) } },
        { "SA_", kErr, { "OUT:" + Shown(kErr) } },
        // The sensor query, all sensors at No.
        { "SA_1F\r", "SA_1F\r" + kOk + "SA_1F\r", Answered("SA_1F\r", { kOk, "SA_1F\r" }) },
        { "SA_12xy\r", "SA_12xy\r" + kOk + Frame("SA_1020"),
            Answered("SA_12xy\r", { kOk, Frame("SA_1020") }) },
        { "SA_123xy\r", "SA_123xy\r" + kOk + Frame("SA_102030"),
            Answered("SA_123xy\r", { kOk, Frame("SA_102030") }) },
        { "SA_31abc", "SA_31abc" + kOk + Frame("SA_3010"), Answered("SA_31abc", { kOk, Frame("SA_3010") }) },
        { "SA_11abc", "SA_11abc" + kOk + Frame("SA_1010"), Answered("SA_11abc", { kOk, Frame("SA_1010") }) },
        { "SA_123", "SA_123" + kOk + "SA_1F\r", Answered("SA_123", { kOk, "SA_1F\r" }) },
        { "SA_1234", "SA_1234" + kOk + "SA_1015\r", Answered("SA_1234", { kOk, "SA_1015\r" }) },
        { "SA_10abc", "SA_10abc" + kErr, Answered("SA_10abc", { kErr }) },
        { "SA_14abc", "SA_14abc" + kErr, Answered("SA_14abc", { kErr }) },
        { "SA_1xabc", "SA_1xabc" + kErr, Answered("SA_1xabc", { kErr }) },
        // Other sensor heads leave no trace at all.
        { "SQ_", "", {} },
        { "S1_", "", {} },
        // Too short for any row, or empty: the flagged ERR.
        { "C", kErr, {} },
        { "S", kErr, {} },
        { "C_", kErr, {} },
        { "SA", kErr, {} },
        // A NUL ends the text: an empty text, or the text before it.
        { std::string("\0WAY", 4), kErr, {} },
        { std::string("WAY\0junk", 8), "WAY" + kIdentity, Answered("WAY", { kIdentity }) },
        // Format characters are just bytes.
        { "SX_%s%n%d", "SX_%s%n%d" + kOk, {} },
        { "SA_%s%n", "SA_%s%n" + kErr, Answered("SA_%s%n", { kErr }) },
    };
}

class CommandTableTest : public ProgramTest { };

TEST_F(CommandTableTest, EveryCaseOnTheWireAndInThePane)
{
    RunProgram([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        Click(IDC_LOG_BUTTON);
        ASSERT_TRUE(Dlg().m_bShowLog);

        for (const CommandCase& c : Cases()) {
            SCOPED_TRACE(testing::PrintToString(c.sent));
            const std::string before = PaneText();
            client.Take();
            client.Send(c.sent);
            // Wait for the expected bytes, then a little more to see that nothing else follows.
            client.WaitFor(
                [&](const std::string& s) { return WithoutKeepAlives(s).size() >= c.back.size(); }, 2000);
            Pump(c.back.empty() ? 300 : 60);
            EXPECT_EQ(WithoutKeepAlives(client.Take()), c.back);
            EXPECT_EQ(WithoutKeepAliveRecords(NewPaneLines(before, PaneText())), c.pane);
        }
        EXPECT_TRUE(watcher.boxes.empty());
    });
}

TEST_F(CommandTableTest, IdentityCommandSetsTheIdentifiedFlag)
{
    RunProgram([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        EXPECT_FALSE(Dlg().m_bIdentified);
        for (const char* pszNot : { "way", "WA", "W", "RW", "SA_123" }) {
            client.Send(pszNot);
            Pump(100);
        }
        EXPECT_FALSE(Dlg().m_bIdentified);
        client.Send("WAY");
        // The echo comes before the reply, and the flag is set between them.
        ASSERT_TRUE(client.WaitFor([](const std::string& s) { return s.ends_with(kIdentity); }, 2000));
        EXPECT_TRUE(Dlg().m_bIdentified);
        client.Send("WAY");
        ASSERT_TRUE(
            client.WaitFor([](const std::string& s) { return s.ends_with("WAY" + kIdentity); }, 2000));
        EXPECT_TRUE(Dlg().m_bIdentified);
    });
}

TEST_F(CommandTableTest, NotImplementedBoxWhileCommandsAndKeepAlivesGoOn)
{
    const std::string command = "SE_1%s%n\r";
    std::string echo, duringBox;
    RunProgram([&] {
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        watcher.SetHandler([&](QWidget* pBox) {
            if (!qobject_cast<QMessageBox*>(pBox))
                return false;
            watcher.boxes.push_back(Describe(pBox));
            // The echo went out before the box showed.
            client.WaitFor([&](const std::string& s) { return s.size() >= command.size(); }, 1000);
            echo = client.Take();
            // While the box stands, a further command is answered at once, and keep-alives go on.
            client.Send("SX_");
            client.WaitFor([](const std::string& s) { return s.ends_with(kKeepAlive); }, 2700);
            duringBox = client.Take();
            ClickButton(pBox, "OK");
            return true;
        });
        client.Send(command);
        ASSERT_TRUE(WaitUntil([&] { return !watcher.boxes.empty(); }, 3000));
        // Nothing follows once the box is closed.
        Pump(300);
        EXPECT_EQ(client.Take(), "");
    });
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, "Command not implemented:" + command);
    EXPECT_EQ(watcher.boxes[0].icon, int(QMessageBox::Warning));
    EXPECT_EQ(echo, command);
    EXPECT_EQ(duringBox, "SX_" + kOk + kKeepAlive);
}

} // namespace
