// The QScintilla lexer that colours Modula-2 through the pure tokenizer.
#pragma once

#include "editor/Modula2Tokenizer.h"

#include <Qsci/qscilexercustom.h>

#include <array>
#include <string>
#include <vector>

// Style numbers are the tokenizer's attributes. The editor holds UTF-8 while
// the tokenizer reads Windows-1252, so each line is converted on the way in
// and the run lengths are widened back to UTF-8 bytes on the way out. Each
// line's end state is kept as its Scintilla line state (the depth of the
// comments open at its end, 0 outside any), so a restyle starts from the line
// before it and stops as soon as a line ends in the state it ended in before.
//
// A shown editor whose view starts far below the styled text (a large file
// opened and Ctrl+End, a jump, a drag of the scroll bar) has the lines in view
// styled alone: a scan for the comment state reaches the view's top, and the
// lines above stay unstyled until they are shown. Scintilla's end of styling
// stays at the first line not styled, so it always means what it says, and
// every paint below it asks again; the lexer answers from what it keeps: the
// lines styled ahead, which hold until an edit among or above them, and the
// state at every kCheckpointLines-th line that a scan has passed, which holds
// until an edit above that line. The editor's text notifications report the
// edits.
class Modula2Lexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    explicit Modula2Lexer(QObject *parent = nullptr);

    using QsciLexerCustom::defaultColor;
    using QsciLexerCustom::defaultFont;

    const char *language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;
    void setEditor(QsciScintilla *editor) override;

    // Every style takes this font; bold and italic stay as each style has them.
    void setBaseFont(const QFont &font);

    // Styles every line up to position's, however far below the view: for
    // those who read styles off screen.
    void styleTo(long position);

private:
    using State = zelkated::Modula2Tokenizer::State;
    // Tokenizes the batch of lines from line (up to kBatchLines of them),
    // which starts in state start: styles into m_styles, each line's end
    // state into m_endStates, the offset past its break into m_lineEnds.
    void tokenizeBatch(int line, State start);
    // Hands Scintilla the styles of the batch's first count lines.
    void commitBatch(int count);
    // Styles from line on, keeping each line's end state as its line state,
    // until a line at or past lastLine ends in the state it had, or some
    // thousands of lines past lastLine: a "(*" typed near the top of a long
    // document leaves the rest to be styled when shown.
    void styleFrom(int line, int lastLine);
    // Styles the lines in view when they start far below firstUnstyled; false
    // when the view is near enough to style everything above it as well.
    bool styleViewAhead(int firstUnstyled, int lastLine);
    // The state line starts in, from the line states below firstUnstyled, the
    // checkpoints and a scan of the lines between.
    State stateBefore(int line, int firstUnstyled);
    State lineState(int line) const;
    int aheadLast() const;
    void forgetAhead();
    void textModified(int position, int modificationType);
    int lineFromPosition(long position) const;
    // Fills m_styles[at, at + utf8.size()) for one line without its break.
    State styleLine(std::string_view utf8, State start, std::size_t at);

    long m_batchFrom = 0;  // where the batch of lines being styled starts
    std::string m_text;    // UTF-8 bytes of the batch
    std::string m_styles;  // one style byte per byte of m_text
    std::vector<State> m_endStates;
    std::vector<std::size_t> m_lineEnds;
    std::vector<zelkated::Modula2Tokenizer::Run> m_runs;
    // The lines styled ahead of Scintilla's end of styling, from m_aheadFirst,
    // by their end states, which are not written as line states: far down a
    // long document, the first one would make Scintilla hold a state for
    // every line above.
    int m_aheadFirst = 0;
    std::vector<State> m_aheadStates;
    std::vector<State> m_checkpoints; // [i]: the state line i * kCheckpointLines starts in
};
