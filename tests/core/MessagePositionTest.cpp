// Source positions at the start of toolchain messages, the file they name, and the column in a line with tabs.
#include "core/MessagePosition.h"

#include <gtest/gtest.h>

using namespace zelkated;

TEST(MessagePosition, ParsesFileLineAndColumnAtTheStart)
{
    // Lines and columns count from 1 in the messages; a column of 0 here means that none was given
    // or that its number did not fit an int.
    struct Case { std::string message, file; int line, column; };
    const Case cases[] = {
        {"Mal.mod:4:19: error: syntax error, found 'integer number'", "Mal.mod", 4, 19},
        {"Mal.mod:6:1: error: no scope active: compilation failed", "Mal.mod", 6, 1},
        {"/home/u/src/Pila.def:12: warning: x", "/home/u/src/Pila.def", 12, 0},
        {"Mal.mod:7", "Mal.mod", 7, 0},
        {"Mal.mod:7:", "Mal.mod", 7, 0},
        {"sub/A B.mod:3:2:", "sub/A B.mod", 3, 2},
        {"C:\\SRC\\HOLA.MOD:10:5: error", "C:\\SRC\\HOLA.MOD", 10, 5},
        // The first colon that is followed by a line number decides.
        {"a:b.mod:2:3: error: expected 'x:1:2'", "a:b.mod", 2, 3},
        {"Mal.mod:4:99999999999: error", "Mal.mod", 4, 0},
    };
    for (const auto &c : cases) {
        const auto position = parseMessagePosition(c.message);
        // The optional is dereferenced below, so a missing position must end the test here.
        ASSERT_TRUE(position.has_value()) << c.message;
        EXPECT_EQ(position->file, c.file) << c.message;
        EXPECT_EQ(position->line, c.line) << c.message;
        EXPECT_EQ(position->column, c.column) << c.message;
    }
    // A file name, a colon and a line number from 1 up are required, with a colon or the end after
    // the number. A line number too large rejects the whole message, whereas a column too large
    // only becomes 0.
    const char *noPosition[] = {
        "M2COMP: compilando Mal.mod",
        "Mal.mod: In procedure 'P':",
        "M2COMP: sin errores.",
        ":4:19: error",
        "Mal.mod:0:1: error",
        "Mal.mod:4x: error",
        "Mal.mod:99999999999: error",
        "Mal.mod:99999999999:5: error",
        "  Saludo           /tmp/src/Saludo.mod",
        "",
    };
    for (const char *message : noPosition)
        EXPECT_FALSE(parseMessagePosition(message).has_value()) << message;
}

TEST(MessagePosition, RelativeFilesAreFoundInTheBuildFolder)
{
    // The rules are passed in, so both path styles are checked on any system. Absolute names,
    // drive and share names included, come back unchanged; others are appended to the build
    // folder, which ends in a separator here.
    struct Case { PathRules rules; std::string file, buildDir, path; };
    const auto win = PathRules::windows();
    const auto posix = PathRules::posix();
    const Case cases[] = {
        {posix, "Mal.mod", "/home/u/src/", "/home/u/src/Mal.mod"},
        {posix, "sub/Mal.mod", "/home/u/src/", "/home/u/src/sub/Mal.mod"},
        {posix, "/usr/lib/m2/InOut.def", "/home/u/src/", "/usr/lib/m2/InOut.def"},
        {win, "MAL.MOD", "C:\\SRC\\", "C:\\SRC\\MAL.MOD"},
        {win, "C:\\LIB\\INOUT.DEF", "C:\\SRC\\", "C:\\LIB\\INOUT.DEF"},
        {win, "\\\\srv\\share\\A.MOD", "C:\\SRC\\", "\\\\srv\\share\\A.MOD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messageFilePath(c.file, c.buildDir, c.rules), c.path) << c.file;
}

TEST(MessagePosition, DisplayedColumnsBecomeCharacterIndexes)
{
    // column counts from 1 on screen, index from 0 in the bytes. With tabs 8 wide, the a and b of
    // "ab\tc" take columns 1 and 2 and the tab 3 to 8, so column 9 is the c at index 3. A column
    // past the end gives the line's length.
    struct Case { std::string line; int column, index; };
    const Case cases[] = {
        {"  WriteString(\"x\" 1)", 19, 18},
        {"  WriteString(\"\xF1\" 1)", 19, 18},
        {"\tWriteString(\"x\" 1)", 25, 17},
        {"ab\tc", 9, 3},
        {"abc", 1, 0},
        {"abc", 0, 0},
        {"abc", 40, 3},
        {"", 5, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(characterIndexOfColumn(c.line, c.column, 8), c.index) << c.line << " " << c.column;
}
