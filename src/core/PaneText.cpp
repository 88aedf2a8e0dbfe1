// The messages pane's text: its lines over stores of bytes that are only ever added to.
#include "core/PaneText.h"

#include "core/LineSplit.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zelkated {

PaneText::PaneText()
    : m_lines(1)
{
}

std::vector<PaneText::Line> PaneText::captureLines(std::string_view piece)
{
    std::vector<Line> lines;
    forEachLine(piece, NulByte::IsText, [&](std::string_view line) {
        lines.push_back(Line{0, std::uint32_t(line.size()), std::uint64_t(line.data() - piece.data())});
    });
    return lines;
}

std::size_t PaneText::lineCount() const
{
    return m_noText ? 0 : m_lines.size();
}

void PaneText::appendCapture(std::shared_ptr<const std::string> piece, std::vector<Line> lines)
{
    if (lines.empty())
        return;
    m_pieces.push_back(std::move(piece));
    const auto store = std::uint32_t(m_pieces.size());
    for (Line &line : lines)
        line.store = store;
    beginAppending();
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
}

void PaneText::appendUtf8Lines(const std::vector<std::string_view> &lines)
{
    if (lines.empty())
        return;
    beginAppending();
    for (const std::string_view line : lines)
        m_lines.push_back(storeUtf8(line));
}

void PaneText::beginAppending()
{
    if (m_noText)
        m_lines.clear();
    m_noText = false;
}

void PaneText::clear()
{
    m_lines.assign(1, Line());
    m_noText = true;
    m_utf8 = std::string();
    m_pieces = {};
}

std::string_view PaneText::bytes(const Line &line) const
{
    const std::string &store = line.store == 0 ? m_utf8 : *m_pieces[line.store - 1];
    return std::string_view(store).substr(line.offset, line.length);
}

PaneText::Line PaneText::storeUtf8(std::string_view utf8)
{
    const Line line{0, std::uint32_t(utf8.size()), std::uint64_t(m_utf8.size())};
    m_utf8 += utf8;
    return line;
}

std::vector<PaneText::Line> PaneText::replaceLines(std::size_t first, std::size_t count, std::vector<Line> lines)
{
    const auto from = m_lines.begin() + std::ptrdiff_t(first);
    const auto to = from + std::ptrdiff_t(count);
    std::vector<Line> taken(from, to);
    // The lines between are moved once, whatever the sizes.
    const auto common = std::min(count, lines.size());
    std::copy_n(lines.begin(), common, from);
    if (lines.size() > count)
        m_lines.insert(to, lines.begin() + std::ptrdiff_t(common), lines.end());
    else
        m_lines.erase(from + std::ptrdiff_t(common), to);
    if (m_lines.empty())
        m_lines.emplace_back();
    m_noText = m_lines.size() == 1 && m_lines.front().length == 0;
    return taken;
}

} // namespace zelkated
