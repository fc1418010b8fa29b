// The rich-edit control's text: put in at the start in pieces, read and edited as one, and kept
// within the capacity by dropping whole lines from the bottom.
#include "RichEditView.h"

#include <algorithm>

namespace afx_ui {

namespace {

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

} // namespace

// Where the line after the one starting at nAt starts (the end when there is none).
qsizetype RichEditView::NextLineStart(const QString& text, qsizetype nAt)
{
    const qsizetype n = text.indexOf(QLatin1Char('\n'), nAt);
    return n < 0 ? text.size() : n + 1;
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

qsizetype RichEditView::Length()
{
    Flush();
    return m_nLength;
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

} // namespace afx_ui
