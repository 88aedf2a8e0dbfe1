// Splitting text into lines at CR LF, a lone CR and a lone LF.
#include "core/LineSplit.h"

namespace zelkated {

SplitText splitLines(std::string_view text, NulByte nul)
{
    if (nul == NulByte::EndsText) {
        const auto end = text.find('\0');
        if (end != std::string_view::npos)
            text = text.substr(0, end);
    }
    SplitText result;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        result.lines.emplace_back(text.substr(start, i - start));
        if (c == '\r') {
            result.sawCr = true;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        start = ++i;
    }
    if (start < text.size())
        result.lines.emplace_back(text.substr(start));
    return result;
}

std::string joinLines(const std::vector<std::string> &lines, std::string_view lineBreak)
{
    std::size_t size = 0;
    for (const auto &line : lines)
        size += line.size() + lineBreak.size();
    std::string out;
    out.reserve(size);
    for (const auto &line : lines) {
        out += line;
        out += lineBreak;
    }
    return out;
}

} // namespace zelkated
