// The dialog's look where it follows its template: group boxes with the caption on the frame's top
// line and their buttons inside, and a log pane without a horizontal scroll bar.
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Harness.h"
#include "res/resource.h"

namespace {

// What a group box paints, found in its picture: the rows and columns of its frame lines, and the
// rows of its caption.
struct PaintedGroup {
    int nTop = -1, nBottom = -1, nLeft = -1, nRight = -1; // the frame's outer lines
    int nCaptionTop = -1, nCaptionBottom = -1;
};

// The first and last rows (or columns) that ink covers for more than half their length: the
// frame's outer lines.
std::pair<int, int> FrameLines(const QImage& image, QRgb background, bool bRows)
{
    const int nLines = bRows ? image.height() : image.width();
    const int nLength = bRows ? image.width() : image.height();
    std::pair<int, int> found { -1, -1 };
    for (int i = 0; i < nLines; ++i) {
        int nInk = 0;
        for (int j = 0; j < nLength; ++j)
            nInk += (bRows ? image.pixel(j, i) : image.pixel(i, j)) != background;
        if (nInk > nLength / 2) {
            if (found.first < 0)
                found.first = i;
            found.second = i;
        }
    }
    return found;
}

PaintedGroup FindPainted(QWidget* pGroup)
{
    const QImage image = pGroup->grab().toImage();
    const QRgb background = image.pixel(image.width() / 2, image.height() * 2 / 3);
    PaintedGroup found;
    std::tie(found.nTop, found.nBottom) = FrameLines(image, background, true);
    std::tie(found.nLeft, found.nRight) = FrameLines(image, background, false);
    // The caption: ink between the frame's left and right lines that is no frame line.
    for (int y = 0; y < image.height(); ++y)
        for (int x = found.nLeft + 3; x < found.nRight - 2; ++x)
            if (image.pixel(x, y) != background && (y < found.nTop || y > found.nTop + 1)
                && y < image.height() / 2) {
                if (found.nCaptionTop < 0)
                    found.nCaptionTop = y;
                found.nCaptionBottom = y;
            }
    return found;
}

class DialogLookTest : public ProgramTest { };

TEST_F(DialogLookTest, GroupCaptionsOnTheFrameAndTheirButtonsInside)
{
    struct Group {
        int nBox;
        std::vector<int> buttons;
    };
    const Group groups[] = {
        { IDC_SHAKE_GROUP, { std::begin(kShakeButtons), std::end(kShakeButtons) } },
        { IDC_STROKE_GROUP, { std::begin(kStrokeButtons), std::end(kStrokeButtons) } },
        { IDC_PRESS_GROUP, { std::begin(kPressButtons), std::end(kPressButtons) } },
    };
    RunProgram([&] {
        for (const Group& g : groups) {
            SCOPED_TRACE(g.nBox);
            QWidget* pBox = Control(g.nBox);
            const PaintedGroup painted = FindPainted(pBox);
            ASSERT_GE(painted.nTop, 0);
            ASSERT_GT(painted.nBottom, painted.nTop);
            ASSERT_GE(painted.nLeft, 0);
            ASSERT_GT(painted.nRight, painted.nLeft);
            // The caption's letters stand across the frame's top line.
            ASSERT_GE(painted.nCaptionTop, 0);
            EXPECT_LT(painted.nCaptionTop, painted.nTop);
            EXPECT_GT(painted.nCaptionBottom, painted.nTop + 1);
            // The inside of the frame, in the dialog's coordinates: the lines are two pixels wide.
            const QRect inside = QRect(
                QPoint(painted.nLeft + 2, painted.nTop + 2), QPoint(painted.nRight - 2, painted.nBottom - 2))
                                     .translated(pBox->pos());
            for (int nID : g.buttons)
                EXPECT_TRUE(inside.contains(Control(nID)->geometry()))
                    << nID << ": button at y " << Control(nID)->geometry().top() << ".."
                    << Control(nID)->geometry().bottom() << ", frame inside " << inside.top() << ".."
                    << inside.bottom();
        }
    });
}

TEST_F(DialogLookTest, LogPaneScrollsLongLinesSidewaysWithoutAScrollBar)
{
    RunProgram([&] {
        Click(IDC_LOG_BUTTON);
        TestClient client;
        ASSERT_TRUE(ConnectServed(client));
        // A received command far wider than the pane, recorded with its echo.
        const std::string command = "WAY" + std::string(200, 'x');
        client.Send(command);
        ASSERT_TRUE(
            client.WaitFor([](const std::string& s) { return s.ends_with(Frame("ID_KTQ3 01.00")); }, 2000));
        EXPECT_NE(PaneText().find(std::string(200, 'x')), std::string::npos);
        auto* pPane = static_cast<QPlainTextEdit*>(Control(IDC_LOG));
        Pump(50);

        QScrollBar* pBar = pPane->horizontalScrollBar();
        EXPECT_FALSE(pBar->isVisible());
        EXPECT_GT(pBar->maximum(), 0); // the line does run past the pane
        EXPECT_EQ(pBar->value(), 0);
        // The caret goes to the end of the long line below the reply, and the view with it.
        pPane->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pPane, Qt::Key_Down);
        QTest::keyClick(pPane, Qt::Key_End);
        EXPECT_GT(pBar->value(), 0);
        EXPECT_FALSE(pBar->isVisible());
        QTest::keyClick(pPane, Qt::Key_Home);
        EXPECT_EQ(pBar->value(), 0);
    });
}

} // namespace
