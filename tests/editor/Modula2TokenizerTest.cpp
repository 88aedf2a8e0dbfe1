// Tests of the Modula-2 tokenizer: golden files, the keyword set, run coverage.
#include "core/LineSplit.h"
#include "editor/Modula2Tokenizer.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using zelkated::Modula2Tokenizer;
using Attribute = Modula2Tokenizer::Attribute;
using TokenRun = Modula2Tokenizer::Run;
using State = Modula2Tokenizer::State;
namespace fs = std::filesystem;

namespace zelkated {
// Checks the tokenizer through text renderings of its runs, through the way the runs tile a line,
// and through the comment depth it ends in. The state tokenizeLine returns for one line is passed
// into the next, so an open comment carries over, while the run vector is appended to and cleared
// by the caller where only one line's runs are wanted. Golden files and tables fix the expected
// results by hand; random texts and installed sources compare stateAfterLines with tokenizing line
// after line. GoogleTest finds PrintTo by the namespace of its argument, so it must stay in
// zelkated for failures to show a state as its depth.
void PrintTo(const Modula2Tokenizer::State &state, std::ostream *out)
{
    *out << "comment depth " << state.commentDepth;
}
} // namespace zelkated

namespace {

std::vector<std::string> linesOf(const std::string &text)
{
    return zelkated::splitLines(text, zelkated::NulByte::IsText).lines;
}

// Bytes that would hide in a text view, and the two marker characters, are escaped,
// so every distinct styling reads differently.
std::string escaped(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Plain char may be signed: the byte 0xF1 would then be negative, pass as below 0x20 and
        // give negative indexes into hex.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '{') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            // The high half of the byte comes first: 0xF1 gives hex[15] and hex[1], written \xF1.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

// One output line per source line: each run as {Attribute name}text.
std::string render(const std::string &source)
{
    std::string out;
    std::vector<TokenRun> runs;
    State state;
    for (const std::string &line : linesOf(source)) {
        // tokenizeLine adds to the end of the vector, so without this the previous line's runs
        // would be cut out of the current line's text.
        runs.clear();
        state = Modula2Tokenizer::tokenizeLine(line, state, runs);
        for (const TokenRun &run : runs) {
            out += '{';
            out += Modula2Tokenizer::attributeName(run.attribute);
            out += '}';
            out += escaped(std::string_view(line).substr(run.start, run.length));
        }
        // The last line gets its line feed too, so expected texts end in one even where the source
        // does not.
        out += '\n';
    }
    return out;
}

// The tokenizer line after line, the lines split at CR, LF and CR LF as the
// editor splits them: the reference for stateAfterLines.
State stateLineByLine(std::string_view text, State state)
{
    std::vector<TokenRun> runs;
    for (std::size_t at = 0;;) {
        // With no further break find_first_of gives npos, which min turns into the end of the
        // text.
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        state = Modula2Tokenizer::tokenizeLine(text.substr(at, end - at), state, runs);
        // The end is tested only after the line has been tokenized, so a text that ends in a break
        // counts one more, empty line: "a\n" gives "a" and then "". An empty text is one empty
        // line.
        if (end == text.size())
            return state;
        // CR LF is stepped over as one break: in "a\r\nb" end is 1 and the next line starts at 3.
        // At a CR that is the last byte, compare sees one character only, finds it unequal and
        // steps by 1.
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

// Runs must tile the line: in order, without gaps, overlaps or empty runs.
::testing::AssertionResult coversExactly(const std::vector<TokenRun> &runs, std::size_t lineLength)
{
    // The offset where the next run has to start. Runs (0, 2) and (2, 3) move it from 0 to 2 to 5,
    // which covers a line of 5; (0, 2) and (3, 2) fail at 3, where 2 was expected.
    std::size_t at = 0;
    for (const TokenRun &run : runs) {
        // An empty run needs its own test, since it could start at the right place and leave the
        // offset unchanged.
        if (run.start != at || run.length == 0)
            return ::testing::AssertionFailure() << "run at " << run.start << " of length " << run.length
                                                 << " where " << at << " was expected";
        if (run.attribute == Attribute::Preprocessor)
            return ::testing::AssertionFailure() << "preprocessor run at " << run.start;
        at += run.length;
    }
    // Catches a tail left without a run. For an empty line it holds only when there are no runs at
    // all.
    if (at != lineLength)
        return ::testing::AssertionFailure() << "runs end at " << at << " of " << lineLength;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(Modula2TokenizerTest, GoldenFilesMatchTheirExpectedStyling)
{
    const fs::path dir = fs::path(ZELKATED_TEST_DATA) / "lexer";
    int checked = 0;
    for (const auto &entry : fs::directory_iterator(dir)) {
        // The .expected and .new files lie in the same directory and are passed over here, so
        // files written during the loop are not taken for sources.
        if (entry.path().extension() != ".mod")
            continue;
        const fs::path expectedPath = fs::path(entry.path()).replace_extension(".expected");
        const fs::path newPath = fs::path(entry.path()).replace_extension(".new");
        const std::string actual = render(readFileBytes(entry.path().string()));
        // A missing .expected file fails inside readFileBytes and reads as empty, so the styling
        // of a new source still lands in its .new file.
        if (actual == readFileBytes(expectedPath.string())) {
            // Clears away the output of an earlier failed run; removing a file that does not exist
            // is no error.
            fs::remove(newPath);
        } else {
            writeFileBytes(newPath.string(), actual);
            ADD_FAILURE() << entry.path().filename() << " styles differently from "
                          << expectedPath.filename() << "; the styling is in " << newPath;
        }
        ++checked;
    }
    // Without a lower bound, a directory with no sources in it would pass.
    EXPECT_GE(checked, 3);
}

// Double-quoted strings and nested comments, each text with its styling and
// the number of comments still open after it.
TEST(Modula2TokenizerTest, DoubleQuotesDelimitStringsAndCommentsNest)
{
    struct Case {
        const char *text;
        const char *styled;
        std::uint32_t depth;
    };
    // Quotes mean nothing inside a comment: in (* 'a *)' b *) c the first *) closes it and the
    // quote after it opens a string that runs to the end of the line. For the same reason (* "(*"
    // *) x opens two comments, closes one and ends at depth 1. In (*) the star belongs to the
    // opening marker, so the parenthesis closes nothing.
    const Case cases[] = {
        {"\"it's\" 'say \"hi\"'", "{String}\"it's\"{Space} {String}'say \"hi\"'\n", 0},
        {"x := \"no END\nEND", "{Identifier}x{Space} {Symbol}:{Symbol}={Space} {String}\"no END\n{Reserved word}END\n", 0},
        {"\"\"\"x\" \"\" \"(*\"", "{String}\"\"\"x\"{Space} {String}\"\"{Space} {String}\"(*\"\n", 0},
        {"(* 1 (* 2\n(* 3 *) 2 *)\n1 *) x",
         "{Comment}(* 1 (* 2\n{Comment}(* 3 *) 2 *)\n{Comment}1 *){Space} {Identifier}x\n", 0},
        {"(* 1 (* 2 (* 3", "{Comment}(* 1 (* 2 (* 3\n", 3},
        {"(* (*) *)\n*) x", "{Comment}(* (*) *)\n{Comment}*){Space} {Identifier}x\n", 0},
        {"(* 'a *)' b *) c", "{Comment}(* 'a *){String}' b *) c\n", 0},
        {"(* \"(*\" *) x", "{Comment}(* \"(*\" *) x\n", 1},
        {"(**) (*(*)*)*) x", "{Comment}(**){Space} {Comment}(*(*)*)*){Space} {Identifier}x\n", 0},
        {"(*****) (* ** (*** **) *) x", "{Comment}(*****){Space} {Comment}(* ** (*** **) *){Space} {Identifier}x\n", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(render(c.text), c.styled) << escaped(c.text);
        // render drops the final state, so the depth is checked separately, by both ways of
        // reaching it.
        EXPECT_EQ(stateLineByLine(c.text, State{}), State{c.depth}) << escaped(c.text);
        EXPECT_EQ(Modula2Tokenizer::stateAfterLines(c.text, State{}), State{c.depth}) << escaped(c.text);
    }
}

TEST(Modula2TokenizerTest, KeywordSetIsTheSixtyOneWordsInAnyCase)
{
    const std::vector<std::string> keywords = {
        "ABS", "AND", "ARRAY", "BEGIN", "BOOLEAN", "BY", "CAP", "CARDINAL", "CASE", "CHAR",
        "CHR", "CONST", "DEC", "DEFINITION", "DIV", "DO", "ELSE", "ELSIF", "END", "EXIT",
        "EXPORT", "FLOAT", "FOR", "FROM", "HALT", "IF", "IMPLEMENTATION", "IMPORT", "IN", "INC",
        "INTEGER", "LONG", "LOOP", "MAX", "MIN", "MOD", "MODULE", "NEW", "NOT", "ODD",
        "OF", "OR", "ORD", "POINTER", "PROCEDURE", "QUALIFIED", "REAL", "RECORD", "REPEAT", "RETURN",
        "SET", "SIZE", "THEN", "TO", "TRUNC", "TYPE", "UNTIL", "VAL", "VAR", "WHILE",
        "WITH",
    };
    // Guards the list itself: a word dropped from it by mistake would otherwise just go untested.
    ASSERT_EQ(keywords.size(), 61u);
    for (const std::string &word : keywords) {
        std::string lower = word;
        // The shift is right for A to Z only ('B' is 66 - 65 + 97 = 98, 'b'), so the list has to
        // stay in plain capitals.
        std::ranges::transform(lower, lower.begin(), [](char c) { return char(c - 'A' + 'a'); });
        std::string mixed = lower;
        mixed[0] = word[0];
        EXPECT_TRUE(Modula2Tokenizer::isKeyword(word)) << word;
        EXPECT_TRUE(Modula2Tokenizer::isKeyword(lower)) << lower;
        EXPECT_TRUE(Modula2Tokenizer::isKeyword(mixed)) << mixed;
    }
    // Near misses: beginnings of keywords, keywords with something added before or after, the
    // empty string, and words that are simply not in the set.
    for (const char *word : {"TRUE", "FALSE", "NIL", "BITSET", "PROC", "INCL", "EXCL", "LONGINT", "END_1",
                             "ENDS", "EN", "E", "", "IMPLEMENTATIONS", "WITHX", "A", "ZZZ", "_END"})
        EXPECT_FALSE(Modula2Tokenizer::isKeyword(word)) << word;
}

// Every source gm2 ships: no crash, the runs tile every line, and appending
// line after line to one vector gives the runs that a fresh vector per line gets.
TEST(Modula2TokenizerTest, Gm2SourcesTokenizeIntoRunsThatTileEachLine)
{
    const fs::path root = "/usr/lib/gcc/x86_64-linux-gnu/12/m2";
    if (!fs::is_directory(root))
        GTEST_SKIP() << "gm2 sources not installed at " << root;
    int files = 0;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        const fs::path ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".mod" && ext != ".def"))
            continue;
        ++files;
        std::vector<TokenRun> all;
        std::vector<TokenRun> runs;
        State state;
        State appendedState;
        for (const std::string &line : linesOf(readFileBytes(entry.path().string()))) {
            runs.clear();
            state = Modula2Tokenizer::tokenizeLine(line, state, runs);
            ASSERT_TRUE(coversExactly(runs, line.size())) << entry.path() << ": " << line;
            // Marks where this line's runs begin in the growing vector. It is an index because
            // appending may reallocate and would invalidate an iterator.
            const std::size_t before = all.size();
            appendedState = Modula2Tokenizer::tokenizeLine(line, appendedState, all);
            // With both ends given, std::equal also fails when the numbers of runs differ.
            ASSERT_TRUE(std::equal(all.begin() + std::ptrdiff_t(before), all.end(), runs.begin(), runs.end()))
                << entry.path() << ": " << line;
        }
        EXPECT_EQ(state, appendedState);
    }
    EXPECT_GT(files, 300);
}

// Lines made of the bytes every rule turns on, in both start states, so each
// rule also meets the end of the line at every point.
TEST(Modula2TokenizerTest, ArbitraryBytesTokenizeIntoRunsThatTileTheLine)
{
    static constexpr char alphabet[] = "(*)/.'#$xeEaZ_09fF \t{\"\r\n\xF1\x81\x7F";
    // The fixed seed gives the same engine output in each run, so a failing line comes up again
    // with the same standard library.
    std::mt19937 random(1252);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1); // the final NUL too
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::vector<TokenRun> runs;
    for (int i = 0; i < 20000; ++i) {
        std::string line(length(random), ' ');
        for (char &c : line)
            c = alphabet[pick(random)];
        // Starting at depth 3 lets a line close several levels and still end inside a comment,
        // which depth 1 cannot show.
        for (const State start : {State{0}, State{1}, State{3}}) {
            runs.clear();
            Modula2Tokenizer::tokenizeLine(line, start, runs);
            ASSERT_TRUE(coversExactly(runs, line.size())) << escaped(line);
        }
    }
}

// Texts of several lines made of the pieces that open and close comments and
// strings, from several depths, then every source gm2 ships as one text.
TEST(Modula2TokenizerTest, StateAfterLinesIsTheStateTheTokenizerEndsIn)
{
    // The depths are written out by hand, so an error common to both functions shows here, where
    // the random comparison below would miss it. A marker split by a line break is none: (* * and
    // then ) stays at 1. An unclosed string ends with its line, so a (* on the next line counts
    // again.
    const std::vector<std::pair<std::string, State>> cases = {
        {"(*)", State{1}},
        {"(* *)", State{0}},
        {"a (* b\r\n c *) d", State{0}},
        {"'(*' x", State{0}},
        {"// (*\nx", State{0}},
        {"'''(*'", State{0}},
        {"'' (*", State{1}},
        {"(* *\n)", State{1}},
        {"(.*)", State{0}},
        {"'unclosed (*\n(* x", State{1}},
        {"\"(*\" \"\"\"(*\"", State{0}},
        {"\"unclosed (*\n(* (*\r\n(*)", State{3}},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(Modula2Tokenizer::stateAfterLines(text, State{}), expected) << escaped(text);
        EXPECT_EQ(stateLineByLine(text, State{}), expected) << escaped(text);
    }

    // Whole markers are pieces of their own, so nesting comes up often; the single characters also
    // form markers where two pieces meet.
    static constexpr std::string_view pieces[] = {"(*", "*)", "(", "*", ")", "/", "'", "\"", ".", "a",
                                                  "1", "x", "$", "#", " ", "\r", "\n", "\xF1"};
    std::mt19937 random(2);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<std::size_t> length(0, 30);
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        for (std::size_t k = length(random); k > 0; --k)
            text += pieces[pick(random)];
        for (const State start : {State{0}, State{1}, State{2}})
            ASSERT_EQ(Modula2Tokenizer::stateAfterLines(text, start), stateLineByLine(text, start))
                << escaped(text) << " from " << start.commentDepth;
    }

    const fs::path root = "/usr/lib/gcc/x86_64-linux-gnu/12/m2";
    if (!fs::is_directory(root))
        GTEST_SKIP() << "gm2 sources not installed at " << root;
    // The files are joined with nothing between them, so a comment left open in one runs on into
    // the next. Both functions get the same text, so neither this nor the directory order affects
    // the comparison.
    std::string sources;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".mod")
            sources += readFileBytes(entry.path().string());
    // The step is a seventh of the size, rounded so that it is never 0: 700 bytes give a step of
    // 101 and cuts at 0, 101 and so on up to 606. A cut may fall inside a marker, a string or a CR
    // LF.
    for (std::size_t cut = 0; cut < sources.size(); cut += sources.size() / 7 + 1) {
        const std::string_view prefix = std::string_view(sources).substr(0, cut);
        EXPECT_EQ(Modula2Tokenizer::stateAfterLines(prefix, State{}), stateLineByLine(prefix, State{}))
            << "the first " << cut << " bytes";
    }
}
