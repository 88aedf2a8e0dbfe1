// A stand-in for the toolchain's programs and the programs it builds: logs how it was called, echoes a line.
//
// Each call appends to the file named by ZELKATED_FAKE_TOOL_LOG:
//   tool=<its name as the script called it>
//   args=<count>:<the arguments joined by blanks>
//   cwd=<its current directory>
//   M2LIB=<the variable, or "(unset)">
// and writes "<name> <arguments>" to standard output, which the scripts capture.
// With ZELKATED_FAKE_TOOL_FOREVER naming a file it then never ends: it starts
// a copy of itself that never ends either, writes "<copy's id> <own id>" to
// that file (which appears whole) and sleeps.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char *const ForeverArgument = "--forever";

[[noreturn]] void sleepForever()
{
    for (;;)
        Sleep(INFINITE);
}

// Returns only when the copy cannot be started.
void startCopyAndSleepForever(const char *idsFile)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" " + ForeverArgument;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION copy{};
    if (!CreateProcessA(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &copy))
        return;
    const std::string draft = std::string(idsFile) + ".new";
    if (std::FILE *ids = std::fopen(draft.c_str(), "wb")) {
        std::fprintf(ids, "%lu %lu\n", copy.dwProcessId, GetCurrentProcessId());
        std::fclose(ids);
        MoveFileExA(draft.c_str(), idsFile, MOVEFILE_REPLACE_EXISTING);
    }
    sleepForever();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == ForeverArgument)
        sleepForever();
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    std::string args;
    for (int i = 1; i < argc; ++i)
        args += (i > 1 ? " " : "") + std::string(argv[i]);
    const char *library = std::getenv("M2LIB");
    const char *logPath = std::getenv("ZELKATED_FAKE_TOOL_LOG");
    if (!logPath)
        return 2;
    std::FILE *log = std::fopen(logPath, "ab");
    if (!log)
        return 3;
    std::fprintf(log, "tool=%s\nargs=%d:%s\ncwd=%s\nM2LIB=%s\n", name.c_str(), argc - 1, args.c_str(),
                 std::filesystem::current_path().string().c_str(), library ? library : "(unset)");
    std::fclose(log);
    std::printf("%s %s\n", name.c_str(), args.c_str());
    if (const char *idsFile = std::getenv("ZELKATED_FAKE_TOOL_FOREVER")) {
        std::fflush(stdout);
        startCopyAndSleepForever(idsFile);
        return 4;
    }
    return 0;
}
