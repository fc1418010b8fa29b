// The rich-edit control: a read-only text view (RichEditView). Text inserted at the start is
// gathered and put in ten times a second, in one go: a record then costs a few string operations
// instead of a document edit and a repaint, however fast records come and however much the pane
// holds. Past the capacity, whole lines are dropped from the bottom, where the oldest text stands.
#include "Controls.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>

#include "RichEditView.h"
#include "WndImpl.h"

namespace {

using afx_ui::RichEditView;

COLORREF ToColorRef(const QColor& c)
{
    return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
}

RichEditView* Edit(const CWnd* pWnd)
{
    return static_cast<RichEditView*>(pWnd->GetWidget());
}

} // namespace

namespace afx_ui {

QWidget* MakeRichEdit(CRichEditCtrl* pCtrl, QWidget* pParent, DWORD dwStyle)
{
    auto* pEdit = new RichEditView(pParent, kRichEditCapacity);
    pEdit->setReadOnly(dwStyle & ES_READONLY);
    pEdit->setUndoRedoEnabled(false);
    pEdit->document()->setUndoRedoEnabled(false);
    // ES_AUTOHSCROLL: long lines run on and scroll sideways with the caret; each scroll
    // bar only where the style asks for one.
    pEdit->setLineWrapMode((dwStyle & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    pEdit->SetVerticalScrollBarWanted(dwStyle & WS_VSCROLL);
    pEdit->setHorizontalScrollBarPolicy(
        (dwStyle & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The caret is the focus cue, read-only or not (the view brings it to the newest lines on Tab).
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
    if (RichEditView* pEdit = Edit(pCtrl))
        pEdit->nCapacity = nCapacity;
}

QString RichEditText(const CWnd* pWnd)
{
    RichEditView* pEdit = Edit(pWnd);
    return pEdit ? pEdit->Text() : QString();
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
    RichEditView* pEdit = Edit(this);
    if (!pEdit)
        return;
    const long nStart = m_pImpl->nSelStart;
    const long nEnd = m_pImpl->nSelEnd;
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
    m_pImpl->nSelStart = m_pImpl->nSelEnd = pEdit->Replace(nStart, nEnd, text);
}

long CRichEditCtrl::GetTextLength() const
{
    RichEditView* pEdit = Edit(this);
    return pEdit ? long(pEdit->Length()) : 0;
}

long CRichEditCtrl::GetCapacity() const
{
    const RichEditView* pEdit = Edit(this);
    return pEdit ? pEdit->nCapacity : afx_ui::kRichEditCapacity;
}
