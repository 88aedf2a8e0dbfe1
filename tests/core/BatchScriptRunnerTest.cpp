// Windows: the compile, link and run scripts run for real through cmd, with a fake toolchain built for the purpose.
#include "core/BuildCommands.h"
#include "core/ExecutableDir.h"
#include "core/LibraryPath.h"

#include "core/BuildSandbox.h"
#include "support/FileBytes.h"
#include "support/NeverEnding.h"
#include "support/SavedVariables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>

using namespace zelkated;
using namespace zelkated::test;
namespace fs = std::filesystem;

// A temporary tree: exe/ (our executable's folder, where comp.tmp lands),
// tools/ (the fake toolchain), the library and the source folder; every
// program called logs to calls.log.
class BatchScriptRunner : public BuildSandbox {
protected:
    void SetUp() override
    {
        BuildSandbox::SetUp();
        if (HasFatalFailure())
            return;
        fs::create_directories(m_root / "exe");
        fs::create_directories(m_root / "tools");
        m_log = m_root / "calls.log";
        platform::setEnvironmentVariable("ZELKATED_FAKE_TOOL_LOG", m_log.string());
        for (const char *tool : {"GENMAKE.EXE", "M2COMP.exe", "M2LINK.exe"})
            fs::copy_file(fakeProgram(), m_root / "tools" / tool);
        useSource(m_root / "src", "HOLA.mod", m_root / "lib");
    }

    static fs::path fakeProgram() { return fileBesideExecutable("fake_toolchain_program.exe"); }

    // Places a source, and the program a link would have built from it, in
    // that folder.
    void useSource(const fs::path &folder, const std::string &file, const fs::path &library)
    {
        m_src = folder;
        fs::create_directories(m_src);
        fs::create_directories(library);
        writeFileBytes((m_src / file).string(), "MODULE x; END x.\n");
        m_module = file.substr(0, file.rfind('.'));
        fs::copy_file(fakeProgram(), m_src / (m_module + ".exe"));
        m_inputs = {(m_src / file).string(), (m_root / "tools").string(), library.string(), "uno \"dos tres\"",
                    (m_root / "exe" / "ZelkatEd.exe").string()};
    }

    std::string entry(const std::string &tool, const std::string &args, const std::string &library) const
    {
        return "tool=" + tool + "\nargs=" + args + "\ncwd=" + m_src.string() + "\nM2LIB=" + library + "\n";
    }

    // What compile, link and run log for the current source; the run sees
    // the library the process holds.
    std::string buildEntries() const
    {
        const std::string processLibrary = platform::environmentVariable("M2LIB").value_or("(unset)");
        return entry("GENMAKE.EXE", "1:" + m_module, m_inputs.libraryDir)
             + entry("M2COMP.exe", "2:" + m_module + " /m", m_inputs.libraryDir)
             + entry("M2LINK.exe", "2:" + m_module + " /k", m_inputs.libraryDir)
             + entry(m_module, "2:uno dos tres", processLibrary);
    }

    fs::path capture() const { return m_root / "exe" / "comp.tmp"; }

    SavedVariables m_variables{"ZELKATED_FAKE_TOOL_LOG", "ZELKATED_FAKE_TOOL_FOREVER", "M2LIB", "COMSPEC", "PATH"};
    fs::path m_log, m_src;
    std::string m_module;
    ScriptInputs m_inputs;
};

TEST_F(BatchScriptRunner, CompileAppendsToTheCaptureLinkReplacesItRunWaitsInTheSourceFolder)
{
    writeFileBytes(capture().string(), "antes\r\n");
    // The library the process holds reaches the program that a run starts.
    const fs::path inherited = m_root / "biblioteca heredada";
    fs::create_directories(inherited);
    SetLibraryPath(inherited.string());

    EXPECT_TRUE(CompileModule(m_inputs));
    EXPECT_EQ(readFileBytes(capture().string()), "antes\r\nGENMAKE.EXE HOLA\r\nM2COMP.exe HOLA /m\r\n");
    EXPECT_EQ(fs::current_path(), m_root / "exe");
    EXPECT_FALSE(fs::exists(m_root / "exe" / "temp.bat"));

    EXPECT_TRUE(LinkModule(m_inputs));
    EXPECT_EQ(readFileBytes(capture().string()), "M2LINK.exe HOLA /k\r\n");
    EXPECT_FALSE(fs::exists(m_root / "exe" / "temp.bat"));

    // The run's pause reads the test's standard input, which holds no key:
    // the script goes on at its end. (Wine's cmd does not know "Break Off":
    // it says so on standard error and carries on, as Windows does silently.)
    EXPECT_TRUE(RunModule(m_inputs));
    EXPECT_EQ(fs::current_path(), m_src);
    EXPECT_FALSE(fs::exists(m_src / "temp.bat"));

    EXPECT_EQ(readFileBytes(m_log.string()), buildEntries());
}

// "%" would expand a variable and & ^ ( ) would start or group commands if a
// name reached cmd bare; each "md canary" that ran would leave a folder behind.
TEST_F(BatchScriptRunner, PercentAndMetacharactersInNamesRunNothing)
{
    struct Case { const char *folder, *file, *library; };
    const Case cases[] = {
        {"100%PATH% y %CD%", "50%OFF.mod", "lib %TEMP%"},
        {"src & md canary ^& (md canary) 100%", "M&md canary.mod", "lib & md canary ^ (x)"},
        {"(md canary)", "(md canary).mod", "lib)&md canary"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        fs::remove(m_log);
        useSource(m_root / c.folder, c.file, m_root / c.library);

        EXPECT_TRUE(CompileModule(m_inputs));
        EXPECT_TRUE(LinkModule(m_inputs));
        EXPECT_TRUE(RunModule(m_inputs));

        EXPECT_EQ(readFileBytes(m_log.string()), buildEntries());
        for (const auto &entry : fs::recursive_directory_iterator(m_root))
            EXPECT_NE(entry.path().filename(), "canary") << entry.path();
    }
}

// With a bare "cd", a source on another drive than the executable would be
// compiled in the executable's folder.
TEST_F(BatchScriptRunner, CompileAndLinkChangeDrive)
{
    const fs::path otherDrive = makeUniqueDirectory(fs::path(fileBesideExecutable("")), "zelkated-drive-");
    if (otherDrive.root_name() == m_root.root_name()) {
        fs::remove_all(otherDrive);
        GTEST_SKIP() << "the temporary folder and the tests lie on one drive";
    }
    useSource(otherDrive / "src", "HOLA.mod", m_root / "lib");

    EXPECT_TRUE(CompileModule(m_inputs));
    EXPECT_TRUE(LinkModule(m_inputs));
    EXPECT_TRUE(RunModule(m_inputs));
    std::error_code ignored;
    fs::current_path(m_root, ignored);
    const std::string log = readFileBytes(m_log.string());
    fs::remove_all(otherDrive, ignored);

    EXPECT_EQ(log, buildEntries());
}

// COMSPEC names the interpreter; without it, CMD.EXE is looked for along PATH
// without regard to case. A script whose interpreter cannot start is deleted
// all the same and the operation says false.
TEST_F(BatchScriptRunner, TheInterpreterComesFromComspecElsePath)
{
    const auto comspec = platform::environmentVariable("COMSPEC");
    ASSERT_TRUE(comspec && !comspec->empty());
    const std::string interpreterDir = fs::path(*comspec).parent_path().string();
    const fs::path blankDir = m_root / "Program Files (x86) & co";
    fs::create_directories(blankDir);
    fs::copy_file(*comspec, blankDir / "cmd.exe");

    struct Case {
        const char *name;
        std::optional<std::string> comspec, path;
        bool starts;
    };
    const Case cases[] = {
        {"COMSPEC, no PATH", *comspec, std::nullopt, true},
        {"no COMSPEC, PATH", std::nullopt, (m_root / "tools").string() + ";" + interpreterDir, true},
        {"empty COMSPEC, PATH", std::string(), interpreterDir, true},
        {"no COMSPEC, PATH without it", std::nullopt, (m_root / "tools").string(), false},
        {"COMSPEC in a folder with blanks", (blankDir / "cmd.exe").string(), std::nullopt, true},
        {"COMSPEC naming nothing", (m_root / "no-existe.exe").string(), interpreterDir, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(capture());
        for (const auto &[name, value] : {std::pair{"COMSPEC", c.comspec}, std::pair{"PATH", c.path}}) {
            if (value)
                platform::setEnvironmentVariable(name, *value);
            else
                platform::unsetEnvironmentVariable(name);
        }
        EXPECT_EQ(CompileModule(m_inputs), c.starts);
        EXPECT_EQ(fs::exists(capture()), c.starts);
        EXPECT_FALSE(fs::exists(m_root / "exe" / "temp.bat"));
    }
}

// Windows refuses to delete a read-only file: a read-only temp.bat cannot be
// replaced, as a missing folder or a folder at that name cannot hold the
// script. Each ends the command before the current directory changes.
TEST_F(BatchScriptRunner, AScriptThatCannotBeWrittenThrowsBeforeAnythingChanges)
{
    fs::create_directories(m_root / "carpeta" / "temp.bat");
    fs::create_directories(m_root / "soloLectura");
    writeFileBytes((m_root / "soloLectura" / "temp.bat").string(), "viejo");
    fs::permissions(m_root / "soloLectura" / "temp.bat", fs::perms::owner_read, fs::perm_options::replace);
    const fs::path executables[] = {m_root / "gone" / "ZelkatEd.exe", m_root / "carpeta" / "ZelkatEd.exe",
                                    m_root / "soloLectura" / "ZelkatEd.exe"};
    fs::current_path(m_root);
    for (const auto &executable : executables) {
        SCOPED_TRACE(executable.string());
        m_inputs.buildFolder = executable.string();
        try {
            CompileModule(m_inputs);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(std::string(error.what()),
                      "No se puede crear el archivo " + (executable.parent_path() / "temp.bat").string());
        }
        EXPECT_EQ(fs::current_path(), m_root);
    }
    EXPECT_FALSE(fs::exists(m_log));
    EXPECT_EQ(readFileBytes((m_root / "soloLectura" / "temp.bat").string()), "viejo");
    // Writable again, so the sandbox can be removed.
    fs::permissions(m_root / "soloLectura" / "temp.bat", fs::perms::owner_all, fs::perm_options::replace);
}

// The run line goes whole to a child cmd: a final "^" cannot join the next
// line of the script, a stray quote or parenthesis stays on the line, and a
// line break is a blank, so nothing after it runs as a command. A final "^"
// escapes the end of the child's only line: cmd runs the line without it,
// Wine's cmd runs nothing; either way the script's next line stays its own.
TEST_F(BatchScriptRunner, RunParametersStayOnTheProgramsLine)
{
    struct Case {
        const char *parameters;
        bool programRuns;
    };
    for (const Case c : {Case{"a^", false}, Case{"\"abc", true}, Case{"(x)", true}, Case{"p1\r\nmd canary", true}}) {
        SCOPED_TRACE(c.parameters);
        fs::remove(m_log);
        m_inputs.runParameters = c.parameters;
        EXPECT_TRUE(RunModule(m_inputs));
        const std::string log = fs::exists(m_log) ? readFileBytes(m_log.string()) : std::string();
        if (c.programRuns) {
            EXPECT_NE(log.find("tool=" + m_module), std::string::npos) << log;
        }
        EXPECT_EQ(log.find("Echo"), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(m_src / "canary"));
    }
}

// Compile and link have no console: what cmd reports is collected instead.
TEST_F(BatchScriptRunner, TheInterpretersOwnErrorsAreCollected)
{
    m_inputs.compilerDir = (m_root / "no-existe").string();
    std::string errors;
    EXPECT_TRUE(CompileModule(m_inputs, ScriptRunner(), &errors));
    EXPECT_FALSE(errors.empty());
    EXPECT_FALSE(fs::exists(m_log));
}

// A stop ends the script's job: the interpreter, the tool that never ends and
// the copy of itself that it started; the command goes on as after an end.
TEST_F(BatchScriptRunner, AStopEndsTheJobWithEverythingInIt)
{
    const fs::path idsFile = m_root / "ids";
    platform::setEnvironmentVariable("ZELKATED_FAKE_TOOL_FOREVER", idsFile.string());
    const ScriptRunner runner;
    auto started = std::async(std::launch::async, [&] { return CompileModule(m_inputs, runner); });
    std::vector<long> ids = recordedIds(idsFile.string());
    const EndsWhatIsLeft cleanup(ids);
    ASSERT_EQ(ids.size(), 2u);

    runner.stop();
    ASSERT_EQ(started.wait_for(StopGrace), std::future_status::ready);
    EXPECT_TRUE(started.get());
    EXPECT_EQ(stillRunningAfter(ids, std::chrono::seconds(5)), std::vector<long>());
    EXPECT_EQ(readFileBytes(capture().string()), "GENMAKE.EXE HOLA\r\n");
    EXPECT_FALSE(fs::exists(m_root / "exe" / "temp.bat"));
}
