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
// Gathered text beyond this goes in at once, so a burst never piles up.
constexpr long kMaxPending = 256 * 1024;
// Pieces of the text shorter than this take the next one in rather than stand alone.
constexpr qsizetype kSmallPiece = 16 * 1024;

// Line ends as a text document makes them: CR LF, CR and LF each end a line, and read back as LF.
void NormalizeLineEnds(QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Where the line after the one starting at nAt starts (the end when there is none).
qsizetype NextLineStart(const QString& text, qsizetype nAt)
{
    const qsizetype n = text.indexOf(QLatin1Char('\n'), nAt);
    return n < 0 ? text.size() : n + 1;
}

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

void RichEditView::InsertAtStartLater(const QString& text)
{
    if (text.isEmpty())
        return;
    m_pending += text;
    m_pendingEnds.push_back(m_pending.size());
    if (m_pending.size() > kMaxPending)
        Flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void RichEditView::Flush()
{
    m_flushTimer.stop();
    if (m_pendingEnds.empty())
        return;
    QString text;
    text.reserve(m_pending.size());
    // The latest insert stands first.
    for (std::size_t i = m_pendingEnds.size(); i-- > 0;) {
        const qsizetype nStart = i > 0 ? m_pendingEnds[i - 1] : 0;
        text += QStringView(m_pending).mid(nStart, m_pendingEnds[i] - nStart);
    }
    DropPending();
    NormalizeLineEnds(text);

    const long nNewLines = long(text.count(QLatin1Char('\n')));
    m_nLength += text.size();
    m_nLines += nNewLines;
    // Small pieces are joined, so the text stays in a few dozen pieces.
    if (!m_pieces.empty() && m_pieces.front().size() < kSmallPiece)
        m_pieces.front().prepend(text);
    else
        m_pieces.push_front(text);
    // A reader who has scrolled away from the newest lines keeps the lines he reads.
    const bool bAtTop = m_nTop == 0;
    if (!bAtTop) {
        m_nTop += nNewLines;
        m_nTopAt += text.size();
    }
    Trim();
    if (m_nTop > MaxTop() || m_nTopAt > m_nLength) {
        const long nTop = std::min(m_nTop, MaxTop());
        m_nTop = 0;
        m_nTopAt = 0;
        ScrollTo(nTop);
    }
    ShowLines(bAtTop ? &text : nullptr);
    // Painted now rather than at the next turn of the loop, so that a client's command meets one
    // pause of the pane, not two.
    if (isVisible())
        viewport()->repaint();
}

void RichEditView::DropPending()
{
    // Keeps its room for the next texts.
    m_pending.resize(0);
    m_pendingEnds.clear();
}

const QString& RichEditView::Text()
{
    Flush();
    return Flat();
}

long RichEditView::Replace(long nStart, long nEnd, const QString& textIn)
{
    Flush();
    QString text = textIn;
    NormalizeLineEnds(text);
    QString& whole = Flat();
    const long nLength = long(whole.size());
    // Positions past the end mean the end.
    nStart = qBound(0L, nStart < 0 ? nLength : nStart, nLength);
    nEnd = qBound(0L, nEnd < 0 ? nLength : nEnd, nLength);
    if (nEnd < nStart)
        std::swap(nStart, nEnd);
    whole.replace(nStart, nEnd - nStart, text);
    m_nLength = whole.size();
    m_nLines = long(whole.count(QLatin1Char('\n')));
    Trim();
    // The view stays on the same line, where there still is one.
    const long nTop = std::min(m_nTop, MaxTop());
    m_nTop = 0;
    m_nTopAt = 0;
    ScrollTo(nTop);
    return nStart + long(text.size());
}

QString& RichEditView::Flat()
{
    if (m_pieces.size() != 1) {
        QString whole;
        whole.reserve(m_nLength);
        for (const QString& piece : m_pieces)
            whole += piece;
        m_pieces.clear();
        m_pieces.push_back(std::move(whole));
    }
    return m_pieces.front();
}

QString RichEditView::Lines(qsizetype nFrom, int nLines) const
{
    QString lines;
    qsizetype nBase = 0;
    for (const QString& piece : m_pieces) {
        const qsizetype nSize = piece.size();
        if (nFrom >= nBase + nSize) {
            nBase += nSize;
            continue;
        }
        const qsizetype nStart = std::max<qsizetype>(0, nFrom - nBase);
        qsizetype nAt = nStart;
        while (nLines > 0 && nAt < nSize) {
            nAt = NextLineStart(piece, nAt);
            if (piece.at(nAt - 1) == QLatin1Char('\n'))
                --nLines;
        }
        lines += QStringView(piece).mid(nStart, nAt - nStart);
        if (nLines == 0)
            break;
        nBase += nSize;
    }
    return lines;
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

void RichEditView::Trim()
{
    if (m_nLength <= nCapacity)
        return;
    // Cut at the start of the line that crosses the capacity; a single line longer than the whole
    // capacity is cut inside. The oldest pieces stand at the back: look there first.
    const qsizetype nCapacityAt = std::max(0L, nCapacity);
    qsizetype nCut = nCapacityAt;
    qsizetype nBase = m_nLength;
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend() && nCapacityAt > 0; ++it) {
        nBase -= it->size();
        if (nBase >= nCapacityAt)
            continue;
        const qsizetype nFrom = std::min(nCapacityAt - 1 - nBase, it->size() - 1);
        const qsizetype nEnd = it->lastIndexOf(QLatin1Char('\n'), nFrom);
        if (nEnd >= 0) {
            nCut = nBase + nEnd + 1;
            break;
        }
    }
    // Drop what lies past the cut, piece by piece from the back.
    while (!m_pieces.empty() && m_nLength > nCut) {
        QString& last = m_pieces.back();
        const qsizetype nKeep = std::max<qsizetype>(0, last.size() - (m_nLength - nCut));
        m_nLines -= long(QStringView(last).mid(nKeep).count(QLatin1Char('\n')));
        m_nLength -= last.size() - nKeep;
        if (nKeep == 0)
            m_pieces.pop_back();
        else
            last.truncate(nKeep);
    }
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
