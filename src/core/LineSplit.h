// Splitting text into lines at CR LF, a lone CR and a lone LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

enum class NulByte { EndsText, IsText };

struct SplitText {
    std::vector<std::string> lines;
    bool sawCr = false; // any CR met, paired or not
};

// The line breaks of a text in order: CR LF, a lone CR, a lone LF. CR and LF
// are each looked for by a fast scan ahead of the caller, so a text without
// a CR costs one scan for LF, whatever the length of its lines.
class LineBreaks
{
public:
    explicit LineBreaks(std::string_view text);

    struct Break {
        std::size_t at = 0;   // the text's size when no break is left
        std::size_t size = 0; // 2 for CR LF, 1 for a lone CR or LF, 0 for none
    };
    // The first break at or after from; from never goes back between calls.
    Break next(std::size_t from);

private:
    std::string_view m_text;
    // The next CR and LF at or after the last from; npos when none is left.
    std::size_t m_cr;
    std::size_t m_lf;
};

// Calls line(lineText) for each line of text, split as splitLines splits it,
// without copying; true when a CR was met.
template <typename Line>
bool forEachLine(std::string_view text, NulByte nul, Line &&line)
{
    if (nul == NulByte::EndsText)
        text = text.substr(0, text.find('\0'));
    LineBreaks breaks(text);
    bool sawCr = false;
    for (std::size_t start = 0; start < text.size();) {
        const LineBreaks::Break lineBreak = breaks.next(start);
        line(text.substr(start, lineBreak.at - start));
        sawCr = sawCr || (lineBreak.size > 0 && text[lineBreak.at] == '\r');
        start = lineBreak.at + lineBreak.size;
    }
    return sawCr;
}

// A final line break opens no extra empty line; an empty text has no lines.
SplitText splitLines(std::string_view text, NulByte nul);

// Each line followed by the break, the last one too.
std::string joinLines(const std::vector<std::string> &lines, std::string_view lineBreak);

} // namespace zelkated
