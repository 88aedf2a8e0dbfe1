// The QScintilla lexer that colours Modula-2 through the pure tokenizer.
#include "editor/Modula2Lexer.h"

#include "core/Text1252.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

using zelkated::Modula2Tokenizer;
using Attribute = Modula2Tokenizer::Attribute;
using State = Modula2Tokenizer::State;

namespace {

// Lines are styled in batches of this many, so that the buffers stay small
// and warm in the cache however long the document; past the requested end,
// batches go on while end states keep changing (an unclosed "(*" runs to the
// document end).
constexpr int kBatchLines = 1024;

const QColor kNavy(0, 0, 128);

bool isAscii(std::string_view text)
{
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The bytes of UTF-8 that became one byte of 1252: a well-formed sequence, or
// a single stray byte (which the conversion turns into "?").
std::size_t unitLength(std::string_view utf8, std::size_t i)
{
    const unsigned char lead = utf8[i];
    const std::size_t length = lead < 0x80 ? 1
                               : (lead >> 5) == 0x6 ? 2
                               : (lead >> 4) == 0xE ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 1;
    if (length == 1 || i + length > utf8.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80)
            return 1;
    return length;
}

QFont styleFont(QFont font, int style)
{
    font.setBold(style == int(Attribute::ReservedWord));
    font.setItalic(style == int(Attribute::Comment));
    return font;
}

// Length of the line break that starts at i, if any.
std::size_t breakLength(std::string_view text, std::size_t i)
{
    if (i >= text.size())
        return 0;
    if (text[i] == '\r')
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    return text[i] == '\n' ? 1 : 0;
}

} // namespace

Modula2Lexer::Modula2Lexer(QObject *parent)
    : QsciLexerCustom(parent)
{
}

const char *Modula2Lexer::language() const
{
    return "Modula-2";
}

QString Modula2Lexer::description(int style) const
{
    if (style < 0 || style >= Modula2Tokenizer::attributeCount)
        return {};
    const std::string_view name = Modula2Tokenizer::attributeName(Attribute(style));
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QColor Modula2Lexer::defaultColor(int style) const
{
    switch (Attribute(style)) {
    case Attribute::Comment:
    case Attribute::Number:
    case Attribute::String:
        return kNavy;
    default:
        return QsciLexerCustom::defaultColor(style);
    }
}

QFont Modula2Lexer::defaultFont(int style) const
{
    return styleFont(QsciLexerCustom::defaultFont(style), style);
}

void Modula2Lexer::setBaseFont(const QFont &font)
{
    setDefaultFont(font);
    for (int style = 0; style < Modula2Tokenizer::attributeCount; ++style)
        setFont(styleFont(font, style), style);
}

void Modula2Lexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    const int lineCount = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    const int lastLine = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
    int line = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    // Line states and styles are the lexer's own bookkeeping, which no one
    // listens for; reported, the line states alone would cost one signal for
    // every line that ends inside a comment.
    const long eventMask = ed->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    ed->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                      eventMask & ~long(QsciScintillaBase::SC_MOD_CHANGELINESTATE | QsciScintillaBase::SC_MOD_CHANGESTYLE));
    while (line < lineCount)
        line = styleLines(line, lastLine, lineCount);
    ed->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, eventMask);
}

int Modula2Lexer::styleLines(int line, int lastLine, int lineCount)
{
    QsciScintilla *ed = editor();
    const int batchLast = std::min(lineCount - 1, line + kBatchLines - 1);
    const long from = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long to = batchLast + 1 < lineCount
                        ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, batchLast + 1)
                        : ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    m_text.resize(std::size_t(to - from) + 1); // room for the terminating NUL
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, m_text.data());
    m_text.resize(std::size_t(to - from));
    m_styles.resize(m_text.size());

    State state = line > 0 ? State(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1))
                           : State::Normal;
    const std::string_view text(m_text);
    std::size_t at = 0;
    bool settled = false;
    int l = line;
    for (; l <= batchLast && !settled; ++l) {
        std::size_t contentEnd = at;
        while (contentEnd < text.size() && text[contentEnd] != '\n' && text[contentEnd] != '\r')
            ++contentEnd;
        state = styleLine(text.substr(at, contentEnd - at), state, at);
        const std::size_t lineEnd = contentEnd + breakLength(text, contentEnd);
        std::memset(m_styles.data() + contentEnd, int(Attribute::Space), lineEnd - contentEnd);
        at = lineEnd;

        const long newState = long(state);
        if (l >= lastLine)
            settled = ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, l) == newState;
        if (!settled)
            ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, l, newState);
    }

    startStyling(int(from));
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(at), m_styles.data());
    return settled ? lineCount : l;
}

State Modula2Lexer::styleLine(std::string_view utf8, State start, std::size_t at)
{
    m_runs.clear();
    char *styles = m_styles.data() + at;
    if (isAscii(utf8)) {
        const State end = Modula2Tokenizer::tokenizeLine(utf8, start, m_runs);
        for (const auto &run : m_runs)
            std::memset(styles + run.start, int(run.attribute), run.length);
        return end;
    }
    const std::string bytes = zelkated::to1252FromUtf8(utf8);
    const State end = Modula2Tokenizer::tokenizeLine(bytes, start, m_runs);
    std::size_t u = 0;
    for (const auto &run : m_runs) {
        const std::size_t runStart = u;
        for (std::uint32_t k = 0; k < run.length && u < utf8.size(); ++k)
            u += unitLength(utf8, u);
        std::memset(styles + runStart, int(run.attribute), u - runStart);
    }
    return end;
}
