// The rich-edit log pane: insertion at the start, 8-bit text, capacity, background colour.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "GuiKit.h"
#include "platform/WndImpl.h"

using namespace guitest;

namespace {

class GuiRichEdit : public ::testing::Test {
protected:
    void SetUp() override { UseResources(); }

    // Runs body on the pane of an open panel dialog.
    static void WithPane(const std::function<void(CRichEditCtrl&)>& body)
    {
        CTestDlg dlg(IDD_PANEL);
        Script script;
        script.When([&] { return dlg.IsWindowVisible(); },
            [&] {
                body(*static_cast<CRichEditCtrl*>(dlg.GetDlgItem(IDC_PANE)));
                dlg.EndDialog(IDOK);
            });
        script.Start();
        dlg.DoModal();
        EXPECT_FALSE(script.TimedOut());
    }

    static void Prepend(CRichEditCtrl& pane, const char* psz)
    {
        pane.SetSel(0, 0);
        pane.ReplaceSel(psz);
    }

    static CString Text(CRichEditCtrl& pane)
    {
        CString s;
        pane.GetWindowText(s);
        return s;
    }
};

TEST_F(GuiRichEdit, InsertsAtTheStartAndKeepsEveryByte)
{
    WithPane([](CRichEditCtrl& pane) {
        EXPECT_EQ(Text(pane), "");
        Prepend(pane, "12:00:00.000 - IN:WAY\n");
        Prepend(pane, "12:00:00.001 - OUT:WAY\n");
        EXPECT_EQ(Text(pane), "12:00:00.001 - OUT:WAY\n12:00:00.000 - IN:WAY\n");
        EXPECT_EQ(pane.GetTextLength(), 45);

        // Every byte from 0x01 to 0xFF but the line breaks comes back as it went in.
        std::string bytes;
        for (int c = 1; c < 256; ++c)
            if (c != '\n' && c != '\r')
                bytes += char(c);
        pane.SetWindowText((bytes + "\n").c_str());
        EXPECT_EQ(Text(pane).str(), bytes + "\n");
        Prepend(pane, "\xA0\xFF\n");
        EXPECT_EQ(Text(pane).str(), "\xA0\xFF\n" + bytes + "\n");

        // The whole-text way of the log works as well: read, then set.
        CString strOld = Text(pane);
        pane.SetWindowText(CString("new\n") + strOld);
        EXPECT_EQ(Text(pane).Left(4), "new\n");
    });
}

TEST_F(GuiRichEdit, InsertsAtTheStartMixWithEveryOtherEdit)
{
    WithPane([](CRichEditCtrl& pane) {
        Prepend(pane, "one\n");
        Prepend(pane, "two\n");
        EXPECT_EQ(pane.GetTextLength(), 8);
        Prepend(pane, "three\n");
        pane.SetSel(6, 6);
        pane.ReplaceSel("mid\n");
        EXPECT_EQ(Text(pane), "three\nmid\ntwo\none\n");
        // The selection follows the inserted text.
        Prepend(pane, "a\n");
        pane.ReplaceSel("b\n");
        EXPECT_EQ(Text(pane), "a\nb\nthree\nmid\ntwo\none\n");
        // Setting the whole text replaces what was inserted just before, too.
        Prepend(pane, "gone\n");
        pane.SetWindowText("new\n");
        Prepend(pane, "top\n");
        EXPECT_EQ(Text(pane), "top\nnew\n");
    });
}

TEST_F(GuiRichEdit, TextInsertedAtTheStartIsShownWithoutBeingAskedFor)
{
    WithPane([](CRichEditCtrl& pane) {
        auto* pEdit = static_cast<QPlainTextEdit*>(pane.GetWidget());
        Prepend(pane, "older\n");
        Prepend(pane, "newest\n");
        // Shown within a fraction of a second, with no read of the text to push it.
        QElapsedTimer clock;
        clock.start();
        while (pEdit->document()->firstBlock().text() != "newest" && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(pEdit->document()->firstBlock().text(), "newest");
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(pEdit->document()->toPlainText(), "newest\nolder\n");
    });
}

TEST_F(GuiRichEdit, PastTheCapacityTheBottomLinesGo)
{
    WithPane([](CRichEditCtrl& pane) {
        EXPECT_EQ(pane.GetCapacity(), afx_ui::kRichEditCapacity);
        afx_ui::SetRichEditCapacity(&pane, 40);
        for (int i = 0; i < 6; ++i) {
            CString line;
            line.Format("line %d.....\n", i); // 13 characters each
            Prepend(pane, line);
        }
        // Newest first; only whole lines that fit into 40 characters stay.
        EXPECT_EQ(Text(pane), "line 5.....\nline 4.....\nline 3.....\n");
        EXPECT_LE(pane.GetTextLength(), 40);
        // A single line longer than the capacity is cut.
        Prepend(pane, std::string(50, 'x').c_str());
        EXPECT_EQ(Text(pane), CString(std::string(40, 'x').c_str()));
    });
}

TEST_F(GuiRichEdit, DefaultCapacityHoldsOneMebibyteAndDropsTheOldest)
{
    WithPane([](CRichEditCtrl& pane) {
        // Blocks of 64 KiB, each made of lines, newest first; past the capacity the oldest go.
        const std::string chunkBody = [] {
            std::string s;
            while (s.size() + 32 <= 64 * 1024)
                s += "0123456789012345678901234567890\n";
            return s;
        }();
        const int nChunks = int(afx_ui::kRichEditCapacity / long(chunkBody.size())) + 8;
        for (int i = 0; i < nChunks; ++i) {
            CString head;
            head.Format("chunk %04d\n", i);
            Prepend(pane, (head + chunkBody.c_str()).GetString());
        }
        EXPECT_LE(pane.GetTextLength(), afx_ui::kRichEditCapacity);
        EXPECT_GT(pane.GetTextLength(), afx_ui::kRichEditCapacity - 64);
        const CString text = Text(pane);
        CString newest;
        newest.Format("chunk %04d\n", nChunks - 1);
        EXPECT_EQ(text.Left(newest.GetLength()), newest);
        EXPECT_EQ(text.Find("chunk 0000\n"), -1);
        EXPECT_EQ(text.GetAt(text.GetLength() - 1), '\n'); // whole lines only
    });
}

// The widget's document holds the lines in view only, however much the control holds; the keys
// of a read-only view without a caret, the wheel and the scroll bar move it over the whole text.
TEST_F(GuiRichEdit, ViewHoldsTheLinesInSightAndMovesOverTheWholeText)
{
    WithPane([](CRichEditCtrl& pane) {
        auto* pEdit = static_cast<QPlainTextEdit*>(pane.GetWidget());
        pEdit->setTextInteractionFlags(pEdit->textInteractionFlags() & ~Qt::TextSelectableByKeyboard);
        auto FirstShown = [pEdit] { return pEdit->document()->firstBlock().text().toStdString(); };
        for (int i = 0; i < 500; ++i) {
            CString line;
            line.Format("line %03d\n", i);
            Prepend(pane, line);
        }
        EXPECT_EQ(pane.GetTextLength(), 500 * 9);
        const int nShown = pEdit->document()->blockCount();
        EXPECT_GE(nShown, 3);
        EXPECT_LT(nShown, 100);
        EXPECT_EQ(FirstShown(), "line 499");

        QTest::keyClick(pEdit, Qt::Key_Down);
        EXPECT_EQ(FirstShown(), "line 498");
        QTest::keyClick(pEdit, Qt::Key_End);
        // The last page: the oldest line stands last.
        const QString shown = pEdit->document()->toPlainText();
        EXPECT_TRUE(shown.endsWith("line 000\n")) << shown.toStdString();
        const std::string lastPage = FirstShown();
        // New lines at the start leave the reader where he is.
        Prepend(pane, "line 500\n");
        EXPECT_EQ(pane.GetTextLength(), 501 * 9);
        EXPECT_EQ(FirstShown(), lastPage);
        QTest::keyClick(pEdit, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(FirstShown(), "line 500");
        // A page down keeps the last line of the page in view.
        auto* pBar = pEdit->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(pBar, nullptr);
        EXPECT_TRUE(pBar->isVisible());
        QTest::keyClick(pEdit, Qt::Key_PageDown);
        EXPECT_EQ(FirstShown(), "line " + std::to_string(500 - (pBar->pageStep() - 1)));
        QTest::keyClick(pEdit, Qt::Key_PageUp);
        EXPECT_EQ(FirstShown(), "line 500");
        QWheelEvent wheel(QPointF(5, 5), pEdit->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
            QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pEdit->viewport(), &wheel);
        EXPECT_EQ(FirstShown(), "line " + std::to_string(500 - QApplication::wheelScrollLines()));
        pBar->setValue(100);
        EXPECT_EQ(FirstShown(), "line 400");
        // The whole text is still the control's.
        CString text = Text(pane);
        EXPECT_EQ(text.Left(9), "line 500\n");
        EXPECT_EQ(text.GetLength(), 501 * 9);
    });
}

// With a caret, the keys move it as in any edit, and the view follows it past the lines in view.
TEST_F(GuiRichEdit, ViewFollowsTheCaretPastTheLinesInSight)
{
    WithPane([](CRichEditCtrl& pane) {
        auto* pEdit = static_cast<QPlainTextEdit*>(pane.GetWidget());
        pEdit->setTextInteractionFlags(pEdit->textInteractionFlags() | Qt::TextSelectableByKeyboard);
        auto FirstShown = [pEdit] { return pEdit->document()->firstBlock().text().toStdString(); };
        auto CaretLine = [pEdit] { return pEdit->textCursor().block().text().toStdString(); };
        for (int i = 0; i < 300; ++i) {
            CString line;
            line.Format("line %03d\n", i);
            Prepend(pane, line);
        }
        pane.GetTextLength();
        auto* pBar = pEdit->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(pBar, nullptr);
        const int nPage = pBar->pageStep();
        ASSERT_GE(nPage, 2);
        pEdit->setTextCursor(QTextCursor(pEdit->document()));

        // Down moves the caret within the lines in view, then the view with it.
        for (int i = 0; i < nPage - 1; ++i)
            QTest::keyClick(pEdit, Qt::Key_Down);
        EXPECT_EQ(FirstShown(), "line 299");
        EXPECT_EQ(CaretLine(), "line " + std::to_string(299 - (nPage - 1)));
        QTest::keyClick(pEdit, Qt::Key_Down);
        EXPECT_EQ(FirstShown(), "line 298");
        EXPECT_EQ(CaretLine(), "line " + std::to_string(299 - nPage));
        // End stays on the line; Ctrl+End and Ctrl+Home go to the oldest and the newest line.
        QTest::keyClick(pEdit, Qt::Key_End);
        EXPECT_EQ(FirstShown(), "line 298");
        QTest::keyClick(pEdit, Qt::Key_End, Qt::ControlModifier);
        EXPECT_TRUE(pEdit->document()->toPlainText().endsWith("line 000\n"));
        EXPECT_TRUE(pEdit->textCursor().atEnd());
        QTest::keyClick(pEdit, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(FirstShown(), "line 299");
        EXPECT_EQ(pEdit->textCursor().position(), 0);
        // Up on the first line in view takes the view up.
        QTest::keyClick(pEdit, Qt::Key_PageDown);
        EXPECT_EQ(FirstShown(), "line " + std::to_string(299 - (nPage - 1)));
        QTest::keyClick(pEdit, Qt::Key_Up);
        EXPECT_EQ(FirstShown(), "line " + std::to_string(299 - (nPage - 2)));
        EXPECT_EQ(CaretLine(), FirstShown());
    });
}

// A selection in view stays on its text when new lines come in at the start.
TEST_F(GuiRichEdit, SelectionInViewStaysWhenLinesComeIn)
{
    WithPane([](CRichEditCtrl& pane) {
        auto* pEdit = static_cast<QPlainTextEdit*>(pane.GetWidget());
        Prepend(pane, "older\n");
        Prepend(pane, "newest\n");
        pane.GetTextLength();
        QTextCursor cursor(pEdit->document());
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        pEdit->setTextCursor(cursor);
        ASSERT_EQ(pEdit->textCursor().selectedText(), "newest");
        Prepend(pane, "newer still\n");
        pane.GetTextLength();
        EXPECT_EQ(pEdit->document()->firstBlock().text(), "newer still");
        EXPECT_EQ(pEdit->textCursor().selectedText(), "newest");
    });
}

TEST_F(GuiRichEdit, BackgroundColourReturnsThePreviousOne)
{
    WithPane([](CRichEditCtrl& pane) {
        const COLORREF crSystem = pane.SetBackgroundColor(FALSE, 0xEEEEEE);
        const QColor shown = pane.GetWidget()->palette().color(QPalette::Base);
        EXPECT_EQ(shown, QColor(0xEE, 0xEE, 0xEE));
        EXPECT_EQ(pane.SetBackgroundColor(FALSE, RGB(1, 2, 3)), COLORREF(0xEEEEEE));
        EXPECT_EQ(pane.GetWidget()->palette().color(QPalette::Base), QColor(1, 2, 3));
        EXPECT_EQ(pane.SetBackgroundColor(TRUE, 0), RGB(1, 2, 3));
        EXPECT_EQ(pane.SetBackgroundColor(FALSE, 0), crSystem);
    });
}

} // namespace
