// The command chosen for a script, and the runner for real with a fake toolchain of shell scripts.
#include "core/BuildCommands.h"

#include "core/BuildSandbox.h"
#include "support/FileBytes.h"
#include "support/NeverEnding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <map>

using namespace zelkated;
using namespace zelkated::test;
namespace fs = std::filesystem;

namespace {

// Checks how a build script turns into a command line, and what running it leaves on disk. The
// table tests hand scriptCommand and debugTerminalCommand a lookup made of maps, so their rows
// decide which interpreter, terminal and launcher exist. The fixture builds a temporary tree where
// shell scripts pose as the compiler's tools and as the built program, and CompileModule,
// LinkModule and RunModule work on it for real. The evidence is what the fakes log, the capture
// comp.tmp, the current folder and the absence of temp.sh. The paths reach the commands through
// m_inputs, so a test changes it, or calls useSource again, before running them.
const std::string GroupFile = "/run/user/1000/zelkated/consola-7.grupo";

// Builds a lookup from one map of variables and one of programs along PATH. A name missing from
// its map gives nullopt while a name mapped to "" gives an empty string, so a case can tell an
// unset variable from an empty one.
CommandLookup lookupOf(std::map<std::string, std::string> environment, std::map<std::string, std::string> path,
                       std::optional<std::string> launcher = std::nullopt)
{
    // The map is moved into the returned function, which owns it and stays valid after lookupOf
    // has returned.
    auto find = [](std::map<std::string, std::string> values) {
        return [values = std::move(values)](const std::string &name) -> std::optional<std::string> {
            const auto it = values.find(name);
            return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
    };
    // Both finders have the same type, so swapping variables and programs here would still
    // compile.
    return {find(std::move(environment)), find(std::move(path)), std::move(launcher), GroupFile};
}

// Writes a fake program as a shell script. The first line lets the system start it through
// /bin/sh, and the added owner permissions make it executable while keeping those it has.
void writeProgram(const fs::path &path, const std::string &text)
{
    writeFileBytes(path.string(), "#!/bin/sh\n" + text);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

} // namespace

// The rows fix the order of choice: COMSPEC before a CMD.EXE along PATH, and for a run TERMINAL,
// then xterm, then x-terminal-emulator. A variable set to "" counts as unset, and with no
// interpreter argv is empty.
TEST(ScriptCommand, ChoosesTheInterpreterAndTheWindow)
{
    using platform::StandardInput;
    // The path rules are passed by hand below, so the Windows rows and the POSIX rows are both
    // checked on whichever system runs the test.
    const ScriptInputs winInputs{R"(C:\SRC\HOLA.MOD)", "", "", "", R"(C:\Z\Z.EXE)"};
    // The file's name without folder and extension, "hola", is the window title expected after -T.
    const ScriptInputs posixInputs{"/src/hola.mod", "", "", "", "/z/ZelkatEd"};
    const BuildScript batchCompile = compileScript(winInputs, PathRules::windows());
    const BuildScript batchRun = runScript(winInputs, PathRules::windows());
    const BuildScript shellCompile = compileScript(posixInputs, PathRules::posix());
    const BuildScript shellRun = runScript(posixInputs, PathRules::posix());
    const std::vector<std::string> sh{"/bin/sh", "./temp.sh"};
    // Both terminals are present, so a row using this map and getting xterm shows that xterm is
    // preferred.
    const std::map<std::string, std::string> terminals{{"xterm", "/usr/bin/xterm"},
                                                       {"x-terminal-emulator", "/usr/bin/x-terminal-emulator"}};

    struct Case {
        const char *name;
        // Refers to one of the scripts built above, which outlive the table.
        const BuildScript &script;
        PathRules::Kind dialect;
        CommandLookup lookup;
        std::vector<std::string> argv;
        StandardInput input;
        // Empty unless a row says otherwise: the group file is expected just where the launcher
        // wraps the script, and not where a launcher is given but no terminal opens.
        std::string groupFile = {};
    };
    // A run that gets no window falls back to plain sh with null input, while a compile keeps the
    // inherited input. In "no display" TERMINAL is foot, but DISPLAY is "" and WAYLAND_DISPLAY is
    // missing, so foot is not used. The terminal named by TERMINAL gets no -T title; the other two
    // do.
    const Case cases[] = {
        {"COMSPEC", batchCompile, PathRules::Kind::Windows,
         lookupOf({{"COMSPEC", R"(C:\WINNT\system32\cmd.exe)"}}, {{"CMD.EXE", R"(C:\OTRO\CMD.EXE)"}}),
         {R"(C:\WINNT\system32\cmd.exe)", "/c", "temp.bat"}, StandardInput::Inherit},
        {"CMD.EXE along PATH", batchRun, PathRules::Kind::Windows,
         lookupOf({{"COMSPEC", ""}}, {{"CMD.EXE", R"(C:\OTRO\CMD.EXE)"}}),
         {R"(C:\OTRO\CMD.EXE)", "/c", "temp.bat"}, StandardInput::Inherit},
        {"no interpreter", batchCompile, PathRules::Kind::Windows, lookupOf({}, {}), {}, StandardInput::Inherit},
        {"compile needs no window", shellCompile, PathRules::Kind::Posix,
         lookupOf({{"DISPLAY", ":0"}, {"TERMINAL", "foot"}}, terminals), sh, StandardInput::Inherit},
        {"TERMINAL first", shellRun, PathRules::Kind::Posix,
         lookupOf({{"DISPLAY", ":0"}, {"TERMINAL", "foot"}}, terminals),
         {"foot", "-e", "/bin/sh", "./temp.sh"}, StandardInput::Inherit},
        {"xterm on Wayland", shellRun, PathRules::Kind::Posix,
         lookupOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"TERMINAL", ""}}, terminals),
         {"/usr/bin/xterm", "-T", "hola", "-e", "/bin/sh", "./temp.sh"}, StandardInput::Inherit},
        {"x-terminal-emulator last", shellRun, PathRules::Kind::Posix,
         lookupOf({{"DISPLAY", ":0"}}, {{"x-terminal-emulator", "/usr/bin/x-terminal-emulator"}}),
         {"/usr/bin/x-terminal-emulator", "-T", "hola", "-e", "/bin/sh", "./temp.sh"}, StandardInput::Inherit},
        {"the launcher names the program's group", shellRun, PathRules::Kind::Posix,
         lookupOf({{"DISPLAY", ":0"}}, {{"xterm", "/usr/bin/xterm"}}, "/opt/zk/zelkated-consola"),
         {"/usr/bin/xterm", "-T", "hola", "-e", "/opt/zk/zelkated-consola", GroupFile, "--", "/bin/sh", "./temp.sh"},
         StandardInput::Inherit, GroupFile},
        {"no launcher for compile", shellCompile, PathRules::Kind::Posix,
         lookupOf({{"DISPLAY", ":0"}}, terminals, "/opt/zk/zelkated-consola"), sh, StandardInput::Inherit},
        {"display without terminal", shellRun, PathRules::Kind::Posix,
         lookupOf({{"DISPLAY", ":0"}}, {}, "/opt/zk/zelkated-consola"), sh, StandardInput::Null},
        {"no display", shellRun, PathRules::Kind::Posix,
         lookupOf({{"DISPLAY", ""}, {"TERMINAL", "foot"}}, terminals), sh, StandardInput::Null},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptCommand command = scriptCommand(c.script, c.dialect, c.lookup);
        EXPECT_EQ(command.argv, c.argv);
        EXPECT_EQ(command.input, c.input);
        EXPECT_EQ(command.groupFile, c.groupFile);
    }
}

// A temporary tree: exe/ (our executable's folder, where comp.tmp lands),
// tools/ (a fake toolchain that logs what it was given), lib/ and src/.

// The debugged program's terminal: the run's terminal with its title, the
// launcher naming its device; nothing without any of the three.
TEST(DebugTerminalCommand, TheRunsTerminalWithTheLauncherNamingItsDevice)
{
    const std::string ttyFile = "/run/user/1000/zelkated/consola-7.tty";
    const std::string launcher = "/z/zelkated-consola";
    const std::map<std::string, std::string> xterm{{"xterm", "/usr/bin/xterm"}};
    // The end shared by the command lines that are not empty: the launcher, then the file in which
    // it names the device.
    const std::vector<std::string> launch{launcher, "--terminal", ttyFile};
    // Takes the window's part by value and appends the launcher's, so in({"/opt/t/kitty", "-e"})
    // gives /opt/t/kitty -e /z/zelkated-consola --terminal and the tty file.
    const auto in = [&](std::vector<std::string> window) {
        window.insert(window.end(), launch.begin(), launch.end());
        return window;
    };
    struct Case {
        const char *name;
        CommandLookup lookup;
        // Empty when a display, a terminal or the launcher is missing.
        std::vector<std::string> argv;
    };
    const std::vector<Case> cases{
        {"xterm, titled", lookupOf({{"DISPLAY", ":0"}}, xterm, launcher),
         in({"/usr/bin/xterm", "-T", "Depurando HOLA", "-e"})},
        {"the system's terminal, titled",
         lookupOf({{"DISPLAY", ":0"}}, {{"x-terminal-emulator", "/usr/bin/x-terminal-emulator"}}, launcher),
         in({"/usr/bin/x-terminal-emulator", "-T", "Depurando HOLA", "-e"})},
        {"TERMINAL, untitled",
         lookupOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"TERMINAL", "/opt/t/kitty"}}, xterm, launcher),
         in({"/opt/t/kitty", "-e"})},
        {"no display", lookupOf({}, xterm, launcher), {}},
        {"no terminal", lookupOf({{"DISPLAY", ":0"}}, {}, launcher), {}},
        {"no launcher, as on Windows", lookupOf({{"DISPLAY", ":0"}}, xterm), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(debugTerminalCommand("Depurando HOLA", ttyFile, c.lookup), c.argv) << c.name;
}

// Gives each test the fake tools and a first source, HOLA.mod, ready to compile, link or run.
// Tests may replace a tool, the source or a field of m_inputs before calling a command.
class ScriptRunnerTest : public BuildSandbox {
protected:
    void SetUp() override
    {
        BuildSandbox::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so without this
        // check the set-up would go on over an unfinished tree.
        if (HasFatalFailure())
            return;
        if (platform::pathRules().kind == PathRules::Kind::Windows)
            GTEST_SKIP() << "shell scripts; the batch dialect runs in BatchScriptRunnerTest";
        fs::create_directories(m_root / "exe");
        fs::create_directories(m_root / "tools");
        m_log = m_root / "tools.log";
        // Each fake appends its name, arguments, folder and M2LIB to the log, so the log keeps the
        // order of the calls. It then prints its name and arguments, which is the line expected in
        // the capture, such as "M2COMP.exe HOLA /m".
        for (const char *tool : {"GENMAKE.EXE", "M2COMP.exe", "M2LINK.exe"}) {
            writeProgram(m_root / "tools" / tool,
                         "{ echo \"tool=${0##*/}\"; echo \"args=$*\"; echo \"cwd=$(pwd -P)\"; echo \"M2LIB=$M2LIB\"; } >> '"
                             + m_log.string() + "'\necho \"${0##*/} $*\"\n");
        }
        useSource("src", "HOLA.mod", "lib");
    }

    // Places a source, and the program a link would have built from it, in a
    // folder of that name; the program logs its arguments and where it ran.
    void useSource(const std::string &folder, const std::string &file, const std::string &library)
    {
        // logEntry reads this member, so expected entries must be built after the last useSource.
        m_src = m_root / folder;
        fs::create_directories(m_src);
        fs::create_directories(m_root / library);
        writeFileBytes((m_src / file).string(), "MODULE x; END x.\n");
        // Cuts at the last dot, so "HOLA.mod" gives "HOLA" and a name with odd characters before
        // the dot keeps them.
        const std::string module = file.substr(0, file.rfind('.'));
        // The log is replaced at each run and holds the latest one alone. The argument count is
        // written first because the joined text cannot show where one argument ends: "2:uno dos
        // tres" means "uno" and "dos tres".
        writeProgram(m_src / module, "{ echo \"args=$#:$*\"; pwd -P; } > '" + (m_root / "ran.log").string()
                                         + "'\necho programa\n");
        // The last field is the path of the executable; the folder that holds it is where compile
        // and link put temp.sh and comp.tmp. The quotes in the parameters are there for the shell
        // to interpret.
        m_inputs = {(m_src / file).string(), (m_root / "tools").string(), (m_root / library).string(),
                    "uno \"dos tres\"", (m_root / "exe" / "ZelkatEd").string()};
    }

    // The block one fake tool adds to the log. The tool reports its folder with pwd -P, which
    // resolves symbolic links, so the comparison needs m_root to be a resolved path.
    std::string logEntry(const std::string &tool, const std::string &args) const
    {
        return "tool=" + tool + "\nargs=" + args + "\ncwd=" + m_src.string() + "\nM2LIB=" + m_inputs.libraryDir + "\n";
    }

    fs::path m_log, m_src;
    ScriptInputs m_inputs;
};

// Compile runs GENMAKE.EXE and then M2COMP.exe and keeps the earlier capture; link starts the
// capture afresh.
TEST_F(ScriptRunnerTest, CompileAppendsToTheCaptureAndLinkReplacesIt)
{
    const fs::path capture = m_root / "exe" / "comp.tmp";
    // Without earlier text in the capture, appending and replacing would look alike.
    writeFileBytes(capture.string(), "antes\n");

    EXPECT_TRUE(CompileModule(m_inputs));
    EXPECT_EQ(readFileBytes(capture.string()), "antes\nGENMAKE.EXE HOLA\nM2COMP.exe HOLA /m\n");
    EXPECT_EQ(readFileBytes(m_log.string()), logEntry("GENMAKE.EXE", "HOLA") + logEntry("M2COMP.exe", "HOLA /m"));
    EXPECT_EQ(fs::current_path(), m_root / "exe");
    EXPECT_FALSE(fs::exists(m_root / "exe" / "temp.sh"));

    // Moves away from exe so that the later check proves LinkModule itself goes there.
    fs::current_path(m_root);
    EXPECT_TRUE(LinkModule(m_inputs));
    EXPECT_EQ(readFileBytes(capture.string()), "M2LINK.exe HOLA /k\n");
    EXPECT_EQ(fs::current_path(), m_root / "exe");
    EXPECT_FALSE(fs::exists(m_root / "exe" / "temp.sh"));
}

// A run works in the source's folder, where its script is written and deleted and where the
// process stays afterwards, unlike compile and link, which end in exe.
TEST_F(ScriptRunnerTest, RunStartsTheProgramInTheSourceFolderWithRawParameters)
{
    EXPECT_TRUE(RunModule(m_inputs));
    EXPECT_EQ(readFileBytes((m_root / "ran.log").string()), "args=2:uno dos tres\n" + m_src.string() + "\n");
    EXPECT_EQ(fs::current_path(), m_src);
    EXPECT_FALSE(fs::exists(m_src / "temp.sh"));
}

// Compile and link have no console: what the interpreter itself reports is
// collected for the messages pane; a run's console shows its own.
TEST_F(ScriptRunnerTest, TheInterpretersOwnErrorsAreCollectedForCompileAndLink)
{
    std::string errors;
    // With the tools in place the interpreter has nothing to report, so the text stays empty.
    EXPECT_TRUE(CompileModule(m_inputs, ScriptRunner(), &errors));
    EXPECT_EQ(errors, "");

    // With the tools' folder missing, the shell itself complains about each program. The command
    // still gives true, because the interpreter did start, and both names appear because the
    // script goes on after the first failure.
    m_inputs.compilerDir = (m_root / "no-existe").string();
    EXPECT_TRUE(CompileModule(m_inputs, ScriptRunner(), &errors));
    EXPECT_NE(errors.find("GENMAKE.EXE"), std::string::npos) << errors;
    EXPECT_NE(errors.find("M2COMP.exe"), std::string::npos) << errors;
    // Emptied so that the next check looks at the link's report alone.
    errors.clear();
    EXPECT_TRUE(LinkModule(m_inputs, ScriptRunner(), &errors));
    EXPECT_NE(errors.find("M2LINK.exe"), std::string::npos) << errors;
}

TEST_F(ScriptRunnerTest, ARunWithoutTheProgramSaysHowToBuildIt)
{
    fs::remove(m_src / "HOLA");
    // Replaces the chosen command with one whose output goes to a file in the source's folder.
    // Null input makes the script's final wait for a key find the end of input instead of blocking
    // the test.
    const ScriptRunner runner([](const BuildScript &) {
        return ScriptCommand{{"/bin/sh", "-c", "/bin/sh ./temp.sh > said.txt"}, platform::StandardInput::Null, {}};
    });
    EXPECT_TRUE(RunModule(m_inputs, runner));
    // After whatever "clear" writes to a file.
    const std::string said = readFileBytes((m_src / "said.txt").string());
    EXPECT_NE(said.find("No existe el programa HOLA: compile con F7 y enlace con F8 antes de ejecutarlo.\n\n\n\n"
                        "Pulse Intro para continuar . . . "),
              std::string::npos)
        << said;
}

TEST_F(ScriptRunnerTest, AnInterpreterThatCannotStartGivesFalseAndTheScriptIsStillDeleted)
{
    // Two ways of not starting: no interpreter found at all, and one whose path does not exist.
    const std::vector<std::string> missing[] = {{}, {(m_root / "no-shell").string(), "./temp.sh"}};
    for (const auto &argv : missing) {
        const ScriptRunner runner([&argv](const BuildScript &) { return ScriptCommand{argv, platform::StandardInput::Inherit, {}}; });
        EXPECT_FALSE(CompileModule(m_inputs, runner));
        // The script had been written and the folder changed before the start failed, so the
        // deletion is checked here as well.
        EXPECT_FALSE(fs::exists(m_root / "exe" / "temp.sh"));
        EXPECT_EQ(fs::current_path(), m_root / "exe");
    }
    // Checked after both rounds: no fake tool was reached.
    EXPECT_FALSE(fs::exists(m_log));
}

// The failure comes as an exception, not as a false result, and the current folder stays where it
// was.
TEST_F(ScriptRunnerTest, AScriptThatCannotBeWrittenThrowsBeforeAnythingChanges)
{
    // A missing folder, and a folder in which temp.sh is taken by a directory.
    fs::create_directories(m_root / "exe" / "temp.sh");
    const fs::path executables[] = {m_root / "gone" / "ZelkatEd", m_root / "exe" / "ZelkatEd"};
    fs::current_path(m_root);
    for (const auto &executable : executables) {
        SCOPED_TRACE(executable.string());
        // The field holds an executable's path, so the script is expected in that path's parent
        // folder.
        m_inputs.buildFolder = executable.string();
        try {
            CompileModule(m_inputs);
            // Reached just when the command returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(std::string(error.what()), "No se puede crear el archivo " + (executable.parent_path() / "temp.sh").string());
        }
        EXPECT_EQ(fs::current_path(), m_root);
    }
    EXPECT_FALSE(fs::exists(m_log));
    // The directory standing in the script's way is not removed.
    EXPECT_TRUE(fs::is_directory(m_root / "exe" / "temp.sh"));
}

TEST_F(ScriptRunnerTest, ShellMetacharactersInNamesRunNoOtherCommand)
{
    // Mixes command substitution in both forms, separators, a pipe and a single quote. Left
    // unquoted in the script, a part of it would create a file named canary.
    const std::string inject = "$(touch canary);touch canary|touch canary'&touch canary`touch canary`";
    // The source folder, the module and the library folder each carry such text, since each
    // reaches the script by its own way.
    useSource("src " + inject, "M'$(touch canary);x.mod", "lib" + inject);
    const std::string module = "M'$(touch canary);x";

    EXPECT_TRUE(CompileModule(m_inputs));
    EXPECT_TRUE(LinkModule(m_inputs));
    EXPECT_TRUE(RunModule(m_inputs));

    EXPECT_EQ(readFileBytes(m_log.string()), logEntry("GENMAKE.EXE", module)
                                                 + logEntry("M2COMP.exe", module + " /m")
                                                 + logEntry("M2LINK.exe", module + " /k"));
    EXPECT_EQ(readFileBytes((m_root / "ran.log").string()), "args=2:uno dos tres\n" + m_src.string() + "\n");
    // Searches the whole tree because a stray touch would leave its file in whatever folder was
    // current.
    for (const auto &entry : fs::recursive_directory_iterator(m_root))
        EXPECT_NE(entry.path().filename(), "canary") << entry.path();
}

// A link standing at the script's name, symbolic or hard, is removed like any
// other file: the script never lands in the file it leads to.
TEST_F(ScriptRunnerTest, ALinkAtTheScriptsNameLeavesItsTargetUntouched)
{
    const fs::path victim = m_root / "victima.txt";
    using Link = void (*)(const fs::path &, const fs::path &);
    // Both makers take the existing file first and the new link second.
    const std::pair<const char *, Link> links[] = {
        {"symbolic", [](const fs::path &to, const fs::path &at) { fs::create_symlink(to, at); }},
        {"hard", [](const fs::path &to, const fs::path &at) { fs::create_hard_link(to, at); }},
    };
    for (const auto &[kind, makeLink] : links) {
        SCOPED_TRACE(kind);
        writeFileBytes(victim.string(), "datos del usuario\n");
        // Removed so that finding it later proves the program ran in this round.
        fs::remove(m_root / "ran.log");
        // Links are placed at both names, because compile writes its script in exe and run writes
        // its own in the source's folder.
        makeLink(victim, m_root / "exe" / "temp.sh");
        makeLink(victim, m_src / "temp.sh");

        EXPECT_TRUE(CompileModule(m_inputs));
        EXPECT_TRUE(RunModule(m_inputs));

        EXPECT_EQ(readFileBytes(victim.string()), "datos del usuario\n");
        EXPECT_TRUE(fs::exists(m_root / "ran.log"));
        // symlink_status looks at the name itself; a plain exists would follow a link and call a
        // dangling one absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_root / "exe" / "temp.sh")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_src / "temp.sh")));
    }
    // Two rounds, so the compile entries appear twice; the program writes to ran.log instead.
    EXPECT_EQ(readFileBytes(m_log.string()), logEntry("GENMAKE.EXE", "HOLA") + logEntry("M2COMP.exe", "HOLA /m")
                                                 + logEntry("GENMAKE.EXE", "HOLA") + logEntry("M2COMP.exe", "HOLA /m"));
}

// Each command stopped while a program of it never ends: the command goes on
// as after an end (the capture keeps what was written, the script is
// deleted) without waiting for the grace, and nothing the script started
// runs once the grace has passed, not even what ignored the polite request.
TEST_F(ScriptRunnerTest, AStopEndsEverythingTheScriptStartedAndTheCommandGoesOn)
{
    // Compile and link collect the interpreter's errors meanwhile: the stop
    // also ends that collecting.
    std::string errors;
    using Command = std::function<bool(const ScriptInputs &, const ScriptRunner &)>;
    struct Case {
        const char *name;
        Command command;
        fs::path program;
        const char *child;
        const char *capture; // null: the command captures nothing
    };
    // In the first row GENMAKE.EXE finishes and M2COMP.exe never does, so the capture holds one
    // full line and then "parcial". Compile must come before link, since it appends and would
    // otherwise keep the link's text in front.
    const Case cases[] = {
        {"compile", [&](auto &inputs, auto &runner) { return CompileModule(inputs, runner, &errors); },
         m_root / "tools" / "M2COMP.exe", SleepsForever, "GENMAKE.EXE HOLA\nparcial\n"},
        {"link", [&](auto &inputs, auto &runner) { return LinkModule(inputs, runner, &errors); },
         m_root / "tools" / "M2LINK.exe", IgnoresThePoliteRequest, "parcial\n"},
        {"run", [](auto &inputs, auto &runner) { return RunModule(inputs, runner); }, m_src / "HOLA",
         IgnoresThePoliteRequest, nullptr},
    };
    const fs::path capture = m_root / "exe" / "comp.tmp";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path idsFile = m_root / (std::string(c.name) + ".ids");
        writeProgram(c.program, neverEnding(c.child, idsFile.string()));
        // A new runner for each case: a stop outlasts the command, as the next test shows, and
        // would end the following script.
        const ScriptRunner runner;
        // The command blocks until its script ends, so it runs on another thread while this one
        // stops it.
        auto started = std::async(std::launch::async, [&] { return c.command(m_inputs, runner); });
        std::vector<long> ids = recordedIds(idsFile.string());
        // Declared before the first assertion, which leaves the test when it fails, and after
        // started. Locals are destroyed in reverse order, so this goes first, before the future's
        // destructor waits for the command.
        const EndsWhatIsLeft cleanup(ids);
        ASSERT_EQ(ids.size(), 3u);

        runner.stop();
        // Well before the forced end, which a command waiting for it would
        // return only after. (Whether the child still runs at this point
        // depends on how soon this thread gets a core.)
        ASSERT_EQ(started.wait_for(StopGrace / 2), std::future_status::ready) << "the command waited for the forced end";
        EXPECT_TRUE(started.get());
        // The extra three seconds leave time for the forced end that follows the grace.
        EXPECT_EQ(stillRunningAfter(ids, StopGrace + std::chrono::seconds(3)), std::vector<long>());
        if (c.capture) {
            EXPECT_EQ(readFileBytes(capture.string()), c.capture);
        }
        EXPECT_FALSE(fs::exists(m_root / "exe" / "temp.sh"));
        EXPECT_FALSE(fs::exists(m_src / "temp.sh"));
    }
}

// A stop can come before the script has started: it is then ended at once.
TEST_F(ScriptRunnerTest, ARunnerStoppedBeforehandEndsItsScriptAtOnce)
{
    const fs::path idsFile = m_root / "genmake.ids";
    writeProgram(m_root / "tools" / "GENMAKE.EXE", neverEnding(SleepsForever, idsFile.string()));
    const ScriptRunner runner;
    // No script exists yet, so the runner has to remember the stop until CompileModule starts one.
    runner.stop();
    auto started = std::async(std::launch::async, [&] { return CompileModule(m_inputs, runner); });
    ASSERT_EQ(started.wait_for(StopGrace), std::future_status::ready);
    // A stopped script still counts as started, hence true.
    EXPECT_TRUE(started.get());
    EXPECT_FALSE(fs::exists(m_root / "exe" / "temp.sh"));
}
