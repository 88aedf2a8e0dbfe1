// The messages pane: the toolchain's output, one line per output line, with the message gone to highlighted.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <string_view>

// A plain Scintilla view: no lexer, no styles kept per byte, no undo of what
// a build added, so that hundreds of megabytes of output cost little more
// than their bytes. The user may still type in it, as in any text box.
class MessagesPane : public QsciScintilla
{
    Q_OBJECT
public:
    explicit MessagesPane(QWidget *parent = nullptr);

    // Adds lines joined by LF, with no break after the last, below the
    // pane's lines; an empty pane takes them from its first line.
    void appendLines(const QString &lines);
    // Adds UTF-8 text at the pane's end as it is, each LF breaking a line.
    void appendUtf8(std::string_view utf8);
    // Room for about bytes more text, taken at once, so that a long output
    // is not copied over and over as the pane's buffer grows.
    void reserve(qint64 bytes);
    void clear() override;

    // The pane's lines: none while it holds no text.
    int lineCount() const;
    QString lineText(int line) const;

    // Marks one line across the whole width, in the selection's colours,
    // puts the caret at its start and brings it into view; -1 takes the
    // mark away.
    void highlightLine(int line);
    // The highlighted line; -1 when none is.
    int highlightedLine() const;

protected:
    // Tab leaves the pane, as in the window's other text boxes.
    bool focusNextPrevChild(bool next) override;
    // A double-click selects the word under the mouse, whatever the time
    // since the click before it.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyPalette();
};
