// The messages pane: the toolchain's output, one line per output line, with the message gone to highlighted.
#pragma once

#include "core/LineOffsets.h"
#include "core/PaneText.h"
#include "ui/PaneLineLayout.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A text box of its own over PaneText: a capture's lines are shown from the
// bytes read, never copied into a text widget's buffer, so hundreds of
// megabytes of output cost little more than their bytes and are taken as
// fast as they are read. Only the lines in view are laid out. The user may
// type in it, select, copy, cut, paste and undo, as in any text box; what a
// build adds is not undone. Lines never wrap. Assistive technology reads it
// as a text box too, through MessagesPaneAccessible.
class MessagesPane : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit MessagesPane(QWidget *parent = nullptr);

    // Adds lines joined by LF, with no break after the last, below the
    // pane's lines; an empty pane takes them from its first line.
    void appendLines(const QString &lines);
    // Adds a piece of a capture, its lines as PaneText::captureLines finds
    // them, the same way.
    void appendCapture(std::shared_ptr<const std::string> piece, zelkated::PaneText::PieceLines lines);
    void setText(const QString &text);
    void clear();

    // The pane's lines: none while it holds no text.
    int lineCount() const;
    QString lineText(int line) const;
    // The lines joined by LF.
    QString text() const;

    bool hasSelectedText() const;
    QString selectedText() const;

    // Marks one line across the whole width, in the selection's colours,
    // puts the caret at its start and brings it into view; -1 takes the
    // mark away.
    void highlightLine(int line);
    // The highlighted line; -1 when none is.
    int highlightedLine() const;

    int firstVisibleLine() const;
    void setFirstVisibleLine(int line);
    // Whole lines the pane has room for.
    int linesOnScreen() const;
    // The line shown at a point of the viewport; -1 where no line is.
    int lineAt(const QPoint &point) const;
    // Where a line is drawn in the viewport, across its whole width.
    QRect lineRect(int line) const;
    // The same for any line count: the distance from the first line shown is
    // taken in 64 bits, and a row too far above or below to be drawn is
    // placed just out of sight, at a distance a QRect holds.
    static QRect rowRect(qint64 line, qint64 firstVisible, int lineHeight, int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class MessagesPaneAccessible;

    // A place between characters: a line, and a column in UTF-16 units of
    // the line's text.
    struct Place {
        int line = 0;
        int column = 0;
        auto operator<=>(const Place &) const = default;
    };
    // One user edit, as it can be undone: count lines from first stand
    // where the lines taken were.
    struct Edit {
        std::size_t first = 0;
        std::size_t count = 0;
        std::vector<zelkated::PaneText::Line> taken;
        Place caret;
        Place anchor;
    };

    QString lineString(int line) const;
    // Columns from to to of a line; only those are decoded from a capture.
    QString lineSlice(int line, int from, int to) const;
    // The text between two places, lines joined by LF, at most cap characters.
    QString textBetween(Place from, Place to, qsizetype cap) const;
    // Places as character offsets from the start of the text, breaks
    // counting one, as assistive technology counts them; clamped to an int.
    int offsetOf(Place place) const;
    Place placeOf(int offset) const;
    // In UTF-16 units, from the line's bytes.
    int lineLength(int line) const;
    // Valid until the next call.
    const PaneLineLayout &laidOut(int line) const;
    void beforeAppending();
    // Once lines were added where the text ended.
    void afterAppending(Place oldEnd);
    // The last line there is to show, which an empty pane has too.
    int lastLine() const;
    Place endOfText() const;
    int lineHeight() const;
    int textLeft() const;
    Place placeAt(const QPoint &point) const;
    int columnAtX(int line, qreal x) const;
    // Where a place is across its line, from the text's left; width, when
    // given, takes the line's whole width.
    qreal xOf(Place place, int *width = nullptr) const;
    Place clamped(Place place) const;
    Place selectionStart() const { return std::min(m_caret, m_anchor); }
    Place selectionEnd() const { return std::max(m_caret, m_anchor); }

    void moveCaret(Place to, bool select);
    bool moveByKey(QKeyEvent *event);
    bool editByKey(QKeyEvent *event);
    Place neighbour(Place from, int direction, bool byWord) const;
    void selectWordAt(Place place);

    // Puts text, with LF between its lines, in place of the selection.
    void replaceSelection(const QString &text);
    // The same with any line breaks, in place of the text between two places.
    void replaceRange(Place from, Place to, const QString &text);
    void undoOrRedo(std::vector<Edit> &from, std::vector<Edit> &to);
    void copy() const;
    void cut();
    void paste();
    void selectAll();
    // The edit menu (undo, the clipboard, delete, select all) at a place of
    // the screen; from the keyboard, under the caret.
    void showEditMenu(const QPoint &at);
    QPoint caretMenuPlace() const;

    // After any change of the text; lines before firstChanged are as they were.
    void textChanged(int firstChanged);
    // Tells assistive technology, while it is active, that removed gave way to
    // inserted at offset (each at most the longest text told), and where the
    // caret and the selection are.
    void announceChange(int offset, const QString &removed, const QString &inserted);
    void announceCaret(bool wasSelected);
    void updateScrollBars();
    void ensureVisible(Place place);
    void restartBlink();

    zelkated::PaneText m_text;
    zelkated::LineOffsets m_offsets;
    Place m_caret;
    Place m_anchor;
    int m_highlighted = -1;
    // Where up and down aim across the lines, while they are the keys used.
    std::optional<qreal> m_columnX;
    std::vector<Edit> m_undo;
    std::vector<Edit> m_redo;
    // The widest line laid out since the text was last cleared: the
    // horizontal scroll bar follows it, as no line is measured unseen.
    int m_widest = 0;
    // Lines laid out lately, so that a caret blinking or moving along a line
    // lays it out once; a line's record tells whether it is still the same.
    struct LaidOutLine {
        int line = 0;
        zelkated::PaneText::Line stored;
        std::unique_ptr<PaneLineLayout> layout;
    };
    mutable std::vector<LaidOutLine> m_laidOut;
    QBasicTimer m_blink;
    bool m_caretShown = false;
};
