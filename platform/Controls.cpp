// The rich-edit control: a read-only QPlainTextEdit. Inserting at the start goes through a text
// cursor, so a line costs the same however much the pane holds; past the capacity, whole lines
// are dropped from the bottom, where the oldest text stands.
#include "Controls.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "WndImpl.h"

namespace {

QPlainTextEdit* Edit(const CWnd* pWnd)
{
    return static_cast<QPlainTextEdit*>(pWnd->GetWidget());
}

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

} // namespace

namespace afx_ui {

QWidget* MakeRichEdit(CRichEditCtrl* pCtrl, QWidget* pParent, DWORD dwStyle)
{
    auto* pEdit = new QPlainTextEdit(pParent);
    pEdit->setReadOnly(dwStyle & ES_READONLY);
    pEdit->setUndoRedoEnabled(false);
    pEdit->document()->setUndoRedoEnabled(false);
    pEdit->setLineWrapMode((dwStyle & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    pEdit->setVerticalScrollBarPolicy(
        (dwStyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (!(dwStyle & WS_BORDER))
        pEdit->setFrameShape(QFrame::NoFrame);
    pCtrl->m_pImpl->crBackground = ToColorRef(pEdit->palette().color(QPalette::Base));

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
    pCtrl->m_pImpl->nCapacity = nCapacity;
}

} // namespace afx_ui

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    const COLORREF crOld = m_pImpl->crBackground;
    QPlainTextEdit* pEdit = Edit(this);
    if (!pEdit)
        return crOld;
    QPalette pal = pEdit->palette();
    const QColor color = bSysColor ? QApplication::palette(pEdit).color(QPalette::Base)
                                   : QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
    pal.setColor(QPalette::Base, color);
    pEdit->setPalette(pal);
    m_pImpl->crBackground = ToColorRef(color);
    return crOld;
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    m_pImpl->nSelStart = nStartChar;
    m_pImpl->nSelEnd = nEndChar;
}

void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL)
{
    QPlainTextEdit* pEdit = Edit(this);
    if (!pEdit)
        return;
    QTextDocument* pDoc = pEdit->document();
    const long nLength = pDoc->characterCount() - 1;
    // (0, -1) selects everything; positions past the end mean the end.
    long nStart = m_pImpl->nSelStart;
    long nEnd = m_pImpl->nSelEnd;
    if (nStart == 0 && nEnd == -1)
        nEnd = nLength;
    nStart = qBound(0L, nStart < 0 ? nLength : nStart, nLength);
    nEnd = qBound(0L, nEnd < 0 ? nLength : nEnd, nLength);
    if (nEnd < nStart)
        std::swap(nStart, nEnd);

    QTextCursor cursor(pDoc);
    cursor.setPosition(int(nStart));
    cursor.setPosition(int(nEnd), QTextCursor::KeepAnchor);
    cursor.insertText(afx_ui::ToQt(lpszNewText));
    m_pImpl->nSelStart = m_pImpl->nSelEnd = cursor.position();
    Trim(pDoc, m_pImpl->nCapacity);
}

long CRichEditCtrl::GetTextLength() const
{
    QPlainTextEdit* pEdit = Edit(this);
    return pEdit ? pEdit->document()->characterCount() - 1 : 0;
}

long CRichEditCtrl::GetCapacity() const
{
    return m_pImpl->nCapacity;
}
