// The compile, link and run scripts, byte for byte, in the batch and shell dialects.
#include "core/BuildScript.h"

#include <gtest/gtest.h>

using namespace zelkated;

namespace {

using MakeScript = BuildScript (*)(const ScriptInputs &, PathRules);

// The dialect follows the rules handed to each call, not the host system, so both dialects are
// checked wherever these tests run.
const auto win = PathRules::windows();
const auto posix = PathRules::posix();

const std::string winExe = R"(C:\ZELKAT\ZELKATED.EXE)";
const std::string posixExe = "/opt/zelkated/ZelkatEd";

// The values are positional: source, compiler folder, library folder, run parameters, executable
// path. All but the source are fixed because the expected lines below spell them out, so a change
// here must be repeated there.
ScriptInputs winInputs(std::string source)
{
    return {std::move(source), R"(C:\M2)", R"(C:\M2\LIB)", "uno dos", winExe};
}

ScriptInputs posixInputs(std::string source)
{
    return {std::move(source), "/opt/m2", "/opt/m2/lib", "uno dos", posixExe};
}

// The run script's program line for the program's child line: its error
// output kept beside the executables' captures, as they stand in the inputs above.
std::string batchRun(const std::string &child)
{
    // Standard output is not redirected and stays in the window. The error output goes to the file
    // alone, which is why the batch script shows that file with "type" once the program has ended.
    return child + R"( 2> "C:\ZELKAT\errores.tmp")";
}

// Only the error output may enter the pipe. The outer 3>&1 keeps the real output as descriptor 3;
// then 2>&1 sends errors into the pipe and >&3 sends normal output past it. Swapping those two
// would send the errors to descriptor 3 as well, and tee would get nothing. Descriptor 3 is closed
// for the child, and tee both writes the file and repeats the errors on standard error.
std::string shellRun(const std::string &child)
{
    // The status is written inside the left side of the pipe, straight after the child: after the
    // pipe, $? would be the status of tee.
    return "{ { " + child + " 2>&1 >&3 3>&-; echo $? > '/opt/zelkated/estado.tmp'; } | tee '/opt/zelkated/errores.tmp' >&2; } 3>&1";
}

} // namespace

// Compares whole scripts, so a missing, extra or reordered line fails here. The later table checks
// single lines and relies on this one for their order.
TEST(BuildScript, EachKindInEachDialect)
{
    struct Case {
        const char *name;
        // A pointer with two parameters selects the two-argument form of runScript; default
        // arguments are not part of a function's type, so the three-argument calls further down
        // cannot stand in for it.
        MakeScript make;
        PathRules rules;
        ScriptInputs inputs;
        std::vector<std::string> lines;
        std::string directory;
        bool needsWindow;
    };
    // Both compile tools append with >>, so the second keeps what the first wrote, while the link
    // starts its capture afresh with >. Compile and link start in the executable's folder and need
    // "cd /d" to reach a source on another drive; a run already starts in the source folder, so a
    // plain "cd" is enough. In the batch run the status line comes before "type", which could
    // change ERRORLEVEL, and its redirection comes first because in "Echo 3>file" cmd would take
    // the 3 for a handle number.
    const Case cases[] = {
        {"batch compile", compileScript, win, winInputs(R"(C:\SRC\HOLA.MOD)"),
         {"@Echo off",
          "Break Off",
          R"(SET M2LIB=C:\M2\LIB)",
          R"(cd /d "C:\SRC\")",
          R"("C:\M2\GENMAKE.EXE" "HOLA" >> "C:\ZELKAT\comp.tmp")",
          R"("C:\M2\M2COMP.exe" "HOLA" /m >> "C:\ZELKAT\comp.tmp")"},
         R"(C:\ZELKAT\)", false},
        {"batch link", linkScript, win, winInputs(R"(C:\SRC\HOLA.MOD)"),
         {"@Echo off",
          "Break Off",
          "cls",
          R"(SET M2LIB=C:\M2\LIB)",
          R"(cd /d "C:\SRC\")",
          R"("C:\M2\M2LINK.exe" "HOLA" /k > "C:\ZELKAT\comp.tmp")"},
         R"(C:\ZELKAT\)", false},
        {"batch run", runScript, win, winInputs(R"(C:\SRC\HOLA.MOD)"),
         {"@Echo off", "Break Off", R"(cd C:\SRC\)", "cls", R"("%COMSPEC%" /s /c ^"HOLA  uno dos^" 2> "C:\ZELKAT\errores.tmp")",
          R"(>"C:\ZELKAT\estado.tmp" Echo %ERRORLEVEL%)", R"(type "C:\ZELKAT\errores.tmp")", "Echo.", "Echo.", "Echo.",
          "pause"},
         R"(C:\SRC\)", true},
        {"shell compile", compileScript, posix, posixInputs("/home/ana/src/hola.mod"),
         {"M2LIB='/opt/m2/lib'; export M2LIB",
          "cd '/home/ana/src/'",
          "'/opt/m2/GENMAKE.EXE' 'hola' >> '/opt/zelkated/comp.tmp'",
          "'/opt/m2/M2COMP.exe' 'hola' /m >> '/opt/zelkated/comp.tmp'"},
         "/opt/zelkated/", false},
        {"shell link", linkScript, posix, posixInputs("/home/ana/src/hola.mod"),
         {"M2LIB='/opt/m2/lib'; export M2LIB",
          "cd '/home/ana/src/'",
          "'/opt/m2/M2LINK.exe' 'hola' /k > '/opt/zelkated/comp.tmp'"},
         "/opt/zelkated/", false},
        {"shell run", runScript, posix, posixInputs("/home/ana/src/hola.mod"),
         {"cd '/home/ana/src/'",
          "clear",
          R"({ { /bin/sh -c ''\''./hola'\''  uno dos' 2>&1 >&3 3>&-; echo $? > '/opt/zelkated/estado.tmp'; } | tee '/opt/zelkated/errores.tmp' >&2; } 3>&1)",
          "echo; echo; echo",
          "printf '%s' 'Pulse Intro para continuar . . . '; read dummy"},
         "/home/ana/src/", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const BuildScript script = c.make(c.inputs, c.rules);
        EXPECT_EQ(script.lines, c.lines);
        EXPECT_EQ(script.directory, c.directory);
        // The two places agree for ordinary folders only; at a drive root they differ, as
        // PlacesOfADriveRootFollowTheTable shows.
        EXPECT_EQ(script.currentDirectory, c.directory);
        EXPECT_EQ(script.needsWindow, c.needsWindow);
        EXPECT_EQ(script.fileName, c.rules.kind == PathRules::Kind::Windows ? "temp.bat" : "temp.sh");
        EXPECT_EQ(script.path(), c.directory + script.fileName);
    }
}

// The last line carries its break too. The whole text is compared, so a lone \n in a batch script
// or a \r in a shell script would fail.
TEST(BuildScript, TextEndsEveryLineWithTheDialectsBreak)
{
    EXPECT_EQ(linkScript(winInputs(R"(C:\SRC\HOLA.MOD)"), win).text(),
              "@Echo off\r\nBreak Off\r\ncls\r\nSET M2LIB=C:\\M2\\LIB\r\ncd /d \"C:\\SRC\\\"\r\n"
              "\"C:\\M2\\M2LINK.exe\" \"HOLA\" /k > \"C:\\ZELKAT\\comp.tmp\"\r\n");
    EXPECT_EQ(linkScript(posixInputs("/src/hola.mod"), posix).text(),
              "M2LIB='/opt/m2/lib'; export M2LIB\ncd '/src/'\n"
              "'/opt/m2/M2LINK.exe' 'hola' /k > '/opt/zelkated/comp.tmp'\n");
    // Bytes above 0x7F go out as they are held, with no conversion.
    const std::string accented = "C:\\CANCI\xd3N\\A\xd1O.MOD";
    // The name is quoted because a byte above 0x7F does not count as a plain letter. Take care
    // when changing the literals: a hexadecimal escape swallows every hex digit after it, so \xd1
    // may be followed directly by O but not by a digit or a letter from A to F.
    EXPECT_NE(runScript(winInputs(accented), win).text().find("^\"^\"A\xd1O^\"  uno dos^\" 2> "), std::string::npos);
}

// Each row varies one input and checks the one line it affects. Batch names pass through two
// interpreters: for A&B the script holds ^"^"A^&B^"  uno dos^". The outer cmd removes the carets,
// leaving ""A&B"  uno dos"; with /s the child drops the first and last quote and runs "A&B"  uno
// dos. As the outer quotes are escaped too, a stray quote in the parameters cannot swallow the
// redirection that follows.
TEST(BuildScript, EdgeCasesAndSafeForms)
{
    struct Case {
        const char *name;
        MakeScript make;
        PathRules rules;
        ScriptInputs inputs;
        // Counted from zero, and dependent on the script: the library line is 2 in a batch compile
        // but 3 in a batch link, where "cls" comes first. The program line of a run is 4 in batch
        // and 2 in shell. A line added to a script shifts these rows.
        std::size_t line;
        std::string expected;
    };
    // Rows that vary more than the source use this; the executable may be left out, and then the
    // captures stay in C:\ZELKAT\.
    auto winWith = [](std::string source, std::string compiler, std::string library, std::string params,
                      std::string exe = winExe) {
        return ScriptInputs{std::move(source), std::move(compiler), std::move(library), std::move(params),
                            std::move(exe)};
    };
    auto posixWith = [](std::string source, std::string compiler, std::string library, std::string params,
                        std::string exe = posixExe) {
        return ScriptInputs{std::move(source), std::move(compiler), std::move(library), std::move(params),
                            std::move(exe)};
    };
    // Whether the library needs quotes is decided after double quotes are dropped: C:\"L" becomes
    // C:\L and stays bare, while a value with & puts the whole assignment in quotes, which SET
    // does not store. Shell run lines are quoted twice, once for each shell: it's becomes
    // './it'\''s' for the child, and each of those quotes is then written as '\'' for the script.
    // In parameters each line break character becomes one blank, so \r\n leaves two.
    const Case cases[] = {
        // Batch, as the tables say.
        {"empty parameters", runScript, win, winWith(R"(C:\SRC\HOLA.MOD)", R"(C:\M2)", "L", ""), 4, batchRun(R"("%COMSPEC%" /s /c ^"HOLA  ^")")},
        {"drive root, compile", compileScript, win, winInputs(R"(C:\HOLA.MOD)"), 3, R"(cd /d "C:\")"},
        {"drive root, run", runScript, win, winInputs(R"(C:\HOLA.MOD)"), 2, R"(cd C:\\)"},
        {"blanks quoted for compile", compileScript, win, winInputs(R"(C:\MIS FUENTES\HOLA.MOD)"), 3,
         R"(cd /d "C:\MIS FUENTES\")"},
        {"blanks bare for run", runScript, win, winInputs(R"(C:\MIS FUENTES\HOLA.MOD)"), 2, R"(cd C:\MIS FUENTES\)"},
        {"empty compiler directory", compileScript, win, winWith(R"(C:\SRC\HOLA.MOD)", "", "L", ""), 4,
         R"("\GENMAKE.EXE" "HOLA" >> "C:\ZELKAT\comp.tmp")"},
        {"library bare", linkScript, win, winWith(R"(C:\SRC\HOLA.MOD)", R"(C:\M2)", R"(C:\PROGRA~1\M2 LIB)", ""), 3,
         R"(SET M2LIB=C:\PROGRA~1\M2 LIB)"},
        {"empty module name", runScript, win, winInputs(R"(C:\SRC\.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"  uno dos^")")},
        // Batch: "%" doubled in every piece, metacharacters quoted where a piece stands bare.
        {"% in folder, compile", compileScript, win, winInputs(R"(C:\100%\HOLA.MOD)"), 3, R"(cd /d "C:\100%%\")"},
        {"% in folder, run", runScript, win, winInputs(R"(C:\100%\HOLA.MOD)"), 2, R"(cd C:\100%%\)"},
        {"% in file name", runScript, win, winInputs(R"(C:\SRC\50%OFF.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"^"50%%OFF^"  uno dos^")")},
        {"% in library", compileScript, win, winWith(R"(C:\SRC\HOLA.MOD)", R"(C:\M2)", R"(C:\%TEMP%)", ""), 2,
         R"(SET M2LIB=C:\%%TEMP%%)"},
        {"% in compiler and executable folders", linkScript, win,
         winWith(R"(C:\SRC\HOLA.MOD)", R"(C:\M2%A)", "L", "", R"(C:\Z%B\Z.EXE)"), 5,
         R"("C:\M2%%A\M2LINK.exe" "HOLA" /k > "C:\Z%%B\comp.tmp")"},
        {"% in parameters stays raw", runScript, win, winWith(R"(C:\SRC\HOLA.MOD)", "", "", "%PATH% a&b"), 4,
         batchRun(R"("%COMSPEC%" /s /c ^"HOLA  %PATH% a^&b^")")},
        {"& in folder, compile", compileScript, win, winInputs(R"(C:\A&B\HOLA.MOD)"), 3, R"(cd /d "C:\A&B\")"},
        {"& in folder, run", runScript, win, winInputs(R"(C:\A&B\HOLA.MOD)"), 2, R"(cd "C:\A&B\")"},
        {"& in file name, run", runScript, win, winInputs(R"(C:\SRC\A&B.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"^"A^&B^"  uno dos^")")},
        {"& in file name, compile", compileScript, win, winInputs(R"(C:\SRC\A&B.MOD)"), 5,
         R"("C:\M2\M2COMP.exe" "A&B" /m >> "C:\ZELKAT\comp.tmp")"},
        {"& in library", linkScript, win, winWith(R"(C:\SRC\HOLA.MOD)", "", R"(C:\A&B)", ""), 3,
         R"(SET "M2LIB=C:\A&B")"},
        {"% and ^ in library", compileScript, win, winWith(R"(C:\SRC\HOLA.MOD)", "", R"(C:\5%^X)", ""), 2,
         R"(SET "M2LIB=C:\5%%^X")"},
        {"parentheses in folder, run", runScript, win, winInputs(R"(C:\Program Files (x86)\SRC\HOLA.MOD)"), 2,
         R"(cd "C:\Program Files (x86)\SRC\")"},
        {"$(...) in folder, run", runScript, win, winInputs(R"(C:\$(DEL X)\HOLA.MOD)"), 2, R"(cd "C:\$(DEL X)\")"},
        {"| in file name, run", runScript, win, winInputs(R"(C:\SRC\A|B.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"^"A^|B^"  uno dos^")")},
        // Batch: a module name that starts the run line is quoted unless it is only letters, digits, "_", "." and "-".
        {"plain module name bare", runScript, win, winInputs(R"(C:\SRC\Mi_Mod-2.v1.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"Mi_Mod-2.v1  uno dos^")")},
        {"; in module name", runScript, win, winInputs(R"(C:\SRC\;calc.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"^";calc^"  uno dos^")")},
        {", in module name", runScript, win, winInputs(R"(C:\SRC\,calc.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"^",calc^"  uno dos^")")},
        {"= in module name", runScript, win, winInputs(R"(C:\SRC\=calc.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"^"=calc^"  uno dos^")")},
        {"@ in module name", runScript, win, winInputs(R"(C:\SRC\@calc.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"^"@calc^"  uno dos^")")},
        {"blank in module name", runScript, win, winInputs(R"(C:\SRC\calc x.MOD)"), 4, batchRun(R"("%COMSPEC%" /s /c ^"^"calc x^"  uno dos^")")},
        // Batch: no double quote survives in a quoted piece or the library value, so none ends its quotes early.
        {"quote and & in compiler folder", compileScript, win,
         winWith(R"(C:\SRC\HOLA.MOD)", R"(C:\x" & calc & ")", "L", ""), 4,
         R"("C:\x & calc & \GENMAKE.EXE" "HOLA" >> "C:\ZELKAT\comp.tmp")"},
        {"quote and & in library", compileScript, win, winWith(R"(C:\SRC\HOLA.MOD)", "", R"(C:\L" & calc & ")", ""),
         2, R"(SET "M2LIB=C:\L & calc & ")"},
        {"quote alone in library", linkScript, win, winWith(R"(C:\SRC\HOLA.MOD)", "", R"(C:\"L")", ""), 3,
         R"(SET M2LIB=C:\L)"},
        {"' and ; are plain to cmd", runScript, win, winInputs(R"(C:\O'B;C\HOLA.MOD)"), 2, R"(cd C:\O'B;C\)"},
        // Shell: every value single-quoted, parameters raw.
        {"shell empty parameters", runScript, posix, posixWith("/src/hola.mod", "", "", ""), 2, shellRun(R"(/bin/sh -c ''\''./hola'\''  ')")},
        {"shell root, compile", compileScript, posix, posixInputs("/hola.mod"), 1, "cd '/'"},
        {"shell root, run", runScript, posix, posixInputs("/hola.mod"), 0, "cd '//'"},
        {"shell blanks", runScript, posix, posixInputs("/home/ana/mis fuentes/hola.mod"), 0,
         "cd '/home/ana/mis fuentes/'"},
        {"shell empty compiler directory", compileScript, posix, posixWith("/src/hola.mod", "", "/l", ""), 2,
         "'/GENMAKE.EXE' 'hola' >> '/opt/zelkated/comp.tmp'"},
        {"shell ' in folder", compileScript, posix, posixInputs("/home/o'brien/hola.mod"), 1,
         R"(cd '/home/o'\''brien/')"},
        {"shell ' in file name", linkScript, posix, posixInputs("/src/it's.mod"), 2,
         R"('/opt/m2/M2LINK.exe' 'it'\''s' /k > '/opt/zelkated/comp.tmp')"},
        {"shell ' in file name, run", runScript, posix, posixInputs("/src/it's.mod"), 2,
         shellRun(R"(/bin/sh -c ''\''./it'\''\'\'''\''s'\''  uno dos')")},
        {"shell metacharacters in folder", runScript, posix, posixInputs("/tmp/$(rm x);a|b&c%d`e`/hola.mod"), 0,
         "cd '/tmp/$(rm x);a|b&c%d`e`/'"},
        {"shell metacharacters in library", compileScript, posix,
         posixWith("/src/hola.mod", "/opt/m2", "/l/$(id)'x;y", ""), 0, R"(M2LIB='/l/$(id)'\''x;y'; export M2LIB)"},
        {"shell metacharacters in compiler and executable folders", compileScript, posix,
         posixWith("/src/hola.mod", "/m2 & co", "/l", "", "/z|z/ZelkatEd"), 3,
         "'/m2 & co/M2COMP.exe' 'hola' /m >> '/z|z/comp.tmp'"},
        {"shell parameters raw", runScript, posix, posixWith("/src/hola.mod", "", "", "\"$HOME\" a;b"), 2,
         shellRun(R"(/bin/sh -c ''\''./hola'\''  "$HOME" a;b')")},
        // The run line goes whole to a child interpreter: quotes, parentheses and a final "\" or "^"
        // stay inside it, and a line break, which the box cannot hold, is a blank.
        {"shell parameters that are no command", runScript, posix,
         posixWith("/src/hola.mod", "", "", R"(O'Brien "abc (x) C:\dir\)"), 2,
         shellRun(R"(/bin/sh -c ''\''./hola'\''  O'\''Brien "abc (x) C:\dir\')")},
        {"shell line break in parameters", runScript, posix, posixWith("/src/hola.mod", "", "", "p1\ntouch x\r\n"),
         2, shellRun(R"(/bin/sh -c ''\''./hola'\''  p1 touch x  ')")},
        // The run's error and status files, beside the captures, quoted as they are.
        {"shell metacharacters in executable folder, run", runScript, posix,
         posixWith("/src/hola.mod", "", "", "", "/z|z'q/ZelkatEd"), 2,
         R"({ { /bin/sh -c ''\''./hola'\''  ' 2>&1 >&3 3>&-; echo $? > '/z|z'\''q/estado.tmp'; } | tee '/z|z'\''q/errores.tmp' >&2; } 3>&1)"},
        {"% and & in executable folder, run status", runScript, win,
         winWith(R"(C:\SRC\HOLA.MOD)", "", "", "", R"(C:\Z%B&C\Z.EXE)"), 5, R"(>"C:\Z%%B&C\estado.tmp" Echo %ERRORLEVEL%)"},
        {"% and & in executable folder, run errors", runScript, win,
         winWith(R"(C:\SRC\HOLA.MOD)", "", "", "", R"(C:\Z%B&C\Z.EXE)"), 6, R"(type "C:\Z%%B&C\errores.tmp")"},
        {"batch parameters that are no command", runScript, win,
         winWith(R"(C:\SRC\HOLA.MOD)", "", "", R"("abc (x) C:\dir\ ^)"), 4,
         batchRun(R"("%COMSPEC%" /s /c ^"HOLA  ^"abc ^(x^) C:\dir\ ^^^")")},
        {"batch line break in parameters", runScript, win, winWith(R"(C:\SRC\HOLA.MOD)", "", "", "p1\r\ncalc"), 4,
         batchRun(R"("%COMSPEC%" /s /c ^"HOLA  p1  calc^")")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const BuildScript script = c.make(c.inputs, c.rules);
        // An assertion rather than an expectation, because the next line indexes the vector: a
        // script that is too short ends the test here instead of reading past its end.
        ASSERT_LT(c.line, script.lines.size());
        EXPECT_EQ(script.lines[c.line], c.expected);
    }
}

TEST(BuildScript, PlacesOfADriveRootFollowTheTable)
{
    // Written beside the source, but entered as "without separator, then one".
    const BuildScript run = runScript(winInputs(R"(C:\HOLA.MOD)"), win);
    EXPECT_EQ(run.directory, R"(C:\)");
    EXPECT_EQ(run.currentDirectory, R"(C:\\)");
    // The source lies on D: to show that a compile script's place depends on the executable alone.
    const BuildScript compile = compileScript(winInputs(R"(D:\SRC\HOLA.MOD)"), win);
    EXPECT_EQ(compile.directory, R"(C:\ZELKAT\)");
    EXPECT_EQ(compile.currentDirectory, R"(C:\ZELKAT\)");
    const BuildScript posixRun = runScript(posixInputs("/hola.mod"), posix);
    EXPECT_EQ(posixRun.directory, "/");
    EXPECT_EQ(posixRun.currentDirectory, "//");
}

// With false as third argument, a message takes the place of the program line, at the same index:
// 4 in batch, 2 in shell.
TEST(BuildScript, ARunOfAProgramNeverLinkedSaysHowToBuildItAndPauses)
{
    const auto batch = runScript(winInputs(R"(C:\A&B\X&Y.MOD)"), win, false).lines;
    // The name stands bare after Echo, so & needs a caret; without it cmd would run Y as a second
    // command.
    EXPECT_EQ(batch[4], "Echo No existe el programa X^&Y: compile con F7 y enlace con F8 antes de ejecutarlo.");
    // The pause must stay last, or the window could close before the message is read.
    EXPECT_EQ(batch.back(), "pause");
    const auto shell = runScript(posixInputs("/src/it's.mod"), posix, false).lines;
    // The message is an argument of printf, not its format, so a % or a backslash in a module name
    // is printed as it stands.
    EXPECT_EQ(shell[2], R"(printf '%s\n' 'No existe el programa it'\''s: compile con F7 y enlace con F8 antes de ejecutarlo.')");
    // Compared with the normal run's last line, so both kinds of run must end in the same prompt.
    EXPECT_EQ(shell.back(), runScript(posixInputs("/src/it's.mod"), posix).lines.back());
    // Nor is an exit status written, for the editor to report.
    EXPECT_EQ(runScript(winInputs(R"(C:\SRC\X.MOD)"), win, false).text().find("estado.tmp"), std::string::npos);
    EXPECT_EQ(runScript(posixInputs("/src/x.mod"), posix, false).text().find("estado.tmp"), std::string::npos);
}
