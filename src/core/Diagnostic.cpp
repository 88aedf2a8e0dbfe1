// The toolchain's messages that name a source position: FILE:LINE:COL: severity: text.
#include "core/Diagnostic.h"

#include "core/LineSplit.h"

#include <limits>
#include <utility>

namespace zelkated {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The end of the run of digits that starts at `from`.
std::size_t digitsEnd(std::string_view text, std::size_t from)
{
    while (from < text.size() && isDigit(text[from]))
        ++from;
    return from;
}

// The number the digits spell; nullopt when it does not fit an int.
std::optional<int> toInt(std::string_view digits)
{
    long long value = 0;
    for (const char digit : digits) {
        value = value * 10 + (digit - '0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}

struct SeverityWord {
    std::string_view word;
    Severity severity;
};

constexpr SeverityWord severityWords[] = {
    {"error:", Severity::Error},
    {"fatal error:", Severity::Error},
    {"warning:", Severity::Warning},
    {"note:", Severity::Note},
};

// The position a ":" followed by LINE starts: `colon` indexes that ":".
struct Candidate {
    std::size_t colon = 0;
    std::size_t lineEnd = 0;   // after LINE's digits
    std::size_t columnEnd = 0; // after COL's digits; lineEnd when there are none
};

// A ":" followed by digits and then a ":" or the line's end.
std::optional<Candidate> candidateAt(std::string_view text, std::size_t colon)
{
    const std::size_t lineEnd = digitsEnd(text, colon + 1);
    if (lineEnd == colon + 1 || (lineEnd < text.size() && text[lineEnd] != ':'))
        return std::nullopt;
    const std::size_t columnEnd = lineEnd < text.size() ? digitsEnd(text, lineEnd + 1) : lineEnd;
    return Candidate{colon, lineEnd, columnEnd};
}

// What follows ":" LINE ":" COL, when it is ":", a blank and a severity word.
const SeverityWord *severityAfter(std::string_view text, const Candidate &candidate)
{
    if (candidate.columnEnd == candidate.lineEnd + 1)
        return nullptr;
    const std::string_view rest = text.substr(candidate.columnEnd);
    for (const SeverityWord &severity : severityWords) {
        if (rest.size() > 2 && rest[0] == ':' && rest[1] == ' ' && rest.substr(2).starts_with(severity.word))
            return &severity;
    }
    return nullptr;
}

// Fills diagnostic from the position a candidate names; false, leaving
// diagnostic as it was, when the candidate names none.
bool diagnosticAt(std::string_view text, const Candidate &candidate, Diagnostic &diagnostic)
{
    const auto line = toInt(text.substr(candidate.colon + 1, candidate.lineEnd - candidate.colon - 1));
    if (candidate.colon == 0 || !line || *line < 1)
        return false;
    diagnostic.file = text.substr(0, candidate.colon);
    diagnostic.line = *line;
    diagnostic.column = 0;
    if (candidate.lineEnd < text.size())
        diagnostic.column = toInt(text.substr(candidate.lineEnd + 1, candidate.columnEnd - candidate.lineEnd - 1)).value_or(0);
    // The text starts after the position's last ":" and the blanks after it.
    std::size_t textStart = candidate.columnEnd;
    if (textStart < text.size() && text[textStart] == ':')
        ++textStart;
    while (textStart < text.size() && isBlank(text[textStart]))
        ++textStart;
    std::string_view rest = text.substr(std::min(textStart, text.size()));
    diagnostic.severity = Severity::Note;
    for (const SeverityWord &severity : severityWords) {
        if (rest.starts_with(severity.word)) {
            diagnostic.severity = severity.severity;
            rest.remove_prefix(severity.word.size());
            while (!rest.empty() && isBlank(rest.front()))
                rest.remove_prefix(1);
            break;
        }
    }
    diagnostic.text = rest;
    return true;
}

// parseDiagnostic's reading, into a diagnostic the caller holds.
bool readDiagnostic(std::string_view messageLine, Diagnostic &diagnostic)
{
    std::optional<Candidate> first;
    for (std::size_t colon = messageLine.find(':'); colon != std::string_view::npos;
         colon = messageLine.find(':', colon + 1)) {
        const auto candidate = candidateAt(messageLine, colon);
        if (!candidate)
            continue;
        if (!first)
            first = candidate;
        if (severityAfter(messageLine, *candidate) && diagnosticAt(messageLine, *candidate, diagnostic))
            return true;
    }
    return first && diagnosticAt(messageLine, *first, diagnostic);
}

} // namespace

std::optional<Diagnostic> parseDiagnostic(std::string_view messageLine)
{
    Diagnostic diagnostic;
    if (!readDiagnostic(messageLine, diagnostic))
        return std::nullopt;
    return diagnostic;
}

Diagnostics parseDiagnostics(std::string_view capture)
{
    DiagnosticReader reader;
    reader.add(capture);
    return reader.take();
}

Diagnostics DiagnosticReader::take()
{
    m_lines = 0;
    m_continuing = false;
    return std::exchange(m_diagnostics, {});
}

void DiagnosticReader::add(std::string_view piece)
{
    forEachLine(piece, NulByte::EndsText, [this](std::string_view line) {
        const int index = m_lines++;
        if (!line.empty() && isBlank(line.front())) {
            if (m_continuing) {
                const std::size_t start = line.find_first_not_of(" \t");
                if (start != std::string_view::npos)
                    m_diagnostics.continueLast(line.substr(start));
            }
            return;
        }
        Diagnostic diagnostic;
        m_continuing = readDiagnostic(line, diagnostic);
        if (m_continuing) {
            diagnostic.messageLine = index;
            m_diagnostics.add(diagnostic);
        }
    });
}

std::string messageFilePath(std::string_view file, std::string_view buildDir, PathRules rules)
{
    if (isAbsolutePath(file, rules))
        return std::string(file);
    return std::string(buildDir) + std::string(file);
}

int characterIndexOfColumn(std::string_view lineUtf8, int column, int tabStop)
{
    int shown = 1;
    int index = 0;
    for (const char c : lineUtf8) {
        // A continuation byte belongs to the character counted at its lead.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80)
            continue;
        if (shown >= column)
            break;
        shown = c == '\t' ? ((shown - 1) / tabStop + 1) * tabStop + 1 : shown + 1;
        ++index;
    }
    return index;
}

} // namespace zelkated
