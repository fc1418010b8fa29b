// The rich-edit control: a read-only QPlainTextEdit. Text inserted at the start is gathered and
// put into the document a few dozen times a second, in one go: a record then costs a few
// string operations instead of a document edit and a repaint, however fast records come and
// however much the pane holds. Past the capacity, whole lines are dropped from the bottom, where
// the oldest text stands.
#include "Controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <vector>

#include "WndImpl.h"

namespace {

// How long text inserted at the start may wait before it is shown: ten times a second, which still
// reads as immediate, and costs the event loop one document edit and one repaint per period. A
// repaint of the pane takes about half a millisecond; at this rate a client's command meets one
// less than once in a hundred times under heavy traffic, so the pane leaves the round trip's
// 99th percentile alone.
constexpr int kFlushMs = 100;
// Gathered text beyond this goes in at once, so a burst never piles up.
constexpr long kMaxPending = 64 * 1024;

COLORREF ToColorRef(const QColor& c)
{
    return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
}

// Drops whole lines from the bottom until the text fits into nCapacity characters.
void Trim(QTextDocument* pDoc, long nCapacity)
{
    const long nLength = pDoc->characterCount() - 1;
    if (nLength <= nCapacity)
        return;
    // Cut at the start of the line that crosses the capacity; a single line longer than the
    // whole capacity is cut inside.
    const QTextBlock block = pDoc->findBlock(int(nCapacity));
    const int nCut = block.isValid() && block.position() > 0 ? block.position() : int(nCapacity);
    QTextCursor cursor(pDoc);
    cursor.setPosition(nCut);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// The widget, with the text that waits to go in at the start of its document.
class RichEdit : public QPlainTextEdit {
public:
    explicit RichEdit(QWidget* pParent)
        : QPlainTextEdit(pParent)
    {
        m_flushTimer.setSingleShot(true);
        m_flushTimer.setInterval(kFlushMs);
        QObject::connect(&m_flushTimer, &QTimer::timeout, this, [this] { Flush(); });
    }

    long nCapacity = afx_ui::kRichEditCapacity;

    // Text for the start of the document, shown at the next flush.
    void InsertAtStartLater(QString text)
    {
        if (text.isEmpty())
            return;
        m_nPending += text.size();
        m_pending.push_back(std::move(text));
        if (m_nPending > kMaxPending)
            Flush();
        else if (!m_flushTimer.isActive())
            m_flushTimer.start();
    }

    // Puts the waiting text into the document: everything that reads or edits it comes here first.
    void Flush()
    {
        m_flushTimer.stop();
        if (m_pending.empty())
            return;
        QString text;
        text.reserve(m_nPending);
        for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
            text += *it; // the latest insert stands first
        DropPending();
        QTextCursor cursor(document());
        cursor.insertText(text);
        Trim(document(), nCapacity);
    }

    void DropPending()
    {
        m_pending.clear();
        m_nPending = 0;
    }

protected:
    void focusInEvent(QFocusEvent* pEvent) override
    {
        // Tab brings the caret to the top left, where the newest text stands, so the cue is in view.
        const Qt::FocusReason reason = pEvent->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && !textCursor().hasSelection()) {
            Flush();
            moveCursor(QTextCursor::Start);
        }
        QPlainTextEdit::focusInEvent(pEvent);
    }

private:
    std::vector<QString> m_pending; // in the order inserted
    long m_nPending = 0;
    QTimer m_flushTimer;
};

RichEdit* Edit(const CWnd* pWnd)
{
    return static_cast<RichEdit*>(pWnd->GetWidget());
}

} // namespace

namespace afx_ui {

QWidget* MakeRichEdit(CRichEditCtrl* pCtrl, QWidget* pParent, DWORD dwStyle)
{
    auto* pEdit = new RichEdit(pParent);
    pEdit->setReadOnly(dwStyle & ES_READONLY);
    pEdit->setUndoRedoEnabled(false);
    pEdit->document()->setUndoRedoEnabled(false);
    // ES_AUTOHSCROLL: long lines run on and scroll sideways with the caret; each scroll
    // bar only where the style asks for one.
    pEdit->setLineWrapMode((dwStyle & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    pEdit->setVerticalScrollBarPolicy(
        (dwStyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    pEdit->setHorizontalScrollBarPolicy(
        (dwStyle & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The caret is the focus cue, read-only or not (see focusInEvent).
    pEdit->setTextInteractionFlags(pEdit->textInteractionFlags() | Qt::TextSelectableByKeyboard);
    if (!(dwStyle & WS_BORDER))
        pEdit->setFrameShape(QFrame::NoFrame);

    // Its own context menu, with the dialog's system menu below.
    pEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(pEdit, &QWidget::customContextMenuRequested, pEdit, [pCtrl, pEdit](const QPoint& pos) {
        CWnd* pDialog = pCtrl->m_pImpl->pParent;
        QMenu* pMenu = pEdit->createStandardContextMenu(pos);
        QPointer<QMenu> guard = pMenu;
        pMenu->addSeparator();
        PopupSystemMenu(pDialog, pMenu, pEdit->viewport()->mapToGlobal(pos));
        delete guard.data();
    });
    return pEdit;
}

void SetRichEditCapacity(CRichEditCtrl* pCtrl, long nCapacity)
{
    if (RichEdit* pEdit = Edit(pCtrl))
        pEdit->nCapacity = nCapacity;
}

QString RichEditText(const CWnd* pWnd)
{
    RichEdit* pEdit = Edit(pWnd);
    if (!pEdit)
        return {};
    pEdit->Flush();
    // Raw text keeps every Latin-1 character (plain text would turn 0xA0 into a blank).
    QString text = pEdit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace afx_ui

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    QPlainTextEdit* pEdit = Edit(this);
    if (!pEdit)
        return 0xFFFFFF;
    const COLORREF crOld = ToColorRef(pEdit->palette().color(QPalette::Base));
    QPalette pal = pEdit->palette();
    const QColor color = bSysColor ? QApplication::palette(pEdit).color(QPalette::Base)
                                   : QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
    pal.setColor(QPalette::Base, color);
    pEdit->setPalette(pal);
    return crOld;
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    m_pImpl->nSelStart = nStartChar;
    m_pImpl->nSelEnd = nEndChar;
}

void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL)
{
    RichEdit* pEdit = Edit(this);
    if (!pEdit)
        return;
    long nStart = m_pImpl->nSelStart;
    long nEnd = m_pImpl->nSelEnd;
    const QString text = afx_ui::ToQt(lpszNewText);
    // The log's way: at the start, gathered for the next flush.
    if (nStart == 0 && nEnd == 0) {
        pEdit->InsertAtStartLater(text);
        m_pImpl->nSelStart = m_pImpl->nSelEnd = text.size();
        return;
    }
    // (0, -1) selects everything, the waiting text included.
    if (nStart == 0 && nEnd == -1)
        pEdit->DropPending();
    else
        pEdit->Flush();

    QTextDocument* pDoc = pEdit->document();
    const long nLength = pDoc->characterCount() - 1;
    // Positions past the end mean the end.
    nStart = qBound(0L, nStart < 0 ? nLength : nStart, nLength);
    nEnd = qBound(0L, nEnd < 0 ? nLength : nEnd, nLength);
    if (nEnd < nStart)
        std::swap(nStart, nEnd);

    QTextCursor cursor(pDoc);
    cursor.setPosition(int(nStart));
    cursor.setPosition(int(nEnd), QTextCursor::KeepAnchor);
    cursor.insertText(text);
    m_pImpl->nSelStart = m_pImpl->nSelEnd = cursor.position();
    Trim(pDoc, pEdit->nCapacity);
}

long CRichEditCtrl::GetTextLength() const
{
    RichEdit* pEdit = Edit(this);
    if (!pEdit)
        return 0;
    pEdit->Flush();
    return pEdit->document()->characterCount() - 1;
}

long CRichEditCtrl::GetCapacity() const
{
    const RichEdit* pEdit = Edit(this);
    return pEdit ? pEdit->nCapacity : afx_ui::kRichEditCapacity;
}
