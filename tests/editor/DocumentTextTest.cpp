// Loading and saving document bytes through a shown editor: line breaks, conventions, every byte.
#include "ShownEditor.h"

#include "core/LineSplit.h"
#include "support/FileBytes.h"

#include <QKeyEvent>

#include <filesystem>

namespace {

using zelkated::LineBreak;
using namespace std::string_literals;

// Loads bytes into a shown editor and checks the characters shown, the line break convention found
// and the bytes given back for saving. A table of small files covers the special cases, with
// allBytesFrom supplying runs of byte values for one of them; other tests type into the editor or
// round-trip a whole source tree. Saving differs from loading in two ways: mixed breaks all take
// one convention, and a missing final break is added, except to an empty document.
std::string allBytesFrom(int first)
{
    std::string bytes;
    // The counter is an int because a char could never reach 256 to end the loop.
    for (int b = first; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

struct TextCase {
    const char *file;
    // What saving must give, which need not equal the file's own bytes.
    std::string saved;
    LineBreak lineBreak;
    int lines; // as the editor counts them
};

// Literals are split after a hex escape where the next letter, as in "and", would be read as
// another hex digit. The s suffix keeps the NUL bytes in the last case.
const TextCase textCases[] = {
    {"crlf.mod", "MODULE A;\r\n  (* \xF1" "and\xFA *)\r\nEND A.\r\n", LineBreak::CrLf, 3},
    {"lf.mod", "MODULE B;\n\nBEGIN\n  x := 1\nEND B.\n", LineBreak::Lf, 5},
    {"no-final-break.mod", "MODULE C;\r\nEND C.\r\n", LineBreak::CrLf, 2},
    {"empty.mod", "", LineBreak::Lf, 1},
    {"one-empty-line.mod", "\r\n", LineBreak::CrLf, 1},
    // LF after byte 9, a lone CR after byte 12: two breaks, and CR LF for all.
    {"all-bytes.bin", allBytesFrom(0).substr(0, 10) + "\r\n\x0B\x0C\r\n" + allBytesFrom(0x0E) + "\r\n",
     LineBreak::CrLf, 3},
    {"nul.mod", "a\0b\n\0\n\0\n"s, LineBreak::Lf, 3},
};

class TextFiles : public ShownEditor, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(TextFiles, LoadAndSaveKeepEveryByte)
{
    const TextCase &c = GetParam();
    editor->setDocumentBytes(readFileBytes(std::string(ZELKATED_TEST_DATA "/text/") + c.file));
    EXPECT_EQ(editor->documentBytes(), c.saved);
    EXPECT_EQ(editor->lineBreak(), c.lineBreak);
    EXPECT_EQ(editor->lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Editor, TextFiles, ::testing::ValuesIn(textCases), [](const auto &info) {
    std::string name = info.param.file;
    // GoogleTest accepts only letters, digits and underscores here, so "no-final-break.mod"
    // becomes "nofinalbreakmod"; names must still differ once stripped.
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
});

using DocumentText = ShownEditor;

TEST_F(DocumentText, TheEditorShowsTheCharactersOfTheBytes)
{
    editor->setDocumentBytes("(* \xF1" "and\xFA \xBF" "\x80? *)\r\n");
    EXPECT_EQ(text(), "(* ñandú ¿€? *)");
}

TEST_F(DocumentText, EditingKeepsTheConvention)
{
    editor->setDocumentBytes("a\nb\n");
    key(Qt::Key_End);
    key(Qt::Key_Return);
    QTest::keyClicks(editor, "c");
    EXPECT_EQ(editor->documentBytes(), "a\nc\nb\n");
}

TEST_F(DocumentText, ANewDocumentWritesCrLf)
{
    QTest::keyClicks(editor, "a");
    key(Qt::Key_Return);
    // Return leaves a second, empty line, and each of the two lines is saved with its own break.
    EXPECT_EQ(editor->documentBytes(), "a\r\n\r\n");
}

TEST_F(DocumentText, TypedCharactersAreKeptToWindows1252)
{
    for (const QString character : {"ñ", "€", "ŋ"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QApplication::sendEvent(editor, &press);
    }
    // The first two characters have a Windows-1252 byte, F1 and 80; the third has none and becomes
    // a question mark.
    EXPECT_EQ(editor->documentBytes(), "\xF1\x80?\r\n");
}

// Every source gm2 ships comes back as it was, a missing final break added.
TEST_F(DocumentText, Gm2SourcesRoundTrip)
{
    const std::filesystem::path root = "/usr/lib/gcc/x86_64-linux-gnu/12/m2";
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "gm2 is not installed";
    int files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".mod" && extension != ".def"))
            continue;
        const std::string bytes = readFileBytes(entry.path().string());
        std::string expected = bytes;
        // The added break follows the file: CR LF if a CR was seen anywhere, else LF. Empty files
        // stay empty.
        if (!expected.empty() && expected.back() != '\n')
            expected += zelkated::splitLines(bytes, zelkated::NulByte::IsText).sawCr ? "\r\n" : "\n";
        editor->setDocumentBytes(bytes);
        EXPECT_EQ(editor->documentBytes(), expected) << entry.path();
        ++files;
    }
    // Keeps the test from passing when the directory exists but holds few or no sources.
    EXPECT_GT(files, 100);
}

} // namespace
