// A program for the process session's tests: writes lines, answers its input, ignores the polite stop, leaves children behind.
//
//   lines CODE      writes lines on both streams, a long one and a last one
//                   without a line end, and ends with CODE
//   place NAME ARGUMENT...  writes its current folder, the variable NAME
//                   and each argument in brackets, a line each
//   answer          answers each line read with "eco <line>"; ends with 7 at
//                   the input's end
//   killed          ends by a signal (POSIX)
//   stubborn IDS    ignores the polite stop, starts a copy of itself that
//                   sleeps (ignoring it too), writes "<copy's id> <own id>"
//                   to IDS, which appears whole, writes "listo" and sleeps
//   leaves IDS      the same, but ends at once, leaving the copy, which holds
//                   its output, behind
//   escapes IDS     the same as stubborn, but the copy leaves the group for
//                   a session of its own first (POSIX)
//   sleeps          sleeps for ever
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void sleepForever()
{
    for (;;) {
#ifdef _WIN32
        Sleep(INFINITE);
#else
        pause();
#endif
    }
}

long ownId()
{
#ifdef _WIN32
    return long(GetCurrentProcessId());
#else
    return long(getpid());
#endif
}

// A copy of this program that sleeps, holding this one's output, in a
// session of its own when leaves; its id.
long startSleepingCopy(const char *self, bool leaves)
{
#ifdef _WIN32
    (void)self;
    (void)leaves;
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string commandLine = std::string("\"") + path + "\" sleeps";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION copy{};
    if (!CreateProcessA(path, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &copy))
        std::exit(3);
    return long(copy.dwProcessId);
#else
    const pid_t copy = fork();
    if (copy == 0) {
        if (leaves)
            setsid();
        execl(self, self, "sleeps", static_cast<char *>(nullptr));
        _exit(3);
    }
    return long(copy);
#endif
}

void recordIds(const std::string &idsFile, long copy)
{
    const std::string draft = idsFile + ".new";
    if (std::FILE *ids = std::fopen(draft.c_str(), "wb")) {
        std::fprintf(ids, "%ld %ld\n", copy, ownId());
        std::fclose(ids);
        std::filesystem::rename(draft, idsFile);
    }
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // The bytes as written: text mode would write each LF as CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "lines" && argc == 3) {
        std::cout << "uno\n\ndos\r\n" << std::flush;
        std::cerr << "error uno\n" << std::flush;
        std::cout << std::string(200000, 'x') << "\nsin fin" << std::flush;
        std::cerr << "error dos\r\n" << std::flush;
        return std::atoi(argv[2]);
    }
    if (mode == "place" && argc >= 3) {
        const char *value = std::getenv(argv[2]);
        std::cout << std::filesystem::current_path().string() << "\n" << (value ? value : "(unset)") << "\n";
        for (int i = 3; i < argc; ++i)
            std::cout << "[" << argv[i] << "]\n";
        return 0;
    }
    if (mode == "answer") {
        for (std::string line; std::getline(std::cin, line);)
            std::cout << "eco " << line << std::endl;
        return 7;
    }
#ifndef _WIN32
    if (mode == "killed")
        raise(SIGKILL);
#endif
    if ((mode == "stubborn" || mode == "leaves" || mode == "escapes") && argc == 3) {
#ifndef _WIN32
        // An ignored signal stays ignored across exec: the copy ignores it too.
        signal(SIGTERM, SIG_IGN);
#endif
        recordIds(argv[2], startSleepingCopy(argv[0], mode == "escapes"));
        std::cout << "listo" << std::endl;
        if (mode == "leaves")
            return 0;
        sleepForever();
    }
    if (mode == "sleeps")
        sleepForever();
    return 2;
}
