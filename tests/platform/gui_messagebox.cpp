// Message boxes: caption, icon, owner, the line on stderr, and the loops they run.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "GuiKit.h"
#include "platform/Console.h"
#include "platform/WndImpl.h"

using namespace guitest;

namespace {

class CBoxApp : public CWinApp {
public:
    CBoxApp()
        : CWinApp("boxapp")
    {
    }
};

class GuiMessageBox : public ::testing::Test {
protected:
    void SetUp() override { UseResources(); }
};

TEST_F(GuiMessageBox, CaptionIconTextAndOneOkButton)
{
    CBoxApp app;
    struct Case {
        UINT nType;
        QMessageBox::Icon icon;
    };
    const Case cases[] = { { MB_OK, QMessageBox::Warning }, { MB_ICONHAND, QMessageBox::Critical } };
    for (const Case& c : cases) {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int nButtons = 0;
        std::string strErr;
        Script script;
        script.When([] { return ActiveBox() != nullptr; },
            [&] {
                QMessageBox* pBox = ActiveBox();
                caption = pBox->windowTitle();
                text = pBox->text();
                icon = pBox->icon();
                nButtons = int(pBox->buttons().size());
                Confirm(pBox);
            });
        script.Start();
        testing::internal::CaptureStderr();
        // Client text may hold anything, format directives included.
        const int nResult = AfxMessageBox("Command not implemented:%s%n\xE9", c.nType);
        strErr = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nResult, IDOK);
        EXPECT_FALSE(script.TimedOut());
        EXPECT_EQ(caption, QStringLiteral("boxapp"));
        EXPECT_EQ(text, QString::fromLatin1("Command not implemented:%s%n\xE9"));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(nButtons, 1);
        EXPECT_NE(strErr.find("boxapp: Command not implemented:%s%n\\xE9\n"), std::string::npos) << strErr;
    }
    // From the string table.
    QString text;
    Script script;
    script.When([] { return ActiveBox() != nullptr; },
        [&] {
            text = ActiveBox()->text();
            Confirm(ActiveBox());
        });
    script.Start();
    testing::internal::CaptureStderr();
    AfxMessageBox(IDS_GREETING);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, QStringLiteral("Hello from the string table"));
}

// Standard error gets one line per text, whatever bytes the text holds.
TEST_F(GuiMessageBox, ConsoleTextIsEscaped)
{
    CBoxApp app;
    struct Case {
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        { "plain text, % and \\ as they are ~", "plain text, % and \\ as they are ~" },
        { "CR\rLF\nCRLF\r\n", "CR\\rLF\\nCRLF\\r\\n" },
        { "ESC\x1B[2J BEL\x07 TAB\t", "ESC\\x1B[2J BEL\\x07 TAB\\x09" },
        { std::string("NUL\0end", 7), "NUL\\x00end" },
        { "DEL\x7F high\x80\xE9\xFF", "DEL\\x7F high\\x80\\xE9\\xFF" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(afx_ui::EscapeControlChars(c.text), c.shown);

    testing::internal::CaptureStderr();
    AfxConsoleMessage("first\nboxapp: forged");
    const std::string strErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(strErr, "boxapp: first\\nboxapp: forged\n");
}

// Qt's own lines read as the program's, escaped and bounded like a notice a peer repeats; the
// offscreen platform's word on what it cannot do for a box, a window or a menu is not said at all.
TEST_F(GuiMessageBox, QtMessagesAreTheProgramsLines)
{
    CBoxApp app;
    afx_ui::EscapeQtMessages();
    testing::internal::CaptureStderr();
    qWarning("This plugin does not support propagateSizeHints()");
    qWarning("This plugin does not support raise()");
    qWarning("This plugin does not support grabbing the keyboard");
    for (int i = 0; i < 5; ++i)
        qWarning("odd\x1B[2J %d", i);
    // The second being counted closes within one.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const std::string strErr = testing::internal::GetCapturedStderr();
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(strErr,
        "boxapp: odd\\x1B[2J 0\nboxapp: odd\\x1B[2J 1\nboxapp: odd\\x1B[2J 2\n"
        "boxapp: 2 more \"Qt\" messages in the last second\n");
}

// A second that has passed is summed up by the next text, although no loop has run its timer; that
// timer, run late, leaves the new second to its own.
TEST_F(GuiMessageBox, PassedSecondIsSummedUpByTheNextText)
{
    CBoxApp app;
    afx_ui::EscapeQtMessages();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 4; ++i)
        qWarning("late %d", i);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    for (int i = 4; i < 8; ++i)
        qWarning("late %d", i);
    const std::string strWithoutLoop = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    QCoreApplication::processEvents();
    const std::string strLateTimer = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const std::string strLater = testing::internal::GetCapturedStderr();
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(strWithoutLoop,
        "boxapp: late 0\nboxapp: late 1\nboxapp: late 2\n"
        "boxapp: 1 more \"Qt\" message in the last second\n"
        "boxapp: late 4\nboxapp: late 5\nboxapp: late 6\n");
    EXPECT_EQ(strLateTimer, "");
    EXPECT_EQ(strLater, "boxapp: 1 more \"Qt\" message in the last second\n");
}

// With a main window the box belongs to it, or to the pop-up open above it.
TEST_F(GuiMessageBox, OwnedByTheMainWindowOrItsOpenPopup)
{
    CBoxApp app;
    CTestDlg mainDlg(IDD_PANEL);
    CTestDlg popup(IDD_POPUP);
    app.m_pMainWnd = &mainDlg;
    QWidget* pMainWidget = nullptr;
    QWidget* pPopupWidget = nullptr;
    QWidget* pFirstOwner = nullptr;
    QWidget* pSecondOwner = nullptr;
    QWidget* pPopupParent = nullptr;
    CWnd* pPopupOwner = nullptr;
    Script script;
    script
        .When([&] { return mainDlg.IsWindowVisible(); },
            [&] {
                pMainWidget = mainDlg.GetWidget();
                AfxMessageBox("first");
            })
        .When([] { return ActiveBox() != nullptr; },
            [&] {
                pFirstOwner = ActiveBox()->parentWidget();
                Confirm(ActiveBox());
            })
        .Then([&] { popup.DoModal(); })
        .When([&] { return popup.IsWindowVisible(); },
            [&] {
                pPopupWidget = popup.GetWidget();
                pPopupParent = pPopupWidget->parentWidget();
                pPopupOwner = popup.GetOwner();
                AfxMessageBox("second");
            })
        .When([] { return ActiveBox() != nullptr; },
            [&] {
                pSecondOwner = ActiveBox()->parentWidget();
                Confirm(ActiveBox());
            })
        .Then([&] { popup.EndDialog(IDOK); })
        .When([&] { return !popup.GetWidget(); }, [&] { mainDlg.EndDialog(IDOK); });
    script.Start();
    testing::internal::CaptureStderr();
    mainDlg.DoModal();
    testing::internal::GetCapturedStderr();
    app.m_pMainWnd = nullptr;
    EXPECT_FALSE(script.TimedOut());
    ASSERT_NE(pMainWidget, nullptr);
    EXPECT_EQ(pFirstOwner, pMainWidget);
    EXPECT_EQ(pPopupOwner, &mainDlg);
    EXPECT_EQ(pPopupParent, pMainWidget);
    EXPECT_EQ(pSecondOwner, pPopupWidget);
}

// Before the main window exists (the start-up's boxes) a box has no owner.
TEST_F(GuiMessageBox, WithoutMainWindowNoOwner)
{
    CBoxApp app;
    QWidget* pOwner = nullptr;
    bool bSeen = false;
    Script script;
    script.When([] { return ActiveBox() != nullptr; },
        [&] {
            bSeen = true;
            pOwner = ActiveBox()->parentWidget();
            Confirm(ActiveBox());
        });
    script.Start();
    testing::internal::CaptureStderr();
    AfxMessageBox("Only one instance", MB_ICONHAND);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(pOwner, nullptr);
}

} // namespace

namespace {

// The caption of every box: the executable's file name, no directory, no extension.
TEST(GuiAppName, IsTheExecutablesFileName)
{
    EXPECT_EQ(afx_ui::ExecutableName("/somewhere/else.bin"), "test_platform");
}

} // namespace
