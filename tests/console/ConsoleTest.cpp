// The console launcher: Windows-1252 shown and typed through a pseudo-terminal, a stopped run that leaves nothing, and the debugged program's terminal.
#include "console/ConsoleText.h"

#include "core/BuildCommands.h"
#include "core/BuildSandbox.h"
#include "support/FileBytes.h"
#include "support/NeverEnding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zelkated;
using namespace zelkated::test;
namespace fs = std::filesystem;

TEST(ConsoleText, EveryCharacterBothWaysAndSplitCharactersWhole)
{
    ConsoleText utf8(true);
    EXPECT_EQ(utf8.toTerminal("5 \x80 \x93x\x94 \x85 \xf1\x81"), "5 € “x” … ñ\xc2\x81");
    EXPECT_EQ(utf8.toProgram("ñ€a"), "\xf1\x80"
                                       "a");
    // A character cut between two reads reaches the program once, whole.
    const std::string typed = "a€ñ";
    std::string received;
    for (const char byte : typed)
        received += utf8.toProgram(std::string(1, byte));
    EXPECT_EQ(received, "a\x80\xf1");
    EXPECT_EQ(utf8.toProgram("\xe2\x82"), "");
    EXPECT_EQ(utf8.toProgram("\xac\x1b[A"), "\x80\x1b[A");
    // Nothing of 1252, and bytes that are no UTF-8, are "?".
    EXPECT_EQ(utf8.toProgram("\xe4\xb8\xad\xff."), "??.");
    ConsoleText bytes(false);
    EXPECT_EQ(bytes.toTerminal("\x80\xf1"), "\x80\xf1");
    EXPECT_EQ(bytes.toProgram("\xe2\x82"), "\xe2\x82");
}

namespace {

// The launcher started as a UTF-8 terminal starts what it runs: on the
// slave side of a pseudo-terminal whose master this side holds.
class LauncherOnATerminal
{
public:
    // The launcher running a shell command in the run's way.
    LauncherOnATerminal(const std::string &groupFile, const std::string &command)
        : LauncherOnATerminal({groupFile, "--", "/bin/sh", "-c", command})
    {
    }

    explicit LauncherOnATerminal(const std::vector<std::string> &arguments)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(m_master, 0);
        grantpt(m_master);
        unlockpt(m_master);
        const std::string slave = ptsname(m_master);
        m_pid = fork();
        if (m_pid == 0) {
            setsid();
            const int fd = open(slave.c_str(), O_RDWR);
            for (int i = 0; i <= 2; ++i)
                dup2(fd, i);
            setenv("LC_ALL", "C.UTF-8", 1);
            std::vector<char *> argv{const_cast<char *>(ZELKATED_CONSOLE)};
            for (const auto &argument : arguments)
                argv.push_back(const_cast<char *>(argument.c_str()));
            argv.push_back(nullptr);
            execv(ZELKATED_CONSOLE, argv.data());
            _exit(127);
        }
    }
    ~LauncherOnATerminal()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }

    // The terminal's window closed: its side of the pseudo-terminal goes.
    void close()
    {
        ::close(m_master);
        m_master = -1;
    }

    // The editor asks the launcher to end.
    void askToEnd() { kill(m_pid, SIGTERM); }

    void type(const std::string &keys) { ASSERT_EQ(write(m_master, keys.data(), keys.size()), ssize_t(keys.size())); }

    // What the terminal was sent, until it holds expected or ten seconds pass.
    std::string shownUntil(const std::string &expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_shown.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd readable{m_master, POLLIN, 0};
            if (poll(&readable, 1, 100) <= 0)
                continue;
            char buffer[1024];
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_shown.append(buffer, std::size_t(n));
        }
        return m_shown;
    }

    // The launcher's exit code once it has ended.
    int exitCode()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int m_master = -1;
    pid_t m_pid = -1;
    std::string m_shown;
};

} // namespace

class ConsoleLauncher : public BuildSandbox
{
};

// The program writes 1252 and reads what is typed as 1252; the terminal
// shows UTF-8, echo included, and the program's session is named.
TEST_F(ConsoleLauncher, ShowsAndSendsWindows1252ThroughAPseudoTerminal)
{
    const std::string groupFile = (m_root / "grupo").string();
    const std::string received = (m_root / "recibido").string();
    LauncherOnATerminal console(groupFile, "printf 'Precio: 5 \\200 \\223comillas\\224 \\205fin\\n'; echo $$ > '"
                                               + (m_root / "id").string() + "'; head -n 1 > '" + received
                                               + "'; exit 3");
    EXPECT_NE(console.shownUntil("fin\r\n").find("Precio: 5 € “comillas” …fin\r\n"), std::string::npos)
        << console.shownUntil("fin\r\n");
    console.type("año €\r");
    EXPECT_NE(console.shownUntil("año €\r\n").find("año €\r\n"), std::string::npos) << "echoed as typed";
    EXPECT_EQ(console.exitCode(), 3);
    EXPECT_EQ(readFileBytes(received), "a\xf1o \x80\n");
    EXPECT_EQ(readFileBytes(groupFile), readFileBytes((m_root / "id").string())) << "the program's group is named";
    EXPECT_EQ(fs::status(groupFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The run script on the launcher's terminal: the program's error output, in
// 1252, is shown converted with the rest of its output and kept as written,
// with the exit status, for the editor; the pause still comes.
TEST_F(ConsoleLauncher, TheRunScriptKeepsTheErrorOutputAndTheStatusWhileTheTerminalShowsThem)
{
    const fs::path src = m_root / "src";
    const fs::path exe = m_root / "exe";
    fs::create_directories(src);
    fs::create_directories(exe);
    const fs::path program = src / "FALLA";
    writeFileBytes(program.string(), "#!/bin/sh\nprintf 'uno\\n'; printf 'a\\361o malo\\n' >&2; printf 'dos\\n'; exit 3\n");
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
    const ScriptInputs inputs{(src / "FALLA.mod").string(), "", "", "", (exe / "ZelkatEd").string()};
    writeFileBytes((src / "temp.sh").string(), runScript(inputs, PathRules::posix()).text());

    LauncherOnATerminal console((m_root / "grupo").string(), "cd '" + src.string() + "' && /bin/sh ./temp.sh");
    const std::string shown = console.shownUntil("Pulse Intro");
    for (const char *line : {"uno\r\n", "año malo\r\n", "dos\r\n", "Pulse Intro"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << " in " << shown;
    console.type("\r");
    EXPECT_EQ(console.exitCode(), 0);
    EXPECT_EQ(readFileBytes((exe / "errores.tmp").string()), "a\xf1o malo\n");
    EXPECT_EQ(readFileBytes((exe / "estado.tmp").string()), "3\n");
}

// A terminal closed while the program runs hangs up the launcher, which
// ends the program's session though everything in it ignores the hang-up.
TEST_F(ConsoleLauncher, ClosingTheTerminalEndsTheProgramsSession)
{
    const std::string ids = (m_root / "ids").string();
    LauncherOnATerminal console((m_root / "grupo").string(),
                                "trap '' TERM HUP; for i in 1 2 3 4 5; do sleep 1000 & echo $! >> '" + ids
                                    + ".new'; done; echo $$ >> '" + ids + ".new'; mv '" + ids + ".new' '" + ids
                                    + "'; while :; do sleep 1; done");
    std::vector<long> running = recordedIds(ids);
    const EndsWhatIsLeft cleanup(running);
    ASSERT_EQ(running.size(), 6u);
    console.close();
    EXPECT_EQ(stillRunningAfter(running, StopGrace + std::chrono::seconds(3)), std::vector<long>());
}

// Whatever stands at the group file's name already is not written through,
// and the program is then not started: no stop could reach it.
TEST_F(ConsoleLauncher, AGroupFileThatCannotBeMadeStartsNothing)
{
    writeFileBytes((m_root / "destino").string(), "intacto");
    fs::create_symlink(m_root / "destino", m_root / "grupo");
    LauncherOnATerminal console((m_root / "grupo").string(), "touch '" + (m_root / "corrio").string() + "'");
    EXPECT_EQ(console.exitCode(), 127);
    EXPECT_FALSE(fs::exists(m_root / "corrio"));
    EXPECT_EQ(readFileBytes((m_root / "destino").string()), "intacto");
}

// A program that ignores the polite request and the hang-up, with fifty
// children that do too, run by F9 in a terminal that, like a real one, puts
// what it runs in a session of its own: the stop ends them all.
TEST_F(ConsoleLauncher, AStopEndsTheProgramAndAllItStartedBeyondTheTerminal)
{
    const fs::path src = m_root / "src";
    fs::create_directories(src);
    writeFileBytes((src / "TERCO.mod").string(), "MODULE TERCO; END TERCO.\n");
    const std::string ids = (m_root / "ids").string();
    const fs::path program = src / "TERCO";
    writeFileBytes(program.string(), "#!/bin/sh\ntrap '' TERM HUP\ni=0\nwhile [ $i -lt 50 ]; do\n  sleep 1000 &\n"
                                     "  echo $! >> '" + ids + ".new'\n  i=$((i + 1))\ndone\necho $$ >> '" + ids
                                         + ".new'\nmv '" + ids + ".new' '" + ids + "'\nwhile :; do sleep 1; done\n");
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
    const fs::path terminal = m_root / "terminal";
    writeFileBytes(terminal.string(),
                   "#!/bin/sh\n[ \"$1\" = -e ] && shift\nexec setsid -w \"$@\" </dev/null >/dev/null\n");
    fs::permissions(terminal, fs::perms::owner_all, fs::perm_options::add);

    const std::string groupFile = (m_root / "exe" / "consola.grupo").string();
    fs::create_directories(m_root / "exe");
    const ScriptRunner runner([&](const BuildScript &script) {
        CommandLookup lookup{[&](const std::string &name) -> std::optional<std::string> {
                                 if (name == "DISPLAY")
                                     return ":99";
                                 if (name == "TERMINAL")
                                     return terminal.string();
                                 return std::nullopt;
                             },
                             [](const std::string &) { return std::nullopt; }, ZELKATED_CONSOLE, groupFile};
        return scriptCommand(script, PathRules::Kind::Posix, lookup);
    });
    const ScriptInputs inputs{(src / "TERCO.mod").string(), "", "", "", (m_root / "exe" / "ZelkatEd").string()};
    auto started = std::async(std::launch::async, [&] { return RunModule(inputs, runner); });
    std::vector<long> running = recordedIds(ids);
    const EndsWhatIsLeft cleanup(running);
    ASSERT_EQ(running.size(), 51u);
    EXPECT_TRUE(fs::exists(groupFile));

    runner.stop();
    ASSERT_EQ(started.wait_for(StopGrace + std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(started.get());
    EXPECT_EQ(stillRunningAfter(running, StopGrace + std::chrono::seconds(3)), std::vector<long>());
    EXPECT_FALSE(fs::exists(groupFile));
}

namespace {

// The first line of a file once it appears, within ten seconds.
std::string firstLineOnceWritten(const fs::path &file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string text = readFileBytes(file.string());
    return text.substr(0, text.find('\n'));
}

// A program as a debugger starts it on a terminal device: in a session of
// its own, whose controlling terminal the device becomes.
pid_t startOnDevice(const std::string &device, const std::string &command)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int fd = open(device.c_str(), O_RDWR);
        for (int i = 0; i <= 2; ++i)
            dup2(fd, i);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

int exitCodeOf(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The debugged program's terminal: the device is named in a new private
// file; programs started on it in turn (a debugger's run, then its rerun)
// show 1252 text and read what is typed as 1252, until the launcher is asked
// to end.
TEST_F(ConsoleLauncher, ATerminalForADebuggedProgramNamesItsDeviceAndRelaysText)
{
    const fs::path ttyFile = m_root / "consola.tty";
    LauncherOnATerminal console(std::vector<std::string>{"--terminal", ttyFile.string()});
    const std::string device = firstLineOnceWritten(ttyFile);
    ASSERT_TRUE(device.starts_with("/dev/pts/")) << device;
    EXPECT_EQ(fs::status(ttyFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    for (const std::string run : {"uno", "dos"}) {
        const fs::path received = m_root / run;
        const pid_t program = startOnDevice(device, "printf 'Vuelta " + run + ": 5 \\200\\n'; head -n 1 > '"
                                                        + received.string() + "'");
        const std::string shown = "Vuelta " + run + ": 5 €\r\n";
        EXPECT_NE(console.shownUntil(shown).find(shown), std::string::npos) << console.shownUntil(shown);
        console.type("año " + run + "\r");
        EXPECT_EQ(exitCodeOf(program), 0);
        EXPECT_EQ(readFileBytes(received.string()), "a\xf1o " + run + "\n");
    }
    console.askToEnd();
    EXPECT_EQ(console.exitCode(), 0);
}

// Whatever stands at the terminal file's name already is not written
// through, and the launcher ends at once.
TEST_F(ConsoleLauncher, ATerminalFileThatCannotBeMadeEndsTheLauncher)
{
    writeFileBytes((m_root / "destino").string(), "intacto");
    fs::create_symlink(m_root / "destino", m_root / "consola.tty");
    LauncherOnATerminal console(std::vector<std::string>{"--terminal", (m_root / "consola.tty").string()});
    EXPECT_EQ(console.exitCode(), 127);
    EXPECT_EQ(readFileBytes((m_root / "destino").string()), "intacto");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()), 2) << "no draft left";
}
