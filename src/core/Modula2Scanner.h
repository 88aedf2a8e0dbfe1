// The tokens of Modula-2 source bytes, with blanks, comments and pragmas left out.
#pragma once

#include <string_view>

namespace zelkated {

struct Modula2Token {
    enum class Kind { Identifier, Number, String, Symbol, End };
    Kind kind = Kind::End;
    // A view into the scanned bytes; a string keeps its quotes.
    std::string_view text;
    // Counted from 0; the column counts bytes of the line.
    int line = 0;
    int column = 0;

    bool is(std::string_view symbolOrWord) const { return kind != Kind::String && text == symbolOrWord; }
};

// Works on Windows-1252 (or any 8-bit) bytes. Comments nest, "(* (* *) *)"
// being one comment; a pragma "<* ... *>" is skipped too. A string runs
// between two equal quotes (either ' or ") and never past its line. An
// unfinished comment or pragma runs to the end of the text. Lines break at
// LF, CR LF or a lone CR.
class Modula2Scanner
{
public:
    explicit Modula2Scanner(std::string_view source) : m_source(source) {}

    // The next token; Kind::End, for ever, once the text is used up.
    Modula2Token next();

private:
    void skipBlanksAndComments();
    void skipUntil(std::string_view closing, bool nests);
    void advance();
    char at(std::size_t offset) const { return m_position + offset < m_source.size() ? m_source[m_position + offset] : '\0'; }

    std::string_view m_source;
    std::size_t m_position = 0;
    int m_line = 0;
    std::size_t m_lineStart = 0;
};

// Letters and "_" start an identifier; letters, digits and "_" go on with it.
// Modula-2's letters are the ASCII ones.
constexpr bool isModula2IdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool isModula2IdentifierByte(char c)
{
    return isModula2IdentifierStart(c) || (c >= '0' && c <= '9');
}

} // namespace zelkated
