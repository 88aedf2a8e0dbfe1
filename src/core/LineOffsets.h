// Character offsets of a text's lines, kept at every few hundred lines so that no query walks the whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace zelkated {

// The text is its lines joined by one-character breaks; offsets count from
// its start. Only the offset of every Stride-th line is kept, found once as
// far as a query reaches, so a capture of many millions of lines costs a few
// hundred kilobytes and a query walks at most Stride lines past the last
// offset kept. The owner of the lines tells what changed.
class LineOffsets
{
public:
    static constexpr std::size_t Stride = 256;

    struct Place {
        std::size_t line = 0;
        std::int64_t column = 0;
        bool operator==(const Place &) const = default;
    };

    // A line's length without its break, and how many lines there are (at
    // least one).
    LineOffsets(std::function<std::int64_t(std::size_t)> lineLength, std::function<std::size_t()> lineCount);

    // Lines from this one on were changed, added or taken away.
    void changedFrom(std::size_t line);

    // Where a line starts; a line past the last is clamped to the last.
    std::int64_t offsetOf(std::size_t line) const;
    std::int64_t offsetOf(Place place) const { return offsetOf(place.line) + place.column; }
    // The line and column of an offset, clamped to the text; the offset of a
    // break is the end of the line before it.
    Place placeOf(std::int64_t offset) const;
    // The whole text's length.
    std::int64_t length() const;

private:
    // Keeps the offset of line index * Stride, for every index up to this one.
    void reach(std::size_t index) const;

    std::function<std::int64_t(std::size_t)> m_lineLength;
    std::function<std::size_t()> m_lineCount;
    mutable std::vector<std::int64_t> m_kept{0};
};

} // namespace zelkated
