// Line offsets: every offset of a text found again from its line and column, before and after its lines change.
#include "core/LineOffsets.h"

#include <gtest/gtest.h>

using namespace zelkated;

namespace {

// Lines of many lengths, empty ones among them, across several strides.
std::vector<std::int64_t> lengths(std::size_t count, std::size_t seed)
{
    std::vector<std::int64_t> result;
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(std::int64_t((i * 7 + seed) % 13 == 0 ? 0 : (i * 31 + seed) % 17));
    return result;
}

// Every offset of the text, and one past its end, against a walk from the start.
void expectEveryOffset(const LineOffsets &offsets, const std::vector<std::int64_t> &lines)
{
    std::int64_t start = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        ASSERT_EQ(offsets.offsetOf(line), start) << line;
        for (std::int64_t column = 0; column <= lines[line]; ++column)
            ASSERT_EQ(offsets.placeOf(start + column), (LineOffsets::Place{line, column})) << line << ':' << column;
        start += lines[line] + 1;
    }
    EXPECT_EQ(offsets.length(), start - 1);
    EXPECT_EQ(offsets.placeOf(start + 100), (LineOffsets::Place{lines.size() - 1, lines.back()}));
    EXPECT_EQ(offsets.placeOf(-3), (LineOffsets::Place{0, 0}));
}

} // namespace

TEST(LineOffsets, EveryOffsetIsFoundFromItsPlaceAndBackAsTheLinesChange)
{
    std::vector<std::int64_t> lines = lengths(3 * LineOffsets::Stride + 40, 1);
    const LineOffsets::Place none{};
    LineOffsets offsets([&](std::size_t line) { return lines.at(line); }, [&] { return lines.size(); });
    // From the end first: what is kept then serves the lines before.
    EXPECT_NE(offsets.placeOf(offsets.length()), none);
    expectEveryOffset(offsets, lines);

    // An edit in the second stride, which also takes lines away.
    const std::size_t first = LineOffsets::Stride + 5;
    lines.resize(2 * LineOffsets::Stride + 3);
    for (std::size_t line = first; line < lines.size(); ++line)
        lines[line] = std::int64_t(line % 5);
    offsets.changedFrom(first);
    expectEveryOffset(offsets, lines);

    // Lines added below, as a capture adds them.
    const std::size_t end = lines.size();
    const std::vector<std::int64_t> added = lengths(LineOffsets::Stride, 4);
    lines.insert(lines.end(), added.begin(), added.end());
    offsets.changedFrom(end - 1);
    expectEveryOffset(offsets, lines);
}

TEST(LineOffsets, AnEmptyTextIsOneEmptyLine)
{
    LineOffsets offsets([](std::size_t) { return std::int64_t(0); }, [] { return std::size_t(1); });
    EXPECT_EQ(offsets.length(), 0);
    EXPECT_EQ(offsets.offsetOf(3), 0);
    EXPECT_EQ(offsets.placeOf(7), (LineOffsets::Place{0, 0}));
}
