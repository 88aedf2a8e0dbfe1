// The check command's launch, and which of its messages belong to the checked module.
#include "core/CheckCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace zelkated;

// No shell reads the launch: a name that a shell or an option parser would
// take apart reaches the command as one word of its own.
TEST(CheckCommand, LaunchesTheCheckInTheSourcesFolderWithTheLibrary)
{
    // The path rules are part of the row, so POSIX and Windows paths are both checked on whichever
    // system runs the test.
    struct Case {
        PathRules rules;
        ScriptInputs inputs;
        std::vector<std::string> argv;
        std::string directory;
    };
    // The source path is cut after its last separator: the folder, with that separator kept,
    // becomes the working directory, and the bare name the one argument. A name such as -x
    // $(rm).mod must come out unquoted and unescaped.
    const Case cases[] = {
        {PathRules::posix(),
         {"/home/ana/mis programas/-x $(rm).mod", "/opt/m2", "/opt/lib:/home/ana/lib 'a'", "", ""},
         {"/opt/m2/M2CHECK.exe", "-x $(rm).mod"},
         "/home/ana/mis programas/"},
        {PathRules::windows(),
         {R"(C:\M2\PROGS\HOLA & CIA.MOD)", R"(C:\M2)", R"(C:\M2\LIB)", "", ""},
         {R"(C:\M2\M2CHECK.exe)", "HOLA & CIA.MOD"},
         R"(C:\M2\PROGS\)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inputs.sourcePath);
        const ProcessLaunch launch = checkLaunch(c.inputs, c.rules);
        EXPECT_EQ(launch.argv, c.argv);
        EXPECT_EQ(launch.workingDirectory, c.directory);
        // The whole list is compared, so a variable besides M2LIB would fail too. The library path
        // goes in as given, with its blank, quotes and colon.
        const std::vector<std::pair<std::string, std::string>> environment{{"M2LIB", c.inputs.libraryDir}};
        EXPECT_EQ(launch.environment, environment);
    }
}

TEST(CheckCommand, KeepsOnlyTheMessagesOnTheCheckedSource)
{
    const std::string output = "Hola.mod:5:8: error: In program module 'Hola': unknown symbol 'y'\n"
                               "Pila.def:2:3: error: unknown symbol 'INTEGR'\n"
                               "/src/Hola.mod:6:1: warning: index '7' out of range\n"
                               "  continued on the next line\n"
                               "/otra/Hola.mod:1:1: error: another folder's Hola\n"
                               "cc1gm2: error: procedure is undeclared (N)\n";
    // A bare Hola.mod counts as the checked /src/Hola.mod, while /otra/Hola.mod, with the same
    // last part, does not: comparing bare names would not be enough.
    const Diagnostics own = checkDiagnostics(output, "/src/Hola.mod", PathRules::posix());
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].line, 5);
    EXPECT_EQ(own[0].column, 8);
    EXPECT_EQ(own[0].severity, Severity::Error);
    EXPECT_EQ(own[0].text, "In program module 'Hola': unknown symbol 'y'");
    EXPECT_EQ(own[1].line, 6);
    EXPECT_EQ(own[1].severity, Severity::Warning);
    // The continued line belongs to the warning before it; its indentation goes and a line feed
    // joins it.
    EXPECT_EQ(own[1].text, "index '7' out of range\ncontinued on the next line");

    EXPECT_TRUE(checkDiagnostics("", "/src/Hola.mod", PathRules::posix()).empty());
}
