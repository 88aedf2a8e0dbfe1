// The QScintilla lexer that colours Modula-2 through the pure tokenizer.
#include "editor/Modula2Lexer.h"

#include "core/Text1252.h"
#include "editor/QuietChangeNotices.h"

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

// A view whose top is this many lines or more below the first line not
// styled is styled alone, ahead of the lines above it.
constexpr int kFarLines = 4 * kBatchLines;

// Scans for the state at the top of such a view leave a checkpoint every so
// many lines, so that the next scan, after a scroll up by a line, reads a few
// thousand lines rather than the document.
constexpr int kCheckpointLines = 4096;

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

// Line states and styles are the lexer's own bookkeeping, which no one
// listens for; reported, the line states alone would cost one signal for
// every line that ends inside a comment.
constexpr long lexerBookkeeping = QsciScintillaBase::SC_MOD_CHANGELINESTATE | QsciScintillaBase::SC_MOD_CHANGESTYLE;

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

int Modula2Lexer::lineFromPosition(long position) const
{
    return int(editor()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position));
}

State Modula2Lexer::lineState(int line) const
{
    if (line < 0)
        return {};
    return {std::uint32_t(editor()->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line))};
}

void Modula2Lexer::setEditor(QsciScintilla *editor)
{
    if (QsciScintilla *old = this->editor())
        disconnect(old, &QsciScintillaBase::SCN_MODIFIED, this, nullptr);
    forgetAhead();
    m_checkpoints.clear();
    QsciLexerCustom::setEditor(editor);
    if (editor)
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                [this](int position, int type) { textModified(position, type); });
}

void Modula2Lexer::styleText(int start, int end)
{
    if (!editor())
        return;
    const QuietChangeNotices quiet(editor(), lexerBookkeeping);
    const int line = lineFromPosition(start);
    const int lastLine = lineFromPosition(end);
    if (!styleViewAhead(line, lastLine))
        styleFrom(line, lastLine);
}

void Modula2Lexer::styleTo(long position)
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    const long endStyled = ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    if (position <= endStyled)
        return;
    const QuietChangeNotices quiet(ed, lexerBookkeeping);
    styleFrom(lineFromPosition(endStyled), lineFromPosition(position));
}

void Modula2Lexer::styleFrom(int line, int lastLine)
{
    QsciScintilla *ed = editor();
    const int lineCount = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    State state = lineState(line - 1);
    while (line < lineCount && line <= lastLine + kFarLines) {
        tokenizeBatch(line, state);
        int count = 0;
        bool settled = false;
        while (count < int(m_endStates.size()) && !settled) {
            const int l = line + count;
            const State end = m_endStates[std::size_t(count++)];
            settled = l >= lastLine && lineState(l) == end;
            if (!settled)
                ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, l, long(end.commentDepth));
        }
        commitBatch(count);
        line += count;
        if (settled)
            break;
        state = m_endStates[std::size_t(count - 1)];
    }
    if (line > aheadLast())
        forgetAhead();
}

bool Modula2Lexer::styleViewAhead(int firstUnstyled, int lastLine)
{
    QsciScintilla *ed = editor();
    if (!ed->isVisible())
        return false;
    const long firstVisible = ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const int top = int(ed->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, firstVisible));
    if (top > lastLine || top - firstUnstyled < kFarLines)
        return false;
    // Only what is shown: a request for the whole document is answered with
    // the view, and the lines below it wait to be shown as the lines above do.
    const long visibleLines = ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    lastLine = std::min(lastLine, int(ed->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                                        firstVisible + visibleLines)));

    if (m_aheadStates.empty() || top < m_aheadFirst || top > aheadLast() + 1) {
        m_aheadStates.clear();
        m_aheadFirst = top;
    }
    int line = aheadLast() + 1;
    if (line > lastLine)
        return true;
    const long endStyled = ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    State state = m_aheadStates.empty() ? stateBefore(top, firstUnstyled) : m_aheadStates.back();
    while (line <= lastLine) {
        tokenizeBatch(line, state);
        const int count = std::min(int(m_endStates.size()), lastLine - line + 1);
        commitBatch(count);
        m_aheadStates.insert(m_aheadStates.end(), m_endStates.begin(), m_endStates.begin() + count);
        line += count;
        state = m_aheadStates.back();
    }
    startStyling(int(endStyled));
    return true;
}

State Modula2Lexer::stateBefore(int line, int firstUnstyled)
{
    QsciScintilla *ed = editor();
    // Line states below the first unstyled line are right, and so are the
    // checkpoints kept; they stand at every multiple of kCheckpointLines up
    // to the last one a scan passed, so the first unstyled line's block has
    // one too.
    if (m_checkpoints.empty())
        m_checkpoints.push_back(State{});
    while (int(m_checkpoints.size()) * kCheckpointLines <= firstUnstyled)
        m_checkpoints.push_back(lineState(int(m_checkpoints.size()) * kCheckpointLines - 1));
    const int slot = std::min(line / kCheckpointLines, int(m_checkpoints.size()) - 1);
    int from = std::max(slot * kCheckpointLines, firstUnstyled);
    State state = from == firstUnstyled ? lineState(from - 1) : m_checkpoints[std::size_t(slot)];

    // The whole text in one piece: a range pointer would come back as a long,
    // which cannot hold a pointer on 64-bit Windows.
    const auto *text = static_cast<const char *>(ed->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    while (from < line) {
        const int to = std::min(line, (from / kCheckpointLines + 1) * kCheckpointLines);
        const long begin = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, from);
        const long end = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, to);
        state = Modula2Tokenizer::stateAfterLines(std::string_view(text + begin, std::size_t(end - begin)), state);
        from = to;
        if (from == int(m_checkpoints.size()) * kCheckpointLines)
            m_checkpoints.push_back(state);
    }
    return state;
}

int Modula2Lexer::aheadLast() const
{
    return m_aheadFirst + int(m_aheadStates.size()) - 1;
}

void Modula2Lexer::forgetAhead()
{
    m_aheadFirst = 0;
    m_aheadStates.clear();
}

void Modula2Lexer::textModified(int position, int modificationType)
{
    if (!(modificationType & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)))
        return;
    // What lies before the edited line keeps its styles and states; from it
    // on, lines may have moved or changed.
    const int line = lineFromPosition(position);
    // Scintilla lowers its end of styling to the edit, not to its line's
    // start, and after an undo or a redo at the end of the document that
    // asks for nothing: the tokens before the edit would keep their styles.
    const long lineStart = editor()->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    if (editor()->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) > lineStart)
        startStyling(int(lineStart));
    if (line <= m_aheadFirst)
        forgetAhead();
    else if (line <= aheadLast())
        m_aheadStates.resize(std::size_t(line - m_aheadFirst));
    m_checkpoints.resize(std::min(m_checkpoints.size(), std::size_t(line / kCheckpointLines) + 1));
}

void Modula2Lexer::tokenizeBatch(int line, State start)
{
    QsciScintilla *ed = editor();
    const int lineCount = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    const int batchLast = std::min(lineCount - 1, line + kBatchLines - 1);
    m_batchFrom = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long to = batchLast + 1 < lineCount
                        ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, batchLast + 1)
                        : ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    m_text.resize(std::size_t(to - m_batchFrom) + 1); // room for the terminating NUL
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, m_batchFrom, to, m_text.data());
    m_text.resize(std::size_t(to - m_batchFrom));
    m_styles.resize(m_text.size());
    m_endStates.clear();
    m_lineEnds.clear();

    State state = start;
    const std::string_view text(m_text);
    std::size_t at = 0;
    for (int l = line; l <= batchLast; ++l) {
        std::size_t contentEnd = at;
        while (contentEnd < text.size() && text[contentEnd] != '\n' && text[contentEnd] != '\r')
            ++contentEnd;
        state = styleLine(text.substr(at, contentEnd - at), state, at);
        const std::size_t lineEnd = contentEnd + breakLength(text, contentEnd);
        std::memset(m_styles.data() + contentEnd, int(Attribute::Space), lineEnd - contentEnd);
        at = lineEnd;
        m_endStates.push_back(state);
        m_lineEnds.push_back(lineEnd);
    }
}

void Modula2Lexer::commitBatch(int count)
{
    startStyling(int(m_batchFrom));
    editor()->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, uintptr_t(m_lineEnds[std::size_t(count - 1)]),
                            m_styles.data());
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
