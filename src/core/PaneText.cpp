// The messages pane's text: its lines over stores of bytes that are only ever added to.
#include "core/PaneText.h"

#include "core/LineSplit.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zelkated {

PaneText::PaneText()
{
    clear();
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
    return m_noText ? 0 : m_size;
}

std::size_t PaneText::runOf(std::size_t index) const
{
    const auto after = std::upper_bound(m_runStarts.begin(), m_runStarts.end(), index);
    return std::size_t(after - m_runStarts.begin()) - 1;
}

const PaneText::Line &PaneText::line(std::size_t index) const
{
    const std::size_t run = runOf(index);
    return m_runs[run][index - m_runStarts[run]];
}

void PaneText::appendRun(std::vector<Line> lines)
{
    if (lines.empty())
        return;
    m_runStarts.push_back(m_size);
    m_size += lines.size();
    m_runs.push_back(std::move(lines));
}

void PaneText::beginAppending()
{
    if (m_noText) {
        m_runs.clear();
        m_runStarts.clear();
        m_size = 0;
    }
    m_noText = false;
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
    appendRun(std::move(lines));
}

void PaneText::appendUtf8Lines(const std::vector<std::string_view> &lines)
{
    if (lines.empty())
        return;
    std::vector<Line> stored;
    for (const std::string_view line : lines)
        stored.push_back(storeUtf8(line));
    beginAppending();
    appendRun(std::move(stored));
}

void PaneText::clear()
{
    m_runs.assign(1, std::vector<Line>(1));
    m_runStarts.assign(1, 0);
    m_size = 1;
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

void PaneText::startsFrom(std::size_t run)
{
    m_runStarts.resize(m_runs.size());
    std::size_t start = run > 0 ? m_runStarts[run - 1] + m_runs[run - 1].size() : 0;
    for (; run < m_runs.size(); ++run) {
        m_runStarts[run] = start;
        start += m_runs[run].size();
    }
    m_size = start;
}

std::vector<PaneText::Line> PaneText::replaceLines(std::size_t first, std::size_t count, std::vector<Line> lines)
{
    // The runs from the one holding first to the one holding the last line
    // replaced become one: what they keep before, the new lines, what they
    // keep after.
    const std::size_t firstRun = runOf(first);
    const std::size_t lastRun = count > 0 ? runOf(first + count - 1) : firstRun;
    std::vector<Line> taken;
    taken.reserve(count);
    std::vector<Line> merged(m_runs[firstRun].begin(),
                             m_runs[firstRun].begin() + std::ptrdiff_t(first - m_runStarts[firstRun]));
    merged.insert(merged.end(), lines.begin(), lines.end());
    for (std::size_t run = firstRun; run <= lastRun; ++run) {
        const std::size_t start = m_runStarts[run];
        const std::vector<Line> &own = m_runs[run];
        const std::size_t from = std::max(first, start) - start;
        const std::size_t to = std::min(first + count, start + own.size()) - start;
        taken.insert(taken.end(), own.begin() + std::ptrdiff_t(from), own.begin() + std::ptrdiff_t(to));
        if (run == lastRun)
            merged.insert(merged.end(), own.begin() + std::ptrdiff_t(to), own.end());
    }
    const auto from = m_runs.begin() + std::ptrdiff_t(firstRun);
    m_runs.erase(from + 1, m_runs.begin() + std::ptrdiff_t(lastRun) + 1);
    if (merged.empty())
        m_runs.erase(from);
    else
        *from = std::move(merged);
    if (m_runs.empty())
        m_runs.emplace_back(1);
    startsFrom(firstRun);
    m_noText = m_size == 1 && line(0).length == 0;
    return taken;
}

} // namespace zelkated
