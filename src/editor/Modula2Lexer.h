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
// line's end state is kept as its Scintilla line state (0 normal, 1 inside a
// comment), so a restyle starts from the line before it and stops as soon as
// a line ends in the state it ended in before.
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

    // Every style takes this font; bold and italic stay as each style has them.
    void setBaseFont(const QFont &font);

private:
    // Styles one batch of lines starting at line; returns the line to go on
    // from, or lineCount once a line at or past lastLine kept its end state.
    int styleLines(int line, int lastLine, int lineCount);
    // Fills m_styles[at, at + utf8.size()) for one line without its break.
    zelkated::Modula2Tokenizer::State styleLine(std::string_view utf8,
                                                zelkated::Modula2Tokenizer::State start,
                                                std::size_t at);

    std::string m_text;    // UTF-8 bytes of the batch of lines being styled
    std::string m_styles;  // one style byte per byte of m_text
    std::vector<zelkated::Modula2Tokenizer::Run> m_runs;
};
