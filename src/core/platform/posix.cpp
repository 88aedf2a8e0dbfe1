// The platform layer on POSIX systems.
#include "core/platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace zelkated::platform {

PathRules pathRules()
{
    return PathRules::posix();
}

std::string executablePath()
{
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0)
        return {};
    buffer.resize(std::size_t(n));
    return buffer;
}

std::string currentDirectory()
{
    std::string buffer(PATH_MAX, '\0');
    if (!getcwd(buffer.data(), buffer.size()))
        return {};
    buffer.resize(buffer.find('\0'));
    return buffer;
}

bool setCurrentDirectory(const std::string &dir)
{
    return chdir(dir.c_str()) == 0;
}

bool deleteFile(const std::string &path)
{
    return unlink(path.c_str()) == 0;
}

bool fileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileStamp> fileStamp(const std::string &path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return std::nullopt;
    return FileStamp{static_cast<long long>(status.st_size),
                     static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
}

bool isDirectory(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isWritableDirectory(const std::string &dir)
{
    // access() also answers for a read-only mount, where even root may not write.
    return isDirectory(dir) && access(dir.c_str(), W_OK | X_OK) == 0;
}

bool replaceFile(const std::string &source, const std::string &target)
{
    return rename(source.c_str(), target.c_str()) == 0;
}

namespace {

// Writes all of bytes at fd's end.
bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += std::size_t(n);
        else if (n >= 0 || errno != EINTR)
            return false;
    }
    return true;
}

// Closes the new file at fd, written or not; one that was not is removed again.
NewFile closeNewFile(int fd, const std::string &path, bool written)
{
    if (close(fd) != 0)
        written = false;
    if (written)
        return NewFile::Written;
    unlink(path.c_str());
    return NewFile::NotWritten;
}

} // namespace

NewFile writeNewFile(const std::string &path, std::string_view bytes, const std::string &permissionsFrom)
{
    struct stat model;
    const bool copyMode = !permissionsFrom.empty() && stat(permissionsFrom.c_str(), &model) == 0;
    // Created private when the mode is copied, so the bytes are never
    // readable by more than the model allows.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, copyMode ? 0600 : 0666);
    if (fd < 0)
        return NewFile::NotCreated;
    // The umask would narrow the copied mode; a failure leaves the file private.
    if (copyMode)
        (void)fchmod(fd, model.st_mode & 07777);
    return closeNewFile(fd, path, writeAll(fd, bytes));
}

NewFile writePrivateFile(const std::string &path, const std::vector<std::string_view> &pieces,
                         const std::function<std::string()> &last)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return NewFile::NotCreated;
    bool written = true;
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        written = written && writeAll(fd, piece);
        size += piece.size();
    }
#ifdef __linux__
    // The disk starts on the pieces now, not at the flush below. Not on
    // their last, partial page, which the last bytes go to: writing into a
    // page on its way to the disk waits until it is there.
    const std::size_t wholePages = size / 4096 * 4096;
    if (written && wholePages > 0)
        (void)sync_file_range(fd, 0, off_t(wholePages), SYNC_FILE_RANGE_WRITE);
#endif
    written = written && writeAll(fd, last()) && fsync(fd) == 0;
    return closeNewFile(fd, path, written);
}

bool syncDirectory(const std::string &dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

namespace {

std::string withoutFinalSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool makePrivateFolderPath(const std::string &dir)
{
    if (dir.empty())
        return false;
    // Each folder from the top down; one that exists already refuses to be
    // made, which is no failure: only the whole path must end up a folder.
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1))
        mkdir(dir.substr(0, slash).c_str(), 0700);
    mkdir(withoutFinalSlashes(dir).c_str(), 0700);
    return keepFolderPrivate(dir);
}

bool keepFolderPrivate(const std::string &dir)
{
    // The folder is opened without following a link at its name, or a link
    // planted in a shared folder (/tmp, a runtime folder) would hand its
    // target to the mode change below and to every file written there. A
    // final "/" would have the link followed after all.
    const int fd = open(withoutFinalSlashes(dir).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    if (ok && (st.st_mode & 077))
        ok = fchmod(fd, st.st_mode & 0700) == 0;
    close(fd);
    return ok;
}

std::string linkTarget(const std::string &path)
{
    std::string current = path;
    // The system's own bound on a chain; a loop ends at one of its links.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n <= 0)
            break;
        target.resize(std::size_t(n));
        const auto slash = current.rfind('/');
        if (target.front() != '/' && slash != std::string::npos)
            target = current.substr(0, slash + 1) + target;
        current = target;
    }
    return current;
}

std::FILE *openRegularFile(const std::string &path)
{
    // Without O_NONBLOCK opening a FIFO waits for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE *file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

std::optional<std::string> accountHomeFolder()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir
        || found->pw_dir[0] == '\0')
        return std::nullopt;
    return std::string(found->pw_dir);
}

std::optional<std::string> environmentVariable(const std::string &name)
{
    const char *value = getenv(name.c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

void setEnvironmentVariable(const std::string &name, const std::string &value)
{
    setenv(name.c_str(), value.c_str(), 1);
}

void unsetEnvironmentVariable(const std::string &name)
{
    unsetenv(name.c_str());
}

std::optional<std::string> shortPathName(const std::string &path)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return path;
}

std::optional<std::string> findInPath(const std::string &name)
{
    const char *path = getenv("PATH");
    if (!path)
        return std::nullopt;
    std::string dirs(path);
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry is the current directory, as the shell reads PATH.
        const std::string candidate = (end > start ? dirs.substr(start, end - start) : std::string(".")) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0 && fileExists(candidate))
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

namespace {

// Stopped groups waiting for their forced end. A leader of our own is left
// unreaped until then: its number is the group's, and so it cannot pass to
// another process meanwhile, and the forced signal reaches only what the
// program started. When this process exits, every pending group is forced
// at once.
class ForcedEnds
{
public:
    ~ForcedEnds()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        if (m_worker.joinable())
            m_worker.join();
    }

    // ownChild: the leader is this process's child, reaped after the signal.
    void add(pid_t leader, bool ownChild)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_pending.push_back({leader, ownChild, std::chrono::steady_clock::now() + StopGrace});
            if (!m_worker.joinable())
                m_worker = std::thread([this] { work(); });
        }
        m_wake.notify_all();
    }

private:
    struct Pending {
        pid_t leader;
        bool ownChild;
        std::chrono::steady_clock::time_point due;
    };

    // Entries are added with one grace, so the first is always due first.
    void work()
    {
        std::unique_lock lock(m_mutex);
        while (!m_closing || !m_pending.empty()) {
            if (m_pending.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const Pending next = m_pending.front();
            if (!m_closing && std::chrono::steady_clock::now() < next.due) {
                m_wake.wait_until(lock, next.due);
                continue;
            }
            m_pending.pop_front();
            lock.unlock();
            kill(-next.leader, SIGKILL);
            while (next.ownChild && waitpid(next.leader, nullptr, 0) < 0 && errno == EINTR) {
            }
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_pending;
    bool m_closing = false;
    std::thread m_worker;
};

ForcedEnds &forcedEnds()
{
    static ForcedEnds ends;
    return ends;
}

// The stop of a group: politely now, by force once StopGrace has passed.
// ownChild: the leader is this process's child, left unreaped until then.
void endGroup(pid_t leader, bool ownChild)
{
    kill(-leader, SIGTERM);
    forcedEnds().add(leader, ownChild);
}

// How the program pid ended, once it has, leaving it unreaped: its number
// stays its group's until the caller reaps it or hands it to a forced end.
siginfo_t awaitEnd(pid_t pid)
{
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    return info;
}

void reap(pid_t pid)
{
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The group a started program named in groupFile: read only from a regular
// file of this user's, never through a link, and never this process's own
// group or one the number cannot be (0, 1 and below would signal far more).
std::optional<pid_t> namedGroup(const std::string &groupFile)
{
    if (groupFile.empty())
        return std::nullopt;
    const int fd = open(groupFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    char text[32] = {};
    const bool trusted = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()
                         && read(fd, text, sizeof text - 1) > 0;
    close(fd);
    if (!trusted)
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const long group = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || (*end != '\n' && *end != '\0') || group <= 1 || group > INT_MAX
        || pid_t(group) == getpgrp() || pid_t(group) == getpid())
        return std::nullopt;
    return pid_t(group);
}

} // namespace

namespace {

// The start time in /proc/<id>/stat (clock ticks after boot), or nullopt
// when the process is gone or has ended and waits to be reaped. 0 where the
// system has no /proc.
std::optional<unsigned long long> startTimeOf(long long id)
{
    std::FILE *file = std::fopen(("/proc/" + std::to_string(id) + "/stat").c_str(), "rb");
    if (!file)
        return std::nullopt;
    char buffer[1024];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = '\0';
    // The command name in parentheses may hold blanks and ")": the fields
    // that follow start after the last one.
    const char *fields = std::strrchr(buffer, ')');
    if (!fields)
        return std::nullopt;
    char state = 0;
    unsigned long long started = 0;
    // state is field 3, the start time field 22.
    if (std::sscanf(fields + 1, " %c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu",
                    &state, &started) != 2)
        return std::nullopt;
    if (state == 'Z' || state == 'X')
        return std::nullopt;
    return started;
}

bool hasProc()
{
    struct stat st;
    return stat("/proc/self/stat", &st) == 0;
}

} // namespace

ProcessIdentity currentProcess()
{
    const long long id = getpid();
    return {id, hasProc() ? startTimeOf(id).value_or(0) : 0};
}

namespace {

// The first line of a small system file, or empty.
std::string firstLineOf(const char *path)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return {};
    char buffer[256];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    const std::string text(buffer, n);
    return text.substr(0, text.find('\n'));
}

} // namespace

SystemIdentity currentSystem()
{
    std::string machine = firstLineOf("/etc/machine-id");
    if (machine.empty())
        machine = firstLineOf("/var/lib/dbus/machine-id");
    if (machine.empty()) {
        char name[256] = {};
        gethostname(name, sizeof name - 1);
        machine = name;
    }
    char space[64] = {};
    const ssize_t n = readlink("/proc/self/ns/pid", space, sizeof space - 1);
    const std::string pidSpace = n > 0 ? std::string(space, std::size_t(n)) : std::string();
    return {machine + " " + pidSpace, firstLineOf("/proc/sys/kernel/random/boot_id")};
}

bool isRunning(const ProcessIdentity &process)
{
    if (process.id <= 0)
        return false;
    if (hasProc()) {
        const auto started = startTimeOf(process.id);
        return started && (process.started == 0 || *started == process.started);
    }
    return kill(pid_t(process.id), 0) == 0 || errno == EPERM;
}

std::optional<int> runAndWait(const std::vector<std::string> &argv, StandardInput input, StopRequest *stop,
                              std::string *errorOutput, const std::string &groupFile)
{
    if (argv.empty())
        return std::nullopt;
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    int errorPipe[2] = {-1, -1};
    if (errorOutput && pipe2(errorPipe, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == StandardInput::Null)
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (errorOutput)
        posix_spawn_file_actions_adddup2(&actions, errorPipe[1], 2);
    // A session of its own makes the program a group that can be ended as a
    // whole; nor do the keys of a terminal the editor was started from reach it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The leader stays unreaped while a stop can come, so the group's number
    // is still ours when it does; after a stop the forced end reaps it.
    std::atomic<bool> stopped = false;
    if (stop && started == 0) {
        stop->onRequest([&] {
            endGroup(pid, true);
            if (const auto group = namedGroup(groupFile))
                endGroup(*group, false);
            stopped = true;
        });
    }
    if (errorOutput) {
        close(errorPipe[1]);
        // Read while it runs, so that a full pipe never holds it up. The end
        // comes when the last process holding the pipe has ended, or with a
        // stop, after which the call waits for the program alone.
        char buffer[4096];
        pollfd readable{errorPipe[0], POLLIN, 0};
        while (started == 0 && !stopped) {
            const int polled = poll(&readable, 1, 100);
            if (polled == 0 || (polled < 0 && errno == EINTR))
                continue;
            const ssize_t n = polled < 0 ? 0 : read(errorPipe[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            errorOutput->append(buffer, std::size_t(n));
        }
        close(errorPipe[0]);
    }
    if (started != 0)
        return std::nullopt;

    const siginfo_t info = awaitEnd(pid);
    if (stop)
        stop->onRequest({});
    if (!stopped)
        reap(pid);
    return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

namespace {

void closeAll(std::initializer_list<int> fds)
{
    for (const int fd : fds) {
        if (fd >= 0)
            close(fd);
    }
}

// This process's environment with the variables given set on top of it, as
// "NAME=value" entries.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>> &variables)
{
    std::vector<std::string> entries;
    for (char **entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(variables.begin(), variables.end(),
                                          [&](const auto &variable) { return variable.first == name; });
        if (!replaced)
            entries.emplace_back(text);
    }
    for (const auto &[name, value] : variables)
        entries.push_back(name + "=" + value);
    return entries;
}

// Writes to a pipe whose reader has gone raise SIGPIPE, which would end this
// process: the signal is held back for this thread meanwhile, and one the
// write raised is taken back before it is let through.
bool writeToPipe(int fd, std::string_view bytes)
{
    sigset_t pipeSignal, previous, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    const bool written = writeAll(fd, bytes);
    if (!written && errno == EPIPE && !wasPending) {
        const timespec now{};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

} // namespace

struct ChildProcess::Handles {
    pid_t pid = 0;
    int input = -1;
    int output = -1;
    int error = -1;
    // Written to once by a stop, so that readers waiting on a stream learn
    // of it; never read, and so readable from then on.
    int wakeRead = -1;
    int wakeWrite = -1;

    std::mutex mutex; // guards what follows
    bool stopped = false; // the forced end reaps the program then
    bool collected = false;
    std::chrono::steady_clock::time_point readsEnd; // after a stop

    ~Handles() { closeAll({input, output, error, wakeRead, wakeWrite}); }
};

ChildProcess::ChildProcess(std::unique_ptr<Handles> handles)
    : m_handles(std::move(handles))
{
}

ChildProcess::~ChildProcess()
{
    stop();
}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string> &argv,
                                                  const std::string &workingDirectory,
                                                  const std::vector<std::pair<std::string, std::string>> &environment)
{
    if (argv.empty())
        return nullptr;
    int input[2] = {-1, -1}, output[2] = {-1, -1}, error[2] = {-1, -1}, wake[2] = {-1, -1};
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 || pipe2(error, O_CLOEXEC) != 0
        || pipe2(wake, O_CLOEXEC) != 0) {
        closeAll({input[0], input[1], output[0], output[1], error[0], error[1], wake[0], wake[1]});
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    handles->input = input[1];
    handles->output = output[0];
    handles->error = error[0];
    handles->wakeRead = wake[0];
    handles->wakeWrite = wake[1];

    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> entries = environmentWith(environment);
    std::vector<char *> envp;
    for (auto &entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, error[1], 2);
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    // A session of its own, as for runAndWait.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const int started = posix_spawnp(&handles->pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    closeAll({input[0], output[1], error[1]});
    if (started != 0)
        return nullptr;
    return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(handles)));
}

std::size_t ChildProcess::read(Stream stream, char *buffer, std::size_t size)
{
    const int fd = stream == Stream::Output ? m_handles->output : m_handles->error;
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_handles->wakeRead, POLLIN, 0}};
    for (;;) {
        int timeout = -1;
        {
            const std::lock_guard lock(m_handles->mutex);
            if (m_handles->stopped) {
                fds[1].fd = -1;
                const auto left = m_handles->readsEnd - std::chrono::steady_clock::now();
                timeout = int(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1));
            }
        }
        const int polled = poll(fds, 2, timeout);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return 0;
        if (!fds[0].revents)
            continue; // woken by a stop
        const ssize_t n = ::read(fd, buffer, size);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 ? std::size_t(n) : 0;
    }
}

bool ChildProcess::write(std::string_view bytes)
{
    return m_handles->input >= 0 && writeToPipe(m_handles->input, bytes);
}

void ChildProcess::closeInput()
{
    if (m_handles->input >= 0)
        close(m_handles->input);
    m_handles->input = -1;
}

std::optional<int> ChildProcess::wait()
{
    const siginfo_t info = awaitEnd(m_handles->pid);
    const std::lock_guard lock(m_handles->mutex);
    if (m_handles->collected)
        return std::nullopt;
    m_handles->collected = true;
    if (!m_handles->stopped)
        reap(m_handles->pid);
    if (m_handles->stopped || info.si_code != CLD_EXITED)
        return std::nullopt;
    return info.si_status;
}

void ChildProcess::stop()
{
    const std::lock_guard lock(m_handles->mutex);
    if (m_handles->stopped || m_handles->collected)
        return;
    m_handles->stopped = true;
    endGroup(m_handles->pid, true);
    // A second more than the forced end takes, for the pipes to drain.
    m_handles->readsEnd = std::chrono::steady_clock::now() + StopGrace + std::chrono::seconds(1);
    (void)writeAll(m_handles->wakeWrite, "x");
}

namespace {

// Whether path, a link, ends at a file inside realDir (a real path with its
// final "/") or below it.
bool linkStaysWithin(const std::string &path, const std::string &realDir)
{
    char *real = realpath(path.c_str(), nullptr);
    if (!real)
        return false;
    const bool within = std::string_view(real).starts_with(realDir);
    free(real);
    return within;
}

// forEachVisibleEntry's listing; with linksWithin, a link is kept only when
// linkStaysWithin.
void listVisibleEntries(const std::string &dir, EntryKind kind, bool linksWithin,
                        const std::function<void(std::string name)> &found)
{
    DIR *listing = opendir(dir.empty() ? "." : dir.c_str());
    if (!listing)
        return;
    const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    // Empty when the folder has no real path: then no link is kept.
    std::string realDir;
    if (linksWithin) {
        if (char *real = realpath(dir.empty() ? "." : dir.c_str(), nullptr)) {
            realDir = real;
            free(real);
            if (realDir.back() != '/')
                realDir += '/';
        }
    }
    while (const dirent *entry = readdir(listing)) {
        if (entry->d_name[0] == '.')
            continue;
        // The listing's own type saves a call per file; links and file
        // systems that give no type are asked about the file itself.
        const bool files = kind == EntryKind::File;
        bool wanted = entry->d_type == (files ? DT_REG : DT_DIR);
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            const std::string path = prefix + entry->d_name;
            struct stat st;
            wanted = stat(path.c_str(), &st) == 0 && (files ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode));
            if (wanted && linksWithin)
                wanted = !realDir.empty() && linkStaysWithin(path, realDir);
        }
        if (wanted)
            found(entry->d_name);
    }
    closedir(listing);
}

} // namespace

void forEachVisibleEntry(const std::string &dir, EntryKind kind, const std::function<void(std::string name)> &found)
{
    listVisibleEntries(dir, kind, false, found);
}

void forEachVisibleFileWithin(const std::string &dir, const std::function<void(std::string name)> &found)
{
    listVisibleEntries(dir, EntryKind::File, true, found);
}

DirectoryReader::DirectoryReader(const std::string &dir)
    : m_handle(open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

DirectoryReader::~DirectoryReader()
{
    if (m_handle >= 0)
        close(int(m_handle));
}

std::optional<std::size_t> DirectoryReader::readFileInto(const std::string &name, std::string &buffer) const
{
    if (m_handle < 0)
        return std::nullopt;
    // Non-blocking: a FIFO put in a file's place after the listing gives
    // nothing instead of waiting for a writer.
    const int fd = openat(int(m_handle), name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    constexpr std::size_t initialSize = 64 * 1024;
    if (buffer.size() < initialSize)
        buffer.resize(initialSize);
    std::size_t length = 0;
    bool checked = false;
    for (;;) {
        const ssize_t n = read(fd, buffer.data() + length, buffer.size() - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        length += std::size_t(n);
        // A regular file reads short only at its end (POSIX), so a file
        // smaller than the buffer takes one call and no second one to see 0.
        if (length < buffer.size())
            break;
        // The listing saw a regular file, but the name may lead elsewhere by
        // now: a device such as /dev/zero would be read until memory runs
        // out. Asked only once the buffer is full, so that the many files
        // smaller than it cost no call more; a regular file's size then
        // gives the room for the rest.
        std::size_t room = buffer.size() * 2;
        if (!checked) {
            struct stat st;
            if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                close(fd);
                return std::nullopt;
            }
            checked = true;
            room = std::max(room / 2 + 1, std::size_t(st.st_size) + 1);
        }
        buffer.resize(room);
    }
    close(fd);
    return length;
}

void (*informationBeep)() = [] {};

} // namespace zelkated::platform
