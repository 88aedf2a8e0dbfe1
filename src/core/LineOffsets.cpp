// Character offsets of a text's lines, kept at every few hundred lines so that no query walks the whole text.
#include "core/LineOffsets.h"

#include <algorithm>

namespace zelkated {

LineOffsets::LineOffsets(std::function<std::int64_t(std::size_t)> lineLength, std::function<std::size_t()> lineCount)
    : m_lineLength(std::move(lineLength))
    , m_lineCount(std::move(lineCount))
{
}

void LineOffsets::changedFrom(std::size_t line)
{
    // The offset kept for a line depends only on the lines before it.
    m_kept.resize(std::min(m_kept.size(), line / Stride + 1));
}

void LineOffsets::reach(std::size_t index) const
{
    while (m_kept.size() <= index) {
        const std::size_t first = (m_kept.size() - 1) * Stride;
        std::int64_t offset = m_kept.back();
        for (std::size_t line = first; line < first + Stride; ++line)
            offset += m_lineLength(line) + 1;
        m_kept.push_back(offset);
    }
}

std::int64_t LineOffsets::offsetOf(std::size_t line) const
{
    line = std::min(line, m_lineCount() - 1);
    reach(line / Stride);
    std::int64_t offset = m_kept[line / Stride];
    for (std::size_t before = line / Stride * Stride; before < line; ++before)
        offset += m_lineLength(before) + 1;
    return offset;
}

LineOffsets::Place LineOffsets::placeOf(std::int64_t offset) const
{
    offset = std::max<std::int64_t>(offset, 0);
    const std::size_t lines = m_lineCount();
    // Only whole strides that the text has are kept.
    const std::size_t lastIndex = (lines - 1) / Stride;
    while (m_kept.size() <= lastIndex && m_kept.back() <= offset)
        reach(m_kept.size());
    const auto after = std::upper_bound(m_kept.begin(), m_kept.end(), offset);
    std::size_t line = std::size_t(after - m_kept.begin() - 1) * Stride;
    std::int64_t start = *(after - 1);
    for (; line + 1 < lines; ++line) {
        const std::int64_t end = start + m_lineLength(line);
        if (offset <= end)
            break;
        start = end + 1;
    }
    return Place{line, std::min(offset - start, m_lineLength(line))};
}

std::int64_t LineOffsets::length() const
{
    const std::size_t last = m_lineCount() - 1;
    return offsetOf(last) + m_lineLength(last);
}

} // namespace zelkated
