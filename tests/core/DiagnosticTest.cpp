// Toolchain messages that name a source position, the file they name, and the column in a line with tabs.
#include "core/Diagnostic.h"

#include <gtest/gtest.h>

using namespace zelkated;

// Checks the way from a tool's raw output to a place in a source. parseDiagnostic splits one
// message into file, line, column, severity and text; messageFilePath then turns the file into a
// full path, and characterIndexOfColumn turns the column into an index in the line. Whole captures
// go through parseDiagnostics, or piece by piece through a DiagnosticReader, whose add calls must
// all come before take. Both ways have to give the same list, with continued lines joined to their
// message and each file listed once.
TEST(Diagnostic, ParsesFileLineColumnSeverityAndTextAtTheStart)
{
    using enum Severity;
    struct Case { std::string message, file; int line, column; Severity severity; std::string text; };
    const Case cases[] = {
        // As gm2 writes them.
        {"Mal.mod:4:19: error: In program module 'Mal': syntax error, found 'integer number'", "Mal.mod", 4, 19, Error,
         "In program module 'Mal': syntax error, found 'integer number'"},
        {"Pila.mod:12:5: error: In procedure 'Saca': assignment check caught mismatch between 'c' and 'tope'",
         "Pila.mod", 12, 5, Error, "In procedure 'Saca': assignment check caught mismatch between 'c' and 'tope'"},
        {"W.mod:4:5: warning: In procedure 'P': unused variable 'y' in procedure 'P'", "W.mod", 4, 5, Warning,
         "In procedure 'P': unused variable 'y' in procedure 'P'"},
        {"Y.mod:4:5: warning: In program module 'Y': syntax warning, 'END' missing ", "Y.mod", 4, 5, Warning,
         "In program module 'Y': syntax warning, 'END' missing "},
        {"Pila.def:2:11: note: declared here", "Pila.def", 2, 11, Note, "declared here"},
        {"M.mod:1:1: fatal error: no such file", "M.mod", 1, 1, Error, "no such file"},
        // A position without a severity word is a note, all of its text kept.
        {"M2MetaError.mod:1528:internalformat error detected", "M2MetaError.mod", 1528, 0, Note,
         "internalformat error detected"},
        {"/home/u/src/Pila.def:12: warning: x", "/home/u/src/Pila.def", 12, 0, Warning, "x"},
        {"Mal.mod:7", "Mal.mod", 7, 0, Note, ""},
        {"Mal.mod:7:", "Mal.mod", 7, 0, Note, ""},
        {"sub/A B.mod:3:2:", "sub/A B.mod", 3, 2, Note, ""},
        {"C:\\SRC\\HOLA.MOD:10:5: error", "C:\\SRC\\HOLA.MOD", 10, 5, Note, "error"},
        // Blanks and colons in the path: the first colon followed by a line
        // number decides, unless a later one starts LINE:COL: and a severity.
        {"/home/u/mis fuentes/M.mod:3:4: error: x", "/home/u/mis fuentes/M.mod", 3, 4, Error, "x"},
        {"a:b.mod:2:3: error: expected 'x:1:2'", "a:b.mod", 2, 3, Error, "expected 'x:1:2'"},
        {"/src/v:12:2/M.mod:3:4: error: x", "/src/v:12:2/M.mod", 3, 4, Error, "x"},
        {"/src/v:12:2/M.mod:3:4 x", "/src/v", 12, 2, Note, "/M.mod:3:4 x"},
        {"Mal.mod:4:99999999999: error", "Mal.mod", 4, 0, Note, "error"},
    };
    for (const auto &c : cases) {
        const auto diagnostic = parseDiagnostic(c.message);
        // An assertion that ends the test, since the lines below dereference the optional.
        ASSERT_TRUE(diagnostic.has_value()) << c.message;
        EXPECT_EQ(diagnostic->file, c.file) << c.message;
        EXPECT_EQ(diagnostic->line, c.line) << c.message;
        EXPECT_EQ(diagnostic->column, c.column) << c.message;
        EXPECT_EQ(diagnostic->severity, c.severity) << c.message;
        EXPECT_EQ(diagnostic->text, c.text) << c.message;
    }
    // A position needs a file name before it and a line number from 1 up that fits an int and ends
    // at a colon or at the end of the message: "Mal.mod:7" passes above, "Mal.mod:4x: error" fails
    // here. A line that is too large rejects the whole message, unlike a column that is too large,
    // and in "Mal.mod:99999999999:5: error" the 5 must not be taken for the line of a file named
    // "Mal.mod:99999999999".
    const char *noPosition[] = {
        "M2COMP: compilando Mal.mod",
        "Mal.mod: In procedure 'P':",
        "M2COMP: sin errores.",
        ":4:19: error",
        "Mal.mod:0:1: error",
        "Mal.mod:4x: error",
        "Mal.mod:99999999999: error",
        "Mal.mod:99999999999:5: error",
        "Mal.mod:0:1: error: x",
        "cc1gm2: internal compiler error: not implemented yet",
        "collect2: error: ld returned 1 exit status",
        "/usr/bin/ld: Main.o: in function `_M2_Main_init':",
        "  Saludo           /tmp/src/Saludo.mod",
        "",
    };
    for (const char *message : noPosition)
        EXPECT_FALSE(parseDiagnostic(message).has_value()) << message;
}

TEST(Diagnostic, RelativeFilesAreFoundInTheBuildFolder)
{
    struct Case { PathRules rules; std::string file, buildDir, path; };
    const auto win = PathRules::windows();
    const auto posix = PathRules::posix();
    // What counts as absolute depends on the rules: a leading slash for POSIX, a drive or a double
    // backslash for Windows. Such a path comes back unchanged; another is appended to the build
    // folder, which already ends in its separator.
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

TEST(Diagnostic, DisplayedColumnsBecomeCharacterIndexes)
{
    struct Case { std::string line; int column, index; };
    // Columns count from 1 and indexes from 0, and a UTF-8 character of several bytes counts once.
    // With the tab in front, the tab fills columns 1 to 8 and W stands at column 9 with index 1,
    // so column 25 gives 1 + (25 - 9) = 17. Column 0 gives index 0, and a column past the end
    // gives the length of the line, 3 for "abc".
    const Case cases[] = {
        {"  WriteString(\"x\" 1)", 19, 18},
        {"  WriteString(\"\xC3\xB1\" 1)", 19, 18},
        {"\xE2\x82\xAC\xE2\x82\xAC x", 4, 3},
        {"\tWriteString(\"x\" 1)", 25, 17},
        {"ab\tc", 9, 3},
        {"abc", 1, 0},
        {"abc", 0, 0},
        {"abc", 40, 3},
        {"", 5, 0},
    };
    // The last argument is the tab width that the expected indexes are worked out with.
    for (const auto &c : cases)
        EXPECT_EQ(characterIndexOfColumn(c.line, c.column, 8), c.index) << c.line << " " << c.column;
}

TEST(Diagnostic, AWholeCaptureGivesItsDiagnosticsWithTheirLines)
{
    using enum Severity;
    // F7 on a program with errors in two modules, as the gm2 adapter reports
    // it, with a continued message, an "In procedure" line of the kind other
    // gcc front ends write, CR LF breaks and a NUL that ends the text.
    const std::string capture = std::string("GENMAKE: dependencias de Main (Main.mod)\r\n"
                                            "  Pila             Pila.mod\r\n"
                                            "  + 32 de la biblioteca de gm2\r\n"
                                            "M2COMP: compilando Pila.mod\r\n"
                                            "Pila.mod: In procedure 'Saca':\r\n"
                                            "Pila.mod:12:5: error: In procedure 'Saca': assignment check caught mismatch\r\n"
                                            "  between 'c' and 'tope'\r\n"
                                            "\tsee the declaration\r\n"
                                            "Pila.def:3:11: note: declared here\r\n"
                                            "M2COMP: compilando Main.mod\n"
                                            "Main.mod:9:3: error: In program module 'Main': unknown symbol 'noexiste'\r"
                                            "Main.mod:10:9: warning: unused\n"
                                            "\n"
                                            "  indented after an empty line\n"
                                            "M2COMP: hay errores.\n")
                                + std::string("\0Oculto.mod:1:1: error: x\n", 26);
    // Read as the pane reads it too, a piece ending after each line feed, so
    // that continued messages and line numbers run on across the pieces.
    DiagnosticReader reader;
    for (std::size_t start = 0; start < capture.size();) {
        // Without a further line feed, find returns npos and min picks the last byte, so the final
        // piece would still end exactly at the end of the capture. The piece with Main.mod:9:3
        // holds two messages, because a lone CR separates them and pieces are cut at line feeds
        // only.
        const std::size_t end = std::min(capture.find('\n', start), capture.size() - 1) + 1;
        reader.add(std::string_view(capture).substr(start, end - start));
        start = end;
    }
    // One table checks both results, so a message split from its continuation by a piece boundary
    // must still come out whole.
    for (const Diagnostics &diagnostics : {parseDiagnostics(capture), reader.take()}) {
        // messageLine counts the lines of the capture from 0, with CR LF, a lone CR and a lone LF
        // each as one break. The first error stands after five lines and has 5; its two continued
        // lines take 6 and 7, so the note has 8.
        struct Expected { std::string file; int line, column; Severity severity; std::string text; int messageLine; };
        // "unused" stays as it is because the empty line after it ends the message, so the
        // indented line that follows is not joined. Nothing after the NUL appears.
        const Expected expected[] = {
            {"Pila.mod", 12, 5, Error,
             "In procedure 'Saca': assignment check caught mismatch\nbetween 'c' and 'tope'\nsee the declaration", 5},
            {"Pila.def", 3, 11, Note, "declared here", 8},
            {"Main.mod", 9, 3, Error, "In program module 'Main': unknown symbol 'noexiste'", 10},
            {"Main.mod", 10, 9, Warning, "unused", 11},
        };
        // The sizes must agree before the loop, which indexes expected by the positions in
        // diagnostics.
        ASSERT_EQ(diagnostics.size(), std::size(expected));
        for (std::size_t i = 0; i < diagnostics.size(); ++i) {
            EXPECT_EQ(diagnostics[i].file, expected[i].file) << i;
            EXPECT_EQ(diagnostics[i].line, expected[i].line) << i;
            EXPECT_EQ(diagnostics[i].column, expected[i].column) << i;
            EXPECT_EQ(diagnostics[i].severity, expected[i].severity) << i;
            EXPECT_EQ(diagnostics[i].text, expected[i].text) << i;
            EXPECT_EQ(diagnostics[i].messageLine, expected[i].messageLine) << i;
        }
    }
    EXPECT_TRUE(parseDiagnostics("").empty());
    // A continuation line with nothing before it is no diagnostic of its own.
    EXPECT_TRUE(parseDiagnostics("\t../sysdeps/nptl/libc_start_call_main.h:58\n").empty());
}

TEST(Diagnostic, ATextSharedByMessagesStaysAsEachWroteItWhenOneIsContinued)
{
    // Six messages begin with the same text. A continuation must lengthen only the message just
    // before it, even if equal texts share their storage, and the last one has no later message to
    // close it.
    const Diagnostics diagnostics = parseDiagnostics("A.mod:1:1: error: same\n"
                                                     "B.mod:2:2: error: same\n"
                                                     "  more for B\n"
                                                     "C.mod:3:3: error: same\n"
                                                     "D.mod:4:4: error: same\n"
                                                     "  more for D\n"
                                                     "  and more\n"
                                                     "A.mod:5:5: error: same\n"
                                                     "A.mod:6:6: error: same\n"
                                                     "\tmore for the last\n");
    const char *expected[] = {"same", "same\nmore for B", "same", "same\nmore for D\nand more", "same",
                              "same\nmore for the last"};
    ASSERT_EQ(diagnostics.size(), std::size(expected));
    for (std::size_t i = 0; i < diagnostics.size(); ++i)
        EXPECT_EQ(diagnostics[i].text, expected[i]) << i;
    // Three messages name A.mod, yet it is listed once.
    EXPECT_EQ(diagnostics.files(), (std::vector<std::string_view>{"A.mod", "B.mod", "C.mod", "D.mod"}));
}

TEST(Diagnostic, ALargeCaptureKeepsEveryDiagnosticItsFileAndItsText)
{
    // Enough messages, files, texts and continued bytes to fill several of
    // whatever blocks they are kept in, read in pieces as a build reads them.
    constexpr int messages = 100000;
    // 300 names for 100000 messages, so a name comes back long after its first use and must be
    // given its first index again.
    const auto fileOf = [](int i) { return "dir" + std::to_string(i % 300) + "/M.mod"; };
    // Multiples of 7 share the text "same"; the other texts come back after at least 5000
    // messages.
    const auto textOf = [](int i) { return i % 7 ? "unknown symbol 'x" + std::to_string(i % 5000) + "'" : std::string("same"); };
    const std::string longLine(5000, 'c');
    std::string capture;
    DiagnosticReader reader;
    for (int i = 0; i < messages; ++i) {
        capture += fileOf(i) + ":" + std::to_string(i + 1) + ":" + std::to_string(i % 80) + ": warning: " + textOf(i) + "\n";
        if (i % 1000 == 0)
            capture += "  " + longLine + "\n";
        // Pieces of uneven size: the first holds only message 0 with its continuation, the next
        // ones 9000 messages each. They all end after a line feed.
        if (i % 9000 == 0) {
            reader.add(capture);
            capture.clear();
        }
    }
    // Messages 99001 to 99999 are still waiting here and must be added before take.
    reader.add(capture);
    const Diagnostics diagnostics = reader.take();
    ASSERT_EQ(diagnostics.size(), std::size_t(messages));
    EXPECT_EQ(diagnostics.files().size(), 300u);
    int messageLine = 0;
    for (int i = 0; i < messages; ++i) {
        const Diagnostic d = diagnostics[std::size_t(i)];
        ASSERT_EQ(d.file, fileOf(i)) << i;
        // fileIndex must lead to the entry of files() that holds the message's own name.
        ASSERT_EQ(diagnostics.files()[diagnostics.fileIndex(std::size_t(i))], d.file) << i;
        // Message 7000 is a multiple of both 7 and 1000, so it is "same" with the long line
        // joined, while message 7 must still be "same" alone.
        ASSERT_EQ(d.text, i % 1000 ? textOf(i) : textOf(i) + "\n" + longLine) << i;
        ASSERT_EQ(d.line, i + 1);
        ASSERT_EQ(d.column, i % 80);
        ASSERT_EQ(d.severity, Severity::Warning);
        ASSERT_EQ(d.messageLine, messageLine);
        messageLine += i % 1000 ? 1 : 2;
    }
}
