// Splitting text into lines at CR LF, a lone CR and a lone LF.
#include "core/LineSplit.h"

#include <algorithm>

namespace zelkated {

bool forEachLine(std::string_view text, NulByte nul, const std::function<void(std::string_view)> &each)
{
    if (nul == NulByte::EndsText) {
        const auto end = text.find('\0');
        if (end != std::string_view::npos)
            text = text.substr(0, end);
    }
    bool sawCr = false;
    std::size_t start = 0;
    // Most texts break at LF alone: the next LF is found once, and a CR is
    // looked for only up to it, so no byte is scanned twice for either.
    std::size_t nextLf = std::min(text.find('\n'), text.size());
    while (start < text.size()) {
        if (nextLf < start)
            nextLf = std::min(text.find('\n', start), text.size());
        std::size_t end = nextLf;
        const std::size_t cr = text.substr(start, end - start).find('\r');
        if (cr != std::string_view::npos) {
            sawCr = true;
            end = start + cr;
        }
        each(text.substr(start, end - start));
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return sawCr;
}

SplitText splitLines(std::string_view text, NulByte nul)
{
    SplitText result;
    result.sawCr = forEachLine(text, nul, [&](std::string_view line) { result.lines.emplace_back(line); });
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
