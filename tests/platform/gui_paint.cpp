// Painting the minimised picture: a CPaintDC in the WM_PAINT handler draws the icon, also at a
// negative offset, whether a paint event or the program sent the message.
#include <QPainter>
#include <gtest/gtest.h>

#include "GuiKit.h"
#include "platform/WndImpl.h"

using namespace guitest;

namespace {

class GuiPaint : public ::testing::Test {
protected:
    void SetUp() override { UseResources(); }
};

// The icon centred as the program centres it: (width - 32 + 1) / 2, truncating toward zero.
void PaintCentredIcon(CTestDlg& d, HDC* phDC)
{
    CPaintDC dc(&d);
    *phDC = dc.m_hDC;
    CRect rect;
    d.GetClientRect(&rect);
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    dc.DrawIcon((rect.Width() - cx + 1) / 2, (rect.Height() - cy + 1) / 2,
        AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_TEST) : afx_ui::IconFromResource(IDI_TEST));
}

TEST_F(GuiPaint, IconAtNegativeOffsetOnAnOffscreenImage)
{
    CTestDlg dlg(IDD_PANEL);
    HDC hDC = nullptr;
    QImage image;
    dlg.m_onPaint = [&](CTestDlg& d) { PaintCentredIcon(d, &hDC); };
    Script script;
    script.When([&] { return dlg.IsWindowVisible(); },
        [&] {
            // A client area of 100 x 20: the icon goes to (34, -5).
            CRect frame, client;
            dlg.GetWindowRect(&frame);
            dlg.GetClientRect(&client);
            dlg.SetWindowPos(nullptr, frame.left, frame.top, frame.Width() - client.Width() + 100,
                frame.Height() - client.Height() + 20, SWP_NOZORDER);
            dlg.SendMessage(WM_PAINT);
            image = dlg.m_pImpl->lastOffscreenPaint;
            dlg.EndDialog(IDOK);
        });
    script.Start();
    dlg.DoModal();
    EXPECT_FALSE(script.TimedOut());
    EXPECT_NE(hDC, nullptr);
    ASSERT_EQ(image.size(), QSize(100, 20));
    const QRgb blue = qRgb(0, 0, 255);
    // Rows 0-4 of the icon (red) lie above the top; row 5 is at y 0.
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(image.pixel(34, y), blue) << y;
        EXPECT_EQ(image.pixel(65, y), blue) << y;
        EXPECT_EQ(qAlpha(image.pixel(33, y)), 0) << y;
        EXPECT_EQ(qAlpha(image.pixel(66, y)), 0) << y;
    }
}

TEST_F(GuiPaint, PaintEventSendsWmPaintAndPaintsOnTheWindow)
{
    CTestDlg dlg(IDD_SMALL);
    HDC hDC = nullptr;
    int nPaints = 0;
    QImage grabbed;
    dlg.m_onPaint = [&](CTestDlg& d) {
        ++nPaints;
        PaintCentredIcon(d, &hDC);
    };
    Script script;
    script.When([&] { return dlg.IsWindowVisible(); },
        [&] {
            grabbed = dlg.GetWidget()->grab().toImage();
            dlg.EndDialog(IDOK);
        });
    script.Start();
    dlg.DoModal();
    EXPECT_FALSE(script.TimedOut());
    EXPECT_GE(nPaints, 1);
    EXPECT_NE(hDC, nullptr);
    ASSERT_FALSE(grabbed.isNull());
    const QPoint centre(grabbed.width() / 2, grabbed.height() / 2);
    EXPECT_EQ(grabbed.pixel(centre.x(), grabbed.height() - 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(dlg.m_pImpl->lastOffscreenPaint.isNull()); // painted on the window itself
}

} // namespace
