// Source positions named at the start of a toolchain message: FILE:LINE:COL or FILE:LINE.
#include "core/MessagePosition.h"

#include <limits>

namespace zelkated {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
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

bool isAbsolute(std::string_view file, PathRules rules)
{
    if (rules.kind == PathRules::Kind::Posix)
        return file.starts_with('/');
    // A drive ("C:"), a UNC name or a path from the current drive's root.
    return file.starts_with('\\') || file.starts_with('/') || (file.size() >= 2 && file[1] == ':');
}

} // namespace

std::optional<MessagePosition> parseMessagePosition(std::string_view messageLine)
{
    for (std::size_t colon = messageLine.find(':'); colon != std::string_view::npos;
         colon = messageLine.find(':', colon + 1)) {
        const std::size_t lineEnd = digitsEnd(messageLine, colon + 1);
        if (lineEnd == colon + 1 || (lineEnd < messageLine.size() && messageLine[lineEnd] != ':'))
            continue;
        // This colon decides: what it starts is a position or nothing.
        const auto line = toInt(messageLine.substr(colon + 1, lineEnd - colon - 1));
        if (colon == 0 || !line || *line < 1)
            return std::nullopt;
        MessagePosition position{std::string(messageLine.substr(0, colon)), *line, 0};
        if (lineEnd < messageLine.size()) {
            const std::size_t columnEnd = digitsEnd(messageLine, lineEnd + 1);
            position.column = toInt(messageLine.substr(lineEnd + 1, columnEnd - lineEnd - 1)).value_or(0);
        }
        return position;
    }
    return std::nullopt;
}

std::string messageFilePath(std::string_view file, std::string_view buildDir, PathRules rules)
{
    if (isAbsolute(file, rules))
        return std::string(file);
    return std::string(buildDir) + std::string(file);
}

int characterIndexOfColumn(std::string_view lineBytes, int column, int tabStop)
{
    int shown = 1;
    int index = 0;
    for (const char c : lineBytes) {
        if (shown >= column)
            break;
        shown = c == '\t' ? ((shown - 1) / tabStop + 1) * tabStop + 1 : shown + 1;
        ++index;
    }
    return index;
}

} // namespace zelkated
