// The messages pane's text: its lines over stores of bytes that are only ever added to.
#include "core/PaneText.h"

#include "core/LineSplit.h"
#include "core/Text1252.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zelkated {
namespace {

// A joined line no longer than this is kept as a copy of its bytes: a few
// records would cost about as much, and most lines edited are short.
constexpr std::size_t CopiedJoin = 256;

// The bytes a piece of a 1252 line takes in UTF-8.
std::size_t utf8Size(std::string_view bytes1252)
{
    std::size_t size = 0;
    for (const char byte : bytes1252) {
        const char32_t c = codePointOf1252(static_cast<unsigned char>(byte));
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    return size;
}

// How many of a 1252 piece's bytes make up its first utf8Bytes in UTF-8.
std::size_t bytes1252Within(std::string_view bytes1252, std::size_t utf8Bytes)
{
    std::size_t taken = 0;
    std::size_t count = 0;
    for (; count < bytes1252.size(); ++count) {
        taken += utf8Size(bytes1252.substr(count, 1));
        if (taken > utf8Bytes)
            break;
    }
    return count;
}

} // namespace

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
    m_joined = {};
    m_joinedShown = NoneShown;
    m_joinedBytes = std::string();
}

std::string_view PaneText::bytes(const Line &line) const
{
    if (line.store == Joined) {
        if (m_joinedShown != line.offset) {
            m_joinedBytes.clear();
            for (const Line &piece : m_joined[line.offset]) {
                if (encoding(piece) == Encoding::Utf8)
                    m_joinedBytes += bytes(piece);
                else
                    appendUtf8From1252(m_joinedBytes, bytes(piece));
            }
            m_joinedShown = line.offset;
        }
        return m_joinedBytes;
    }
    const std::string &store = line.store == 0 ? m_utf8 : *m_pieces[line.store - 1];
    return std::string_view(store).substr(line.offset, line.length);
}

PaneText::Line PaneText::storeUtf8(std::string_view utf8)
{
    const Line line{0, std::uint32_t(utf8.size()), std::uint64_t(m_utf8.size())};
    m_utf8 += utf8;
    return line;
}

void PaneText::addPieces(std::vector<Line> &pieces, const Line &line, std::size_t from, std::size_t to) const
{
    if (line.store == Joined) {
        // Offsets count the joined bytes: each piece's share in UTF-8.
        std::size_t start = 0;
        for (const Line &piece : m_joined[line.offset]) {
            const bool utf8 = encoding(piece) == Encoding::Utf8;
            const std::size_t size = utf8 ? piece.length : utf8Size(bytes(piece));
            const std::size_t begin = std::clamp(from, start, start + size) - start;
            const std::size_t end = std::clamp(to, start, start + size) - start;
            if (begin < end && utf8) {
                addPieces(pieces, piece, begin, end);
            } else if (begin < end) {
                const std::string_view bytes1252 = bytes(piece);
                addPieces(pieces, piece, bytes1252Within(bytes1252, begin), bytes1252Within(bytes1252, end));
            }
            start += size;
        }
        return;
    }
    if (from >= to)
        return;
    const Line piece{line.store, std::uint32_t(to - from), line.offset + from};
    if (!pieces.empty() && pieces.back().store == piece.store
        && pieces.back().offset + pieces.back().length == piece.offset) {
        pieces.back().length += piece.length;
        return;
    }
    pieces.push_back(piece);
}

PaneText::Line PaneText::join(const Line &head, std::size_t headEnd, std::string_view utf8, const Line &tail,
                              std::size_t tailStart)
{
    std::vector<Line> pieces;
    addPieces(pieces, head, 0, headEnd);
    // Keys typed one after another are stored one after another: they make one piece.
    addPieces(pieces, storeUtf8(utf8), 0, utf8.size());
    addPieces(pieces, tail, tailStart, tail.length);
    if (pieces.empty())
        return Line{};
    if (pieces.size() == 1)
        return pieces.front();
    std::size_t length = 0;
    for (const Line &piece : pieces)
        length += encoding(piece) == Encoding::Utf8 ? piece.length : utf8Size(bytes(piece));
    if (length <= CopiedJoin) {
        std::string joined;
        for (const Line &piece : pieces) {
            if (encoding(piece) == Encoding::Utf8)
                joined += bytes(piece);
            else
                appendUtf8From1252(joined, bytes(piece));
        }
        return storeUtf8(joined);
    }
    m_joined.push_back(std::move(pieces));
    return Line{Joined, std::uint32_t(length), m_joined.size() - 1};
}

std::size_t PaneText::indexInRun(const Run &run, const Line &wanted) const
{
    if (!run.piece) {
        const auto found = std::find(run.lines.begin(), run.lines.end(), wanted);
        return found == run.lines.end() ? npos : std::size_t(found - run.lines.begin());
    }
    if (wanted.store != run.piece)
        return npos;
    // A piece's lines lie in the order of their starts.
    const auto after = std::upper_bound(run.starts.begin(), run.starts.end() - 1, wanted.offset);
    if (after == run.starts.begin())
        return npos;
    const std::size_t index = std::size_t(after - run.starts.begin()) - 1;
    return lineOf(run, index) == wanted ? index : npos;
}

std::size_t PaneText::indexOf(const Line &wanted, std::size_t near) const
{
    if (near < m_size && line(near) == wanted)
        return near;
    // An edit moves the lines after it by as many as it adds or takes away:
    // mostly a few runs at most.
    const std::size_t home = runOf(std::min(near, m_size - 1));
    const auto inRun = [&](std::size_t run) {
        const std::size_t index = indexInRun(m_runs[run], wanted);
        return index == npos ? npos : m_runStarts[run] + index;
    };
    for (std::size_t step = 0; step <= std::max(home, m_runs.size() - 1 - home); ++step) {
        if (const std::size_t before = step <= home ? inRun(home - step) : npos; before != npos)
            return before;
        if (const std::size_t after = step > 0 && home + step < m_runs.size() ? inRun(home + step) : npos;
            after != npos)
            return after;
    }
    return npos;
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
