// The batch run script under the real command interpreter: a module name cmd would split or take for its own, and the error output and status it keeps.
#ifdef _WIN32
#include "core/BuildCommands.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zelkated;
namespace fs = std::filesystem;

// Each module's own program leaves a mark; a "calc" that a bare, split or
// "@"-prefixed name would start instead leaves the canary.
TEST(BatchRunScript, AModuleNameThatCmdWouldSplitRunsItsOwnProgramOnly)
{
    const fs::path saved = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / "zelkated-batch-run";
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeFileBytes((dir / "calc.bat").string(), "@echo off\r\necho ran> CANARY\r\n");
    // Without a console to read from, the script's "pause" must not wait.
    const ScriptRunner runner([](const BuildScript &script) {
        ScriptCommand command = scriptCommand(script, PathRules::Kind::Windows, platformLookup());
        command.input = platform::StandardInput::Null;
        return command;
    });
    for (const std::string module : {"calc x", "calc;x", "calc,x", "calc=x", "@calc"}) {
        SCOPED_TRACE(module);
        writeFileBytes((dir / (module + ".bat")).string(), "@echo off\r\necho ran> PROPIO\r\n");
        const ScriptInputs inputs{(dir / (module + ".MOD")).string(), "", "", "", (dir / "ZelkatEd.exe").string()};
        EXPECT_TRUE(RunModule(inputs, runner));
        EXPECT_TRUE(fs::exists(dir / "PROPIO"));
        EXPECT_FALSE(fs::exists(dir / "CANARY"));
        fs::remove(dir / "PROPIO");
        fs::remove(dir / "CANARY");
    }
    fs::current_path(saved);
    fs::remove_all(dir);
}

// The program's error output goes to its file as written, and its exit
// status beside it; both where the capture goes.
TEST(BatchRunScript, TheErrorOutputAndTheExitStatusAreKeptBesideTheCapture)
{
    const fs::path saved = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / "zelkated-batch-errors";
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    writeFileBytes((dir / "src" / "FALLA.bat").string(),
                   "@echo off\r\necho uno\r\necho algo malo 1>&2\r\nexit /b 3\r\n");
    const ScriptRunner runner([](const BuildScript &script) {
        ScriptCommand command = scriptCommand(script, PathRules::Kind::Windows, platformLookup());
        command.input = platform::StandardInput::Null;
        return command;
    });
    const ScriptInputs inputs{(dir / "src" / "FALLA.MOD").string(), "", "", "", (dir / "ZelkatEd.exe").string()};
    EXPECT_TRUE(RunModule(inputs, runner));
    EXPECT_EQ(readFileBytes(runErrorsPath(inputs.buildFolder, PathRules::windows())), "algo malo \r\n");
    EXPECT_EQ(readFileBytes(runStatusPath(inputs.buildFolder, PathRules::windows())), "3\r\n");
    fs::current_path(saved);
    fs::remove_all(dir);
}
#endif
