// Internal to the platform: the widget behind the rich-edit control. The control's text is held
// here, newest first and within its capacity; the QPlainTextEdit's document holds only the lines
// in view, so that a flush, a layout and a paint cost the same however fast records come and
// however much the control holds. A scroll bar of its own moves the view over the whole text.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <deque>
#include <vector>

class QScrollBar;

namespace afx_ui {

class RichEditView : public QPlainTextEdit {
public:
    RichEditView(QWidget* pParent, long nCapacity);

    long nCapacity;

    // Text for the start of the control, shown at the next flush.
    void InsertAtStartLater(const QString& text);
    // Puts the waiting text into the control: everything that reads or edits it comes here first.
    void Flush();
    void DropPending();

    // The whole text, once the waiting text is in.
    const QString& Text();
    // Its length, without joining the text's pieces.
    qsizetype Length();
    // Replaces [nStart, nEnd) (negative or past the end: the end); returns the position after the
    // new text.
    long Replace(long nStart, long nEnd, const QString& text);

    // Whether the vertical scroll bar is offered, where the text is longer than the view.
    void SetVerticalScrollBarWanted(bool bWanted);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int Page() const; // whole lines the view shows
    long ShownLines() const;
    long MaxTop() const;
    void Trim();
    // Where the line after the one starting at nAt starts (the end when there is none).
    static qsizetype NextLineStart(const QString& text, qsizetype nAt);
    // The text as one piece, for what walks or edits it anywhere.
    QString& Flat();
    // nLines lines of the text from nFrom on, as one string.
    QString Lines(qsizetype nFrom, int nLines) const;
    void ScrollTo(long nTop);
    // Puts the lines in view into the document; with sNewAtTop, text just put at the start of a
    // view that rests at the top goes in front instead, so a selection in view stays.
    void ShowLines(const QString* pNewAtTop = nullptr);
    void PlaceScrollBar();

    // The control's text, newest first, in pieces as they were put in at the start: a new piece
    // costs what it holds, however long the text already is.
    std::deque<QString> m_pieces;
    qsizetype m_nLength = 0;
    long m_nLines = 0; // line ends in the text
    long m_nTop = 0; // the first line in view
    qsizetype m_nTopAt = 0; // where it starts in the text
    int m_nWheel = 0; // wheel turns not yet a whole step

    // Text waiting to go in: the inserts one after the other, and where each ends.
    QString m_pending;
    std::vector<qsizetype> m_pendingEnds;
    QTimer m_flushTimer;

    QScrollBar* m_pBar;
    bool m_bBarWanted = false;
};

} // namespace afx_ui
