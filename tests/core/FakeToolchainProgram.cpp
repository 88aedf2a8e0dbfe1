// A stand-in for the toolchain's programs and the programs it builds: logs how it was called, echoes a line.
//
// Each call appends to the file named by ZELKATED_FAKE_TOOL_LOG:
//   tool=<its name as the script called it>
//   args=<count>:<the arguments joined by blanks>
//   cwd=<its current directory>
//   M2LIB=<the variable, or "(unset)">
// and writes "<name> <arguments>" to standard output, which the scripts capture.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char **argv)
{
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
    return 0;
}
