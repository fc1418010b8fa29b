// The rich-edit control's widget: the lines in view in its document, its own scroll bar, the keys
// and the wheel over the whole text.
#include "RichEditView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <optional>

namespace afx_ui {

namespace {

// How long text inserted at the start may wait before it is shown: ten times a second, which still
// reads as immediate. A flush costs about the same whatever it brings, as only the lines in view
// go into the document, so under heavy traffic a client's command meets one less than once in a
// thousand times.
constexpr int kFlushMs = 100;
// Where the line before the one starting at nAt (> 0) starts.
qsizetype PreviousLineStart(const QString& text, qsizetype nAt)
{
    return nAt >= 2 ? text.lastIndexOf(QLatin1Char('\n'), nAt - 2) + 1 : 0;
}

// The document's text with its paragraph ends read back as LF.
QString DocumentText(const QTextDocument* pDoc)
{
    QString text = pDoc->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

RichEditView::RichEditView(QWidget* pParent, long nCapacityIn)
    : QPlainTextEdit(pParent)
    , nCapacity(nCapacityIn)
    , m_pBar(new QScrollBar(Qt::Vertical, this))
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushMs);
    QObject::connect(&m_flushTimer, &QTimer::timeout, this, [this] { Flush(); });
    m_pBar->hide();
    m_pBar->setSingleStep(1);
    QObject::connect(m_pBar, &QScrollBar::valueChanged, this, [this](int nValue) { ScrollTo(nValue); });
}

void RichEditView::SetVerticalScrollBarWanted(bool bWanted)
{
    // The edit's own bar would measure the lines in view only.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bBarWanted = bWanted;
    PlaceScrollBar();
}

void RichEditView::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    PlaceScrollBar();
    ShowLines();
}

void RichEditView::focusInEvent(QFocusEvent* e)
{
    // Tab brings the view to the newest lines and the caret to its top left, so the cue is in view.
    const Qt::FocusReason reason = e->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !textCursor().hasSelection()) {
        Flush();
        ScrollTo(0);
        moveCursor(QTextCursor::Start);
    }
    QPlainTextEdit::focusInEvent(e);
}

void RichEditView::keyPressEvent(QKeyEvent* e)
{
    // The keys that move the view over the whole text. With a caret, it moves as in any edit and
    // the view follows it past the lines in view; without one, the keys move the view itself.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool bPlain = mods == Qt::NoModifier;
    const bool bCtrl = mods == Qt::ControlModifier;
    const bool bCaret = textInteractionFlags() & Qt::TextSelectableByKeyboard;
    const long nPage = std::max(1, Page() - 1);
    const QTextCursor caret = textCursor();
    const int nLine = caret.blockNumber();
    std::optional<long> nTop;
    switch (e->key()) {
    case Qt::Key_Up:
        if (bPlain && (!bCaret || nLine == 0))
            nTop = m_nTop - 1;
        break;
    case Qt::Key_Down:
        if (bPlain && (!bCaret || (nLine >= Page() - 1 && m_nTop < MaxTop())))
            nTop = m_nTop + 1;
        break;
    case Qt::Key_PageUp:
        if (bPlain)
            nTop = m_nTop - nPage;
        break;
    case Qt::Key_PageDown:
        if (bPlain)
            nTop = m_nTop + nPage;
        break;
    case Qt::Key_Space:
        if (bPlain && !bCaret)
            nTop = m_nTop + nPage;
        break;
    case Qt::Key_Home:
        if ((bPlain && !bCaret) || bCtrl)
            nTop = 0;
        break;
    case Qt::Key_End:
        if ((bPlain && !bCaret) || bCtrl)
            nTop = MaxTop();
        break;
    default:
        break;
    }
    if (!nTop) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    ScrollTo(std::max(0L, *nTop));
    if (bCaret) {
        // The caret keeps its place in view; Ctrl+Home and Ctrl+End take it to the start or the end.
        QTextCursor moved(document());
        if (e->key() == Qt::Key_End) {
            moved.movePosition(QTextCursor::End);
        } else if (e->key() != Qt::Key_Home) {
            const QTextBlock block
                = document()->findBlockByNumber(std::min(nLine, document()->blockCount() - 1));
            moved.setPosition(block.position() + std::min(caret.positionInBlock(), block.length() - 1));
        }
        setTextCursor(moved);
    }
    e->accept();
}

void RichEditView::wheelEvent(QWheelEvent* e)
{
    const int nDelta = e->angleDelta().y();
    if (nDelta == 0 || (e->modifiers() & Qt::ControlModifier)) {
        QPlainTextEdit::wheelEvent(e);
        return;
    }
    m_nWheel += nDelta;
    const int nSteps = m_nWheel / 120;
    m_nWheel -= nSteps * 120;
    if (nSteps != 0)
        ScrollTo(std::max(0L, m_nTop - long(nSteps) * QApplication::wheelScrollLines()));
    e->accept();
}

int RichEditView::Page() const
{
    const int nLine = std::max(1, fontMetrics().lineSpacing());
    return std::max(1, viewport()->height() / nLine);
}

long RichEditView::ShownLines() const
{
    // A text that does not end with a line end has one more line than it has line ends.
    const bool bOpenLine = m_nLength > 0 && !m_pieces.back().endsWith(QLatin1Char('\n'));
    return m_nLines + (bOpenLine ? 1 : 0);
}

long RichEditView::MaxTop() const
{
    return std::max(0L, ShownLines() - Page());
}

void RichEditView::ScrollTo(long nTop)
{
    nTop = std::clamp(nTop, 0L, MaxTop());
    if (nTop == 0) {
        m_nTop = 0;
        m_nTopAt = 0;
    }
    if (nTop != m_nTop) {
        // From where the view stands: a step costs one search for a line end.
        const QString& text = Flat();
        while (m_nTop < nTop && m_nTopAt < text.size()) {
            m_nTopAt = NextLineStart(text, m_nTopAt);
            ++m_nTop;
        }
        while (m_nTop > nTop) {
            m_nTopAt = PreviousLineStart(text, m_nTopAt);
            --m_nTop;
        }
    }
    ShowLines();
}

void RichEditView::ShowLines(const QString* pNewAtTop)
{
    // The lines in view, and one more that may show in part.
    const int nWindow = Page() + 1;
    const QString window = Lines(m_nTopAt, nWindow);

    QTextDocument* pDoc = document();
    bool bDone = false;
    if (pNewAtTop && m_nTop == 0 && pNewAtTop->size() < window.size()) {
        // In front of what is in view, and the lines pushed out of view go: a selection in view
        // stays where it is.
        QTextCursor cursor(pDoc);
        cursor.beginEditBlock();
        cursor.insertText(*pNewAtTop);
        const QTextBlock cut = pDoc->findBlockByNumber(nWindow);
        if (cut.isValid()) {
            cursor.setPosition(cut.position());
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        cursor.endEditBlock();
        bDone = pDoc->characterCount() - 1 == window.size() && DocumentText(pDoc) == window;
    }
    if (!bDone && (pDoc->characterCount() - 1 != window.size() || DocumentText(pDoc) != window)) {
        QTextCursor cursor(pDoc);
        cursor.select(QTextCursor::Document);
        cursor.insertText(window);
        // Other lines in view: the caret goes back to the top left rather than after them all.
        QTextCursor caret = textCursor();
        caret.setPosition(0);
        setTextCursor(caret);
    }
    // The view's first line is the document's first line.
    QPlainTextEdit::verticalScrollBar()->setValue(0);

    const QSignalBlocker block(m_pBar);
    m_pBar->setRange(0, int(std::min<long>(MaxTop(), INT_MAX)));
    m_pBar->setPageStep(Page());
    m_pBar->setValue(int(std::min<long>(m_nTop, INT_MAX)));
    PlaceScrollBar();
}

void RichEditView::PlaceScrollBar()
{
    const bool bShow = m_bBarWanted && MaxTop() > 0;
    const int nWidth = bShow ? m_pBar->sizeHint().width() : 0;
    if (viewportMargins().right() != nWidth)
        setViewportMargins(0, 0, nWidth, 0);
    if (!bShow) {
        m_pBar->hide();
        return;
    }
    const QRect rc = contentsRect();
    QScrollBar* pHorizontal = horizontalScrollBar();
    const int nBelow = pHorizontal && pHorizontal->isVisible() ? pHorizontal->height() : 0;
    m_pBar->setGeometry(rc.right() - nWidth + 1, rc.top(), nWidth, rc.height() - nBelow);
    m_pBar->show();
}

} // namespace afx_ui
