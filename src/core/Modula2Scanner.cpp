// The tokens of Modula-2 source bytes, with blanks, comments and pragmas left out.
#include "core/Modula2Scanner.h"

namespace zelkated {

// One byte forward, counting lines: LF, CR LF (as one break) and a lone CR.
void Modula2Scanner::advance()
{
    const char c = m_source[m_position++];
    // at(0) is already the byte after c. In CR LF the CR is therefore not counted and the LF is; a
    // CR before anything else counts itself.
    if (c == '\n' || (c == '\r' && at(0) != '\n')) {
        ++m_line;
        m_lineStart = m_position;
    }
}

void Modula2Scanner::skipUntil(std::string_view closing, bool nests)
{
    // Starts at 1 because the caller has stepped over the opening pair. closing must have two
    // characters.
    int depth = 1;
    while (m_position < m_source.size()) {
        if (nests && at(0) == '(' && at(1) == '*') {
            m_position += 2;
            ++depth;
        } else if (at(0) == closing[0] && at(1) == closing[1]) {
            m_position += 2;
            if (--depth == 0)
                return;
        } else {
            // Goes byte by byte through advance() so that line breaks inside comments are counted;
            // the two-byte steps pass only over markers.
            advance();
        }
    }
}

void Modula2Scanner::skipBlanksAndComments()
{
    while (m_position < m_source.size()) {
        const unsigned char c = static_cast<unsigned char>(at(0));
        // Compared as unsigned, so bytes above 0x7F are not taken for blanks.
        if (c <= ' ') {
            advance();
        } else if (c == '(' && at(1) == '*') {
            m_position += 2;
            skipUntil("*)", true);
        } else if (c == '<' && at(1) == '*') {
            m_position += 2;
            skipUntil("*>", false);
        } else {
            return;
        }
    }
}

Modula2Token Modula2Scanner::next()
{
    skipBlanksAndComments();
    Modula2Token token;
    token.line = m_line;
    token.column = int(m_position - m_lineStart);
    const std::size_t start = m_position;
    if (start >= m_source.size()) {
        // An empty view at the end of the source.
        token.text = m_source.substr(m_source.size());
        return token;
    }
    const char c = at(0);
    if (isModula2IdentifierStart(c)) {
        token.kind = Modula2Token::Kind::Identifier;
        while (isModula2IdentifierByte(at(0)))
            ++m_position;
    } else if (c >= '0' && c <= '9') {
        // Digits, hexadecimal letters and a suffix, or a real with its
        // fraction and scale ("1.5E+3"), but not the ".." of a range ("1..9").
        token.kind = Modula2Token::Kind::Number;
        // Set by the first decimal point; a second one ends the number. In "1..9" the next byte is
        // a dot too, so the number is "1" and ".." follows as a symbol. A sign is taken only after
        // a point and an E: "1.5E+3" is one token, while "1E+3" stops before the sign.
        bool real = false;
        for (;;) {
            if (isModula2IdentifierByte(at(0))) {
                ++m_position;
            } else if (at(0) == '.' && at(1) != '.' && !real) {
                real = true;
                ++m_position;
            } else if (real && (at(0) == '+' || at(0) == '-') && m_source[m_position - 1] == 'E') {
                ++m_position;
            } else {
                break;
            }
        }
    } else if (c == '\'' || c == '"') {
        token.kind = Modula2Token::Kind::String;
        ++m_position;
        // Stops before a line break and leaves it for advance() to count; moving m_position
        // directly is fine within one line.
        while (m_position < m_source.size() && at(0) != c && at(0) != '\n' && at(0) != '\r')
            ++m_position;
        if (at(0) == c)
            ++m_position;
    } else {
        token.kind = Modula2Token::Kind::Symbol;
        static constexpr std::string_view pairs[] = {":=", "<=", ">=", "<>", ".."};
        // Any other byte is a symbol by itself, so each call moves on; a second byte joins only
        // when both form one of the pairs.
        m_position += 1;
        for (std::string_view pair : pairs)
            if (c == pair[0] && at(0) == pair[1]) {
                m_position += 1;
                break;
            }
    }
    token.text = m_source.substr(start, m_position - start);
    return token;
}

} // namespace zelkated
