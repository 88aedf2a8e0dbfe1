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

PaneText::PieceLines PaneText::captureLines(std::string_view piece)
{
    PieceLines starts;
    forEachLine(piece, NulByte::IsText,
                [&](std::string_view line) { starts.push_back(std::uint32_t(line.data() - piece.data())); });
    if (!starts.empty())
        starts.push_back(std::uint32_t(piece.size()));
    return starts;
}

PaneText::Line PaneText::lineOf(const Run &run, std::size_t index) const
{
    if (!run.piece)
        return run.lines[index];
    // What ends the line is the break before the next start: CR LF, CR or
    // LF; the last line of a capture may have none.
    const std::string &piece = *m_pieces[run.piece - 1];
    const std::uint32_t start = run.starts[index];
    std::uint32_t end = run.starts[index + 1];
    if (end > start && piece[end - 1] == '\n')
        --end;
    if (end > start && piece[end - 1] == '\r')
        --end;
    return Line{run.piece, end - start, start};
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

PaneText::Line PaneText::line(std::size_t index) const
{
    const std::size_t run = runOf(index);
    return lineOf(m_runs[run], index - m_runStarts[run]);
}

void PaneText::appendRun(Run run)
{
    m_runStarts.push_back(m_size);
    m_size += run.size();
    m_runs.push_back(std::move(run));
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

void PaneText::appendCapture(std::shared_ptr<const std::string> piece, PieceLines lines)
{
    if (lines.size() < 2)
        return;
    m_pieces.push_back(std::move(piece));
    beginAppending();
    appendRun(Run{std::uint32_t(m_pieces.size()), std::move(lines), {}});
}

void PaneText::appendUtf8Lines(const std::vector<std::string_view> &lines)
{
    if (lines.empty())
        return;
    std::vector<Line> stored;
    for (const std::string_view line : lines)
        stored.push_back(storeUtf8(line));
    beginAppending();
    appendRun(Run{0, {}, std::move(stored)});
}

void PaneText::clear()
{
    m_runs.assign(1, Run{0, {}, std::vector<Line>(1)});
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
    std::vector<Line> merged;
    for (std::size_t index = m_runStarts[firstRun]; index < first; ++index)
        merged.push_back(line(index));
    merged.insert(merged.end(), lines.begin(), lines.end());
    for (std::size_t index = first; index < first + count; ++index)
        taken.push_back(line(index));
    for (std::size_t index = first + count; index < m_runStarts[lastRun] + m_runs[lastRun].size(); ++index)
        merged.push_back(line(index));
    // Cut into runs of a bounded size, so that the next edit among them
    // (a key typed after an undo put back millions of lines) rewrites one.
    std::vector<Run> pieces;
    for (std::size_t start = 0; start < merged.size(); start += kRunLines) {
        const auto begin = merged.begin() + std::ptrdiff_t(start);
        pieces.push_back(Run{0, {}, std::vector<Line>(begin, begin + std::ptrdiff_t(std::min(kRunLines, merged.size() - start)))});
    }
    const auto from = m_runs.begin() + std::ptrdiff_t(firstRun);
    const auto after = m_runs.erase(from, m_runs.begin() + std::ptrdiff_t(lastRun) + 1);
    m_runs.insert(after, std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
    if (m_runs.empty())
        m_runs.push_back(Run{0, {}, std::vector<Line>(1)});
    startsFrom(firstRun);
    m_noText = m_size == 1 && line(0).length == 0;
    return taken;
}

} // namespace zelkated
