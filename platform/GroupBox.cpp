#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

#include "DialogControls.h"

namespace afx_ui {

namespace {
// Blank kept free of the frame on either side of the caption.
constexpr int kCaptionGap = 2;
} // namespace

GroupBox::GroupBox(const QString& title, QWidget* pParent)
    : QGroupBox(title, pParent)
{
}

QRect GroupBox::FrameRect() const
{
    const int nTop = fontMetrics().height() / 2;
    return QRect(0, nTop, width(), qMax(0, height() - nTop));
}

QRect GroupBox::CaptionRect() const
{
    if (title().isEmpty())
        return {};
    const QFontMetrics fm = fontMetrics();
    const int nTextWidth = fm.size(Qt::TextShowMnemonic, title()).width();
    // The caption starts one average character in from the frame's left edge.
    const int nLeft = fm.averageCharWidth() - kCaptionGap;
    return QRect(nLeft, 0, qMin(nTextWidth + 2 * kCaptionGap, width() - nLeft), fm.height());
}

void GroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect caption = CaptionRect();

    // An etched frame, whatever the style: the style's own group frame keeps room for a caption
    // above it. Its top line stops short of the caption, which stands on the dialog's background.
    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(caption));
    qDrawShadeRect(&painter, FrameRect(), palette(), true, 1, 0);
    painter.restore();

    if (caption.isEmpty())
        return;
    int nFlags = Qt::AlignCenter | Qt::TextSingleLine;
    nFlags |= style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? Qt::TextShowMnemonic
                                                                              : Qt::TextHideMnemonic;
    style()->drawItemText(&painter, caption, nFlags, palette(), isEnabled(), title(), QPalette::WindowText);
}

} // namespace afx_ui
