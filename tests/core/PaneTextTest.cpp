// The messages pane's text: a capture's lines found in its pieces, lines added below, edits given back for undo.
#include "core/PaneText.h"

#include <gtest/gtest.h>

using namespace zelkated;
using Lines = std::vector<std::string>;

namespace {

Lines linesOf(const PaneText &text)
{
    Lines lines;
    for (std::size_t i = 0; i < text.lineCount(); ++i)
        lines.emplace_back(text.bytes(text.line(i)));
    return lines;
}

void appendPiece(PaneText &text, const std::string &bytes)
{
    auto piece = std::make_shared<const std::string>(bytes);
    text.appendCapture(piece, PaneText::captureLines(*piece));
}

} // namespace

TEST(PaneText, CaptureLinesAreFoundAtEveryBreakInThePieceItself)
{
    struct Case { std::string piece; Lines lines; };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\n\n", {"", ""}},
        {"a\rb\nc\r\r\nd", {"a", "b", "c", "", "d"}},
        {"\r\n", {""}},
        {"x\r", {"x"}},
    };
    for (const Case &c : cases) {
        PaneText text;
        appendPiece(text, c.piece);
        EXPECT_EQ(linesOf(text), c.lines) << c.piece;
    }
}

TEST(PaneText, AddedLinesGoBelowAndAnEmptyTextGivesUpItsLine)
{
    PaneText text;
    EXPECT_EQ(text.lineCount(), 0u);
    EXPECT_EQ(text.size(), 1u);

    // A capture that opens with an empty line keeps it, whatever the piece
    // after it.
    appendPiece(text, "\n");
    EXPECT_EQ(text.lineCount(), 1u);
    appendPiece(text, "A\xF1o\r\n");
    text.appendUtf8Lines({"Año", ""});
    EXPECT_EQ(linesOf(text), (Lines{"", "A\xF1o", "Año", ""}));
    EXPECT_EQ(text.encoding(text.line(1)), PaneText::Encoding::Cp1252);
    EXPECT_EQ(text.encoding(text.line(2)), PaneText::Encoding::Utf8);

    text.clear();
    EXPECT_EQ(text.lineCount(), 0u);
    text.appendUtf8Lines({"x"});
    EXPECT_EQ(linesOf(text), (Lines{"x"}));
}

TEST(PaneText, ReplacedLinesComeBackAsTheyWere)
{
    // Lines added in three runs: two capture pieces and the program's own.
    PaneText text;
    appendPiece(text, "uno\ndos\n");
    appendPiece(text, "tres\n");
    text.appendUtf8Lines({"cuatro"});
    const Lines before{"uno", "dos", "tres", "cuatro"};

    // Fewer, more and as many lines in place of others, within a run and
    // across runs; each edit's lines put back give the text before it.
    struct Edit { std::size_t first, count; Lines with; Lines after; };
    const Edit edits[] = {
        {1, 2, {"x"}, {"uno", "x", "cuatro"}},
        {0, 1, {"a", "b", "c"}, {"a", "b", "c", "dos", "tres", "cuatro"}},
        {2, 2, {"z", "y"}, {"uno", "dos", "z", "y"}},
        {0, 4, {"todo"}, {"todo"}},
        {3, 1, {"cuatro", "cinco"}, {"uno", "dos", "tres", "cuatro", "cinco"}},
    };
    for (const Edit &edit : edits) {
        std::vector<PaneText::Line> lines;
        for (const std::string &line : edit.with)
            lines.push_back(text.storeUtf8(line));
        auto taken = text.replaceLines(edit.first, edit.count, lines);
        EXPECT_EQ(linesOf(text), edit.after);
        text.replaceLines(edit.first, edit.with.size(), std::move(taken));
        EXPECT_EQ(linesOf(text), before);
        EXPECT_EQ(text.encoding(text.line(2)), PaneText::Encoding::Cp1252);
    }

    // Every character taken away is no text at all, until it comes back.
    auto all = text.replaceLines(0, 4, {text.storeUtf8("")});
    EXPECT_EQ(text.lineCount(), 0u);
    text.replaceLines(0, 1, std::move(all));
    EXPECT_EQ(linesOf(text), before);
}

// Every line taken away and put back, then edits that reach across the
// runs the lines were put back in.
TEST(PaneText, LinesPutBackInBulkEditLineByLine)
{
    PaneText text;
    std::string capture;
    for (int i = 0; i < 10000; ++i)
        capture += "L" + std::to_string(i) + "\n";
    appendPiece(text, capture);
    const Lines whole = linesOf(text);
    auto taken = text.replaceLines(0, text.size(), {text.storeUtf8("")});
    EXPECT_EQ(text.lineCount(), 0u);
    taken = text.replaceLines(0, 1, std::move(taken));
    EXPECT_EQ(linesOf(text), whole);
    Lines expected = whole;
    for (const std::size_t first : {std::size_t(4095), std::size_t(0), std::size_t(8190), std::size_t(9995)}) {
        const auto put = text.storeUtf8("e" + std::to_string(first));
        text.replaceLines(first, 2, {put});
        expected.erase(expected.begin() + std::ptrdiff_t(first), expected.begin() + std::ptrdiff_t(first) + 2);
        expected.insert(expected.begin() + std::ptrdiff_t(first), "e" + std::to_string(first));
        ASSERT_EQ(linesOf(text), expected) << first;
    }
}

// Edits within a long line, as the pane makes them: each new line joined
// from what the last one keeps before and after the edit and the bytes
// typed, over a capture's 1252 bytes and UTF-8 alike.
TEST(PaneText, LinesJoinedFromPiecesReadAsTheirBytes)
{
    PaneText text;
    // \xF1 is ñ and \x80 the euro sign: two and three bytes in UTF-8.
    std::string capture = "error: a\xF1o \x80 ";
    while (capture.size() < 1000)
        capture += "xyz\xF1";
    appendPiece(text, capture + "\n");
    std::string expected;
    for (const char byte : capture)
        expected += byte == '\xF1' ? "\xC3\xB1" : byte == '\x80' ? "\xE2\x82\xAC" : std::string(1, byte);

    // The capture's line is cut at its own bytes: after the ñ, byte 9.
    std::vector<PaneText::Line> kept{text.line(0)};
    text.replaceLines(0, 1, {text.join(kept[0], 9, "Q", kept[0], 9)});
    expected.insert(10, "Q");
    kept.push_back(text.line(0));
    // A joined line at the UTF-8 it reads as, between its characters.
    const auto edit = [&](std::size_t from, std::size_t to, const std::string &typed) {
        SCOPED_TRACE(from);
        const PaneText::Line line = text.line(0);
        text.replaceLines(0, 1, {text.join(line, from, typed, line, to)});
        expected.replace(from, to - from, typed);
        ASSERT_EQ(text.bytes(text.line(0)), expected);
        EXPECT_EQ(text.encoding(text.line(0)), PaneText::Encoding::Utf8);
        EXPECT_EQ(text.line(0).length, expected.size());
        kept.push_back(text.line(0));
    };
    // Typed on, typed over and deleted across pieces.
    edit(11, 11, "R");
    edit(12, 12, "\xC3\xA9");
    edit(8, 14, "");
    edit(0, 0, "P");
    edit(5, 20, "---");
    const std::size_t far = expected.find("xyz", 700);
    edit(far, far + 5, ""); // xyzñ
    edit(far - 10, far - 10, "\xF0\x9F\x98\x80");
    edit(expected.size() - 5, expected.size(), "!");
    // Each line an edit took away still reads as it did: undo puts it back.
    text.replaceLines(0, 1, {kept[2]});
    EXPECT_EQ(text.bytes(text.line(0)).substr(8, 4), "\xC3\xB1QR");

    // A short line joined is a line of its own bytes.
    const PaneText::Line shortLine = text.join(text.storeUtf8("ab"), 1, "\xC3\xB1", text.storeUtf8("cd"), 1);
    EXPECT_EQ(text.bytes(shortLine), "a\xC3\xB1" "d");
}

// A line is found where edits above it moved it, and not once taken away.
TEST(PaneText, ALineIsFoundWhereverEditsMoveIt)
{
    PaneText text;
    std::string capture;
    for (int i = 0; i < 10000; ++i)
        capture += "L" + std::to_string(i) + "\n";
    appendPiece(text, capture);
    const PaneText::Line wanted = text.line(9000);
    EXPECT_EQ(text.indexOf(wanted, 9000), 9000u);

    // Lines added above, in the run before and far before.
    text.replaceLines(8999, 0, {text.storeUtf8("a"), text.storeUtf8("b")});
    text.replaceLines(10, 0, {text.storeUtf8("c")});
    EXPECT_EQ(text.indexOf(wanted, 9000), 9003u);
    EXPECT_EQ(text.indexOf(wanted, 0), 9003u) << "sought from far away";
    // Every line put back in runs of their own.
    auto all = text.replaceLines(0, text.size(), {});
    text.replaceLines(0, 1, std::move(all));
    text.replaceLines(0, 5000, {});
    EXPECT_EQ(text.indexOf(wanted, 9000), 4003u);

    auto taken = text.replaceLines(4003, 1, {});
    EXPECT_EQ(text.indexOf(wanted, 4003), PaneText::npos);
    text.replaceLines(4003, 0, std::move(taken));
    EXPECT_EQ(text.indexOf(wanted, 9000), 4003u);
}
