// zelkated-consola: runs a program for a terminal in a session the editor can end, converting its Windows-1252 text.
//
//   zelkated-consola GROUP-FILE -- PROGRAM [ARGUMENT...]
//
// Terminals start what they run in a session of their own, so the editor,
// which ends the terminal's group on a stop, could not reach the program.
// This launcher gives the program a new session (its process group has the
// program's first process's id) and writes that id into GROUP-FILE, a new
// file, before the program starts; the editor ends that group too. The
// launcher ends the group itself when its terminal goes away (SIGHUP) or it is
// asked to end (SIGTERM): politely, then by force once the grace has passed.
// Between the terminal and the program it converts the text (ConsoleText).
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
#include <poll.h>
#include <string>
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

// The group's id as a new file, for the user alone; a link or anything else
// at the name is not written through.
bool nameGroup(const char *path, pid_t group)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, std::to_string(group) + "\n");
    return close(fd) == 0 && written;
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

// In the child: a new session whose controlling terminal is the slave side,
// set up as the launcher's own terminal is, but reading bytes, not UTF-8
// (the line editing of the program's terminal erases one 1252 byte at a time).
[[noreturn]] void runProgram(const Pty &pty, const termios *modes, const winsize *size, int handshake, char **argv)
{
    if (setsid() < 0)
        _exit(127);
    const int slave = open(pty.slave.c_str(), O_RDWR);
    if (slave < 0)
        _exit(127);
    (void)ioctl(slave, TIOCSCTTY, 0);
    termios own{};
    if (modes)
        own = *modes;
    else
        (void)tcgetattr(slave, &own);
    own.c_iflag &= ~tcflag_t(IUTF8);
    (void)tcsetattr(slave, TCSANOW, &own);
    if (size)
        (void)ioctl(slave, TIOCSWINSZ, size);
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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "Uso: %s ARCHIVO-DE-GRUPO -- PROGRAMA [ARGUMENTO...]\n", Name);
        return 2;
    }
    std::setlocale(LC_CTYPE, "");
    zelkated::ConsoleText text(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);

    // The signals are taken only while waiting in ppoll, so none is missed
    // between a check and the wait.
    sigset_t taken, during;
    sigemptyset(&taken);
    for (const int signal : {SIGCHLD, SIGWINCH, SIGHUP, SIGTERM})
        sigaddset(&taken, signal);
    sigprocmask(SIG_BLOCK, &taken, &during);
    // Taken while waiting even when whoever started the launcher blocked them.
    sigset_t waiting = during;
    for (const int signal : {SIGCHLD, SIGWINCH, SIGHUP, SIGTERM})
        sigdelset(&waiting, signal);
    struct sigaction action{};
    action.sa_handler = noteSignal;
    for (const int signal : {SIGCHLD, SIGWINCH, SIGHUP, SIGTERM})
        sigaction(signal, &action, nullptr);

    Pty pty;
    if (!openPty(pty)) {
        std::fprintf(stderr, "%s: no hay pseudoterminal: %s\n", Name, std::strerror(errno));
        return 127;
    }
    termios outer{};
    const bool onTerminal = tcgetattr(STDIN_FILENO, &outer) == 0;
    winsize size{};
    const bool sized = ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0;
    int handshake[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handshake) != 0)
        return 127;
    const pid_t child = fork();
    if (child < 0)
        return 127;
    if (child == 0) {
        sigprocmask(SIG_SETMASK, &during, nullptr);
        struct sigaction plain{};
        plain.sa_handler = SIG_DFL;
        for (const int signal : {SIGCHLD, SIGWINCH, SIGHUP, SIGTERM})
            sigaction(signal, &plain, nullptr);
        close(handshake[0]);
        runProgram(pty, onTerminal ? &outer : nullptr, sized ? &size : nullptr, handshake[1], argv + 3);
    }
    close(handshake[1]);
    // Once the child is a session leader, its id is its group's. Without the
    // file the editor could not end the group: the program is not started.
    if (!readByte(handshake[0]) || !nameGroup(argv[1], child)) {
        std::fprintf(stderr, "%s: no se pudo anotar el grupo del programa en %s\n", Name, argv[1]);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 127;
    }
    writeAll(handshake[0], "g");
    close(handshake[0]);

    // Keys go to the program's terminal as typed; its own line editing and
    // echo serve, and Ctrl+C becomes its interrupt there.
    if (onTerminal) {
        termios raw = outer;
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);

    int status = 0;
    bool ended = false, outputOpen = true, keysOpen = true;
    char buffer[4096];
    while (!ended) {
        pollfd fds[2] = {{outputOpen ? pty.master : -1, POLLIN, 0}, {keysOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        ppoll(fds, 2, nullptr, &waiting);
        if (endRequested) {
            endGroup(child);
            break;
        }
        if (resized) {
            resized = 0;
            if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0)
                ioctl(pty.master, TIOCSWINSZ, &size);
        }
        if (childChanged) {
            childChanged = 0;
            ended = waitpid(child, &status, WNOHANG) == child;
        }
        // What the program wrote; all of it once the program has ended.
        if (outputOpen && (ended || fds[0].revents)) {
            ssize_t n;
            do {
                n = read(pty.master, buffer, sizeof buffer);
                if (n > 0)
                    writeAll(STDOUT_FILENO, text.toTerminal({buffer, std::size_t(n)}));
            } while (n > 0 && ended);
            // Every holder of the program's side closed it (EIO); its end comes by SIGCHLD.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                outputOpen = false;
        }
        if (keysOpen && fds[1].revents) {
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n > 0)
                writeAll(pty.master, text.toProgram({buffer, std::size_t(n)}));
            else if (n == 0 || errno != EINTR)
                keysOpen = false;
        }
    }
    if (onTerminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &outer);
    if (!ended)
        return 128 + SIGTERM;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
