// Windows-1252 to UTF-8 and back keeps every byte.
#include "core/Text1252.h"

#include <gtest/gtest.h>

using namespace zelkated;

TEST(Text1252, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(to1252FromUtf8(toUtf8From1252(all)), all);
}

TEST(Text1252, MapsTheWindowsRangeAndLatin1)
{
    EXPECT_EQ(toUtf8From1252("\x80"), "\xE2\x82\xAC");   // euro sign
    EXPECT_EQ(toUtf8From1252("a\xF1o"), "a\xC3\xB1o");  // año
    EXPECT_EQ(toUtf8From1252("\x81"), "\xC2\x81");      // unassigned: its C1 control
    EXPECT_EQ(to1252FromUtf8("\xE2\x80\x9C"), "\x93");  // left double quote
}

TEST(Text1252, UnmappableAndBrokenInputBecomesQuestionMarks)
{
    EXPECT_EQ(to1252FromUtf8("\xE4\xB8\xAD"), "?");     // a CJK character
    EXPECT_EQ(to1252FromUtf8("a\xC3"), "a?");           // truncated sequence
    EXPECT_EQ(to1252FromUtf8("\xC3(b"), "?(b");         // bad continuation byte
}

TEST(Text1252, LowerCaseCoversAccentedCapitals)
{
    const std::pair<unsigned char, unsigned char> cases[] = {
        {'A', 'a'}, {'z', 'z'}, {0xCD, 0xED}, {0xD1, 0xF1}, {0xD7, 0xD7},
        {0xDE, 0xFE}, {0xDF, 0xDF}, {0x8A, 0x9A}, {0x9F, 0xFF}, {'[', '['},
    };
    for (const auto &[capital, small] : cases)
        EXPECT_EQ(lowerCase1252(capital), small) << int(capital);
}
