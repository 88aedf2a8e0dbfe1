// Splitting at CR LF, lone CR and lone LF, with and without NUL ending the text.
#include "core/LineSplit.h"

#include <gtest/gtest.h>

using namespace zelkated;
using Lines = std::vector<std::string>;

// A break ends a line rather than opening a new one, so "a\r\nb\r\n" gives two lines and "" gives
// none.
TEST(LineSplit, BreaksAndFinalLine)
{
    // cr is expected wherever a CR occurs, alone or before LF.
    struct Case { std::string text; Lines lines; bool cr; };
    const Case cases[] = {
        {"", {}, false},
        {"a", {"a"}, false},
        {"a\r\nb\r\n", {"a", "b"}, true},
        {"a\nb", {"a", "b"}, false},
        {"a\rb\r", {"a", "b"}, true},
        {"\n\n", {"", ""}, false},
        {"a\r\r\nb", {"a", "", "b"}, true},
        {"a\rb\nc\r\nd\re", {"a", "b", "c", "d", "e"}, true},
        {"\r\n\r", {"", ""}, true},
    };
    for (const auto &c : cases) {
        const auto split = splitLines(c.text, NulByte::IsText);
        EXPECT_EQ(split.lines, c.lines) << c.text;
        EXPECT_EQ(split.sawCr, c.cr) << c.text;
    }
}

TEST(LineSplit, NulEndsTheTextOnlyWhenAsked)
{
    // The length is passed because a plain C string would stop at the NUL and lose "c\nd".
    const std::string text("a\nb\0c\nd", 7);
    EXPECT_EQ(splitLines(text, NulByte::EndsText).lines, (Lines{"a", "b"}));
    EXPECT_EQ(splitLines(text, NulByte::IsText).lines, (Lines{"a", std::string("b\0c", 3), "d"}));
}

TEST(LineSplit, JoinEndsEveryLine)
{
    // The last line gets its ending too, and no lines give an empty text.
    EXPECT_EQ(joinLines({"a", "", "b"}, "\r\n"), "a\r\n\r\nb\r\n");
    EXPECT_EQ(joinLines({}, "\n"), "");
}
