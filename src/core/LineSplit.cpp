// Splitting text into lines at CR LF, a lone CR and a lone LF.
#include "core/LineSplit.h"

namespace zelkated {

// Finds line breaks by remembering the next CR and the next LF, and builds splitting and joining
// of lines on that.
LineBreaks::LineBreaks(std::string_view text)
    : m_text(text)
    , m_cr(text.find('\r'))
    , m_lf(text.find('\n'))
{
}

LineBreaks::Break LineBreaks::next(std::size_t from)
{
    // A position is searched again only once from has passed it; npos is never below from, so a
    // used-up character costs no further scan.
    if (m_cr < from)
        m_cr = m_text.find('\r', from);
    if (m_lf < from)
        m_lf = m_text.find('\n', from);
    if (m_lf < m_cr)
        return {m_lf, 1};
    if (m_cr == std::string_view::npos)
        return {m_text.size(), 0};
    // For "a\r\nb" the CR is at 1 and the LF at 2, giving {1, 2}.
    return {m_cr, m_lf == m_cr + 1 ? std::size_t(2) : std::size_t(1)};
}

SplitText splitLines(std::string_view text, NulByte nul)
{
    SplitText result;
    result.sawCr = forEachLine(text, nul, [&result](std::string_view line) { result.lines.emplace_back(line); });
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
