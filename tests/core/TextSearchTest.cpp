// The find command's comparison: plain substrings, folded through the Windows-1252 lower-case mapping.
#include "core/TextSearch.h"

#include "core/Text1252.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace zelkated;

namespace {

// Checks findCaseFolded1252 in two ways. A table of named cases pins results by hand: empty input,
// start offsets, accented capitals and NUL bytes. A seeded random run then compares it with
// std::string::find on copies folded through lowerCase1252. Offsets are in bytes from the start of
// the text, and npos stands for no match in both tests.
constexpr auto npos = std::string_view::npos;

// Text and needle are views, not C strings, so the case with embedded NULs keeps its full five
// bytes.
struct Case {
    const char *name;
    std::string_view text;
    std::string_view needle;
    std::size_t from;
    std::size_t expected;
};

} // namespace

TEST(TextSearch, FindsTheFirstFoldedOccurrenceAtOrAfterTheStart)
{
    const Case cases[] = {
        {"empty needle", "begin", "", 0, npos},
        {"empty text", "", "begin", 0, npos},
        {"capitals", "x BEGIN y", "begin", 0, 2},
        {"mixed case both ways", "x Begin y", "bEGIN", 0, 2},
        {"accented capital", "a\xD1o A\xD1O", "a\xF1o", 1, 4},                 // año finds AÑO
        {"pairs of the Windows range", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", 0, 0}, // ŠŒŽŸ
        {"no fold across unrelated bytes", "\xD7", "\xF7", 0, npos},          // × is not ÷
        {"start inside an occurrence skips it", "begin begin", "begin", 1, 6},
        {"start at an occurrence finds it", "begin begin", "begin", 6, 6},
        {"only before the start", "begin end", "begin", 2, npos},
        {"start past the end", "begin", "b", 9, npos},
        {"needle longer than the rest", "abc", "bcd", 1, npos},
        {"occurrence at the very end", "xxxxxxxxEND", "end", 0, 8},
        {"repeated prefix", "aaab", "aab", 0, 1},
        {"plain substring inside a word", "BEGINNING", "ginn", 0, 2},
        {"NUL bytes are bytes", std::string_view("a\0b\0B", 5), std::string_view("\0b", 2), 2, 3},
        {"single byte", "xyzY", "y", 2, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findCaseFolded1252(c.text, c.needle, c.from), c.expected) << c.name;
}

// The skipping search against a byte-by-byte one, on texts full of near misses.
TEST(TextSearch, AgreesWithAByteByByteSearch)
{
    // Six bytes that fold to three letters, so short needles often match in part.
    const std::string alphabet = "aAbB\xF1\xD1";
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    const auto randomText = [&](std::size_t length) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i)
            s += alphabet[random() % alphabet.size()];
        return s;
    };
    const auto folded = [](std::string s) {
        for (char &c : s)
            c = char(lowerCase1252(static_cast<unsigned char>(c)));
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string text = randomText(random() % 40);
        // At least one byte long: std::string::find reports an empty needle as found, where the
        // table expects npos.
        const std::string needle = randomText(1 + random() % 4);
        const std::size_t from = random() % 8;
        const std::size_t expected = from > text.size() ? npos : folded(text).find(folded(needle), from);
        ASSERT_EQ(findCaseFolded1252(text, needle, from), expected) << text << " / " << needle << " @" << from;
    }
}
