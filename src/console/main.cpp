// zelkated-consola: runs a program for a terminal in a session the editor can end, converting its Windows-1252 text.
//
//   zelkated-consola GROUP-FILE -- PROGRAM [ARGUMENT...]
//   zelkated-consola --terminal TTY-FILE
//
// Terminals start what they run in a session of their own, so the editor,
// which ends the terminal's group on a stop, could not reach the program.
// This launcher gives the program a new session (its process group has the
// program's first process's id) and writes that id into GROUP-FILE, a new
// file, before the program starts; the editor ends that group too. The
// launcher ends the group itself when its terminal goes away (SIGHUP) or it is
// asked to end (SIGTERM): politely, then by force once the grace has passed.
// Between the terminal and the program it converts the text (ConsoleText).
//
// With --terminal it starts no program: it writes the device of a
// pseudo-terminal of its own (such as /dev/pts/7, and a line end) into
// TTY-FILE, a new file, and relays between its terminal and that device, for
// a program a debugger starts there, until its terminal goes away or it is
// asked to end. The device outlives the programs that use it in turn.
#include "console/ConsoleText.h"

#include "core/StopRequest.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char *Name = "zelkated-consola";

volatile std::sig_atomic_t endRequested = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t childChanged = 0;

void noteSignal(int signal)
{
    if (signal == SIGWINCH)
        resized = 1;
    else if (signal == SIGCHLD)
        childChanged = 1;
    else
        endRequested = 1;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool readByte(int fd)
{
    char byte;
    ssize_t n;
    while ((n = read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

// text as a new file at path, for the user alone, which appears whole: it is
// written under a name of its own first, then linked to path, which fails
// when anything stands there already (a link there is not followed).
bool writeNewPrivateFile(const std::string &path, std::string_view text)
{
    const std::string draft = path + "." + std::to_string(getpid()) + ".nuevo";
    const int fd = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, text);
    written = close(fd) == 0 && written;
    written = written && link(draft.c_str(), path.c_str()) == 0;
    unlink(draft.c_str());
    return written;
}

// The pseudo-terminal the program runs on: its master side stays here.
struct Pty {
    int master = -1;
    std::string slave;
};

bool openPty(Pty &pty)
{
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0)
        return false;
    const char *name = ptsname(pty.master);
    if (!name)
        return false;
    pty.slave = name;
    return true;
}

// What the launcher found of its own terminal, and the program's side of it.
struct Console {
    zelkated::ConsoleText text{false};
    sigset_t during{};  // the signal mask the launcher was started with
    sigset_t waiting{}; // the mask while waiting in ppoll
    Pty pty;
    termios outer{};
    bool onTerminal = false;
    winsize size{};
    bool sized = false;
};

// The slave side set up as the launcher's own terminal is, but reading
// bytes, not UTF-8 (its line editing erases one 1252 byte at a time).
void setUpSlave(int slave, const Console &console)
{
    termios own{};
    if (console.onTerminal)
        own = console.outer;
    else
        (void)tcgetattr(slave, &own);
    own.c_iflag &= ~tcflag_t(IUTF8);
    (void)tcsetattr(slave, TCSANOW, &own);
    if (console.sized)
        (void)ioctl(slave, TIOCSWINSZ, &console.size);
}

// In the child: a new session whose controlling terminal is the slave side.
[[noreturn]] void runProgram(const Console &console, int handshake, char **argv)
{
    if (setsid() < 0)
        _exit(127);
    const int slave = open(console.pty.slave.c_str(), O_RDWR);
    if (slave < 0)
        _exit(127);
    (void)ioctl(slave, TIOCSCTTY, 0);
    setUpSlave(slave, console);
    for (int fd = 0; fd <= 2; ++fd)
        dup2(slave, fd);
    if (slave > 2)
        close(slave);
    // Ready; the program starts only once its group is named.
    if (!writeAll(handshake, "r") || !readByte(handshake))
        _exit(127);
    close(handshake);
    execvp(argv[0], argv);
    std::fprintf(stderr, "%s: no se pudo ejecutar %s: %s\n", Name, argv[0], std::strerror(errno));
    _exit(127);
}

// Politely, then by force once the grace has passed or the group is gone.
void endGroup(pid_t group)
{
    kill(-group, SIGHUP);
    kill(-group, SIGTERM);
    kill(-group, SIGCONT);
    const auto deadline = std::chrono::steady_clock::now() + zelkated::StopGrace;
    while (std::chrono::steady_clock::now() < deadline) {
        // The first process is reaped here, or the group would count it.
        while (waitpid(group, nullptr, WNOHANG) > 0) {
        }
        if (kill(-group, 0) != 0 && errno == ESRCH)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-group, SIGKILL);
}

// Keys go to the program's terminal as typed; its own line editing and
// echo serve, and Ctrl+C becomes its interrupt there.
void makeRaw(const Console &console)
{
    if (console.onTerminal) {
        termios raw = console.outer;
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
}

void restore(const Console &console)
{
    if (console.onTerminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &console.outer);
}

// Relays between the launcher's terminal and the pseudo-terminal until the
// launcher is asked to end or, given a child (0 for none), the child has
// ended and all it wrote is shown: the child's wait status, or nullopt
// when the end was asked for, which ends the child's group first.
std::optional<int> relay(Console &console, pid_t child)
{
    const int master = console.pty.master;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    int status = 0;
    bool ended = false, outputOpen = true, keysOpen = true;
    char buffer[4096];
    while (!ended) {
        pollfd fds[2] = {{outputOpen ? master : -1, POLLIN, 0}, {keysOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        ppoll(fds, 2, nullptr, &console.waiting);
        if (endRequested) {
            if (child > 0)
                endGroup(child);
            return std::nullopt;
        }
        if (resized) {
            resized = 0;
            if (ioctl(STDIN_FILENO, TIOCGWINSZ, &console.size) == 0)
                ioctl(master, TIOCSWINSZ, &console.size);
        }
        if (childChanged) {
            childChanged = 0;
            ended = child > 0 && waitpid(child, &status, WNOHANG) == child;
        }
        // What the program wrote; all of it once the program has ended.
        if (outputOpen && (ended || fds[0].revents)) {
            ssize_t n;
            do {
                n = read(master, buffer, sizeof buffer);
                if (n > 0)
                    writeAll(STDOUT_FILENO, console.text.toTerminal({buffer, std::size_t(n)}));
            } while (n > 0 && ended);
            // Every holder of the program's side closed it (EIO); its end comes by SIGCHLD.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                outputOpen = false;
        }
        if (keysOpen && fds[1].revents) {
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n > 0)
                writeAll(master, console.text.toProgram({buffer, std::size_t(n)}));
            else if (n == 0 || errno != EINTR)
                keysOpen = false;
        }
    }
    return status;
}

int runProgramIn(Console &console, const char *groupFile, char **argv)
{
    int handshake[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handshake) != 0)
        return 127;
    const pid_t child = fork();
    if (child < 0)
        return 127;
    if (child == 0) {
        sigprocmask(SIG_SETMASK, &console.during, nullptr);
        struct sigaction plain{};
        plain.sa_handler = SIG_DFL;
        for (const int signal : {SIGCHLD, SIGWINCH, SIGHUP, SIGTERM})
            sigaction(signal, &plain, nullptr);
        close(handshake[0]);
        runProgram(console, handshake[1], argv);
    }
    close(handshake[1]);
    // Once the child is a session leader, its id is its group's. Without the
    // file the editor could not end the group: the program is not started.
    if (!readByte(handshake[0]) || !writeNewPrivateFile(groupFile, std::to_string(child) + "\n")) {
        std::fprintf(stderr, "%s: no se pudo anotar el grupo del programa en %s\n", Name, groupFile);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 127;
    }
    writeAll(handshake[0], "g");
    close(handshake[0]);

    makeRaw(console);
    const std::optional<int> status = relay(console, child);
    restore(console);
    if (!status)
        return 128 + SIGTERM;
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

int serveTerminal(Console &console, const char *ttyFile)
{
    // Held open here, so that the device lives on, with its modes, between
    // the programs that use it, and reading it never fails for want of one.
    const int slave = open(console.pty.slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        return 127;
    setUpSlave(slave, console);
    if (!writeNewPrivateFile(ttyFile, console.pty.slave + "\n")) {
        std::fprintf(stderr, "%s: no se pudo anotar la terminal en %s\n", Name, ttyFile);
        return 127;
    }
    makeRaw(console);
    relay(console, 0);
    restore(console);
    close(slave);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool terminalOnly = argc == 3 && std::strcmp(argv[1], "--terminal") == 0;
    if (!terminalOnly && (argc < 4 || std::strcmp(argv[2], "--") != 0)) {
        std::fprintf(stderr, "Uso: %s ARCHIVO-DE-GRUPO -- PROGRAMA [ARGUMENTO...]\n"
                             "     %s --terminal ARCHIVO-DE-TERMINAL\n", Name, Name);
        return 2;
    }
    std::setlocale(LC_CTYPE, "");
    Console console;
    console.text = zelkated::ConsoleText(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);

    // The signals are taken only while waiting in ppoll, so none is missed
    // between a check and the wait.
    sigset_t taken;
    sigemptyset(&taken);
    for (const int signal : {SIGCHLD, SIGWINCH, SIGHUP, SIGTERM})
        sigaddset(&taken, signal);
    sigprocmask(SIG_BLOCK, &taken, &console.during);
    // Taken while waiting even when whoever started the launcher blocked them.
    console.waiting = console.during;
    for (const int signal : {SIGCHLD, SIGWINCH, SIGHUP, SIGTERM})
        sigdelset(&console.waiting, signal);
    struct sigaction action{};
    action.sa_handler = noteSignal;
    for (const int signal : {SIGCHLD, SIGWINCH, SIGHUP, SIGTERM})
        sigaction(signal, &action, nullptr);

    if (!openPty(console.pty)) {
        std::fprintf(stderr, "%s: no hay pseudoterminal: %s\n", Name, std::strerror(errno));
        return 127;
    }
    console.onTerminal = tcgetattr(STDIN_FILENO, &console.outer) == 0;
    console.sized = ioctl(STDIN_FILENO, TIOCGWINSZ, &console.size) == 0;
    return terminalOnly ? serveTerminal(console, argv[2]) : runProgramIn(console, argv[1], argv + 3);
}
