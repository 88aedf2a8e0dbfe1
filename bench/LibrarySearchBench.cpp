// The library search against ripgrep, whole process against whole process, on a large library folder.
// Usage: library_search_bench DIR [WORD ...]   (default words: a rare one, a common one, one in no file)
// Runs library_search (beside this program) and "rg -li WORD DIR" in turn, prints the median times and the
// median of the pairwise ratios, and checks that the hits equal
// "rg -li --max-depth 1 -g '*.[dD][eE][fF]' WORD DIR". Make DIR with make-library-corpus.
#include "BenchTiming.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run {
    double wall = 0;
    double cpu = 0;
};

// Runs argv with its standard output into outFile (a file, not /dev/null:
// rg stops early when it sees /dev/null).
Run runTimed(const std::vector<std::string> &argv, const std::string &outFile)
{
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    return {double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9,
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The file names in a listing of hits, one a line, any directory part dropped.
std::set<std::string> hitNames(const std::string &file)
{
    std::set<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        names.insert(line.substr(line.rfind('/') + 1));
    return names;
}

std::string besideThisProgram(const char *argv0, const std::string &name)
{
    const std::string self(argv0);
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? name : self.substr(0, slash + 1) + name;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [WORD ...]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::string> words(argv + 2, argv + argc);
    if (words.empty())
        words = {"Preemptive", "PROCEDURE", "Zelkatqx"};
    const std::string ours = besideThisProgram(argv[0], "library_search");
    const std::string outFile = "/tmp/library_search_bench." + std::to_string(getpid());
    constexpr int pairs = 9;
    bool allEqual = true;

    std::printf("%-12s %6s %10s %10s %10s %10s\n", "word", "hits", "ours s", "rg s", "wall ratio", "cpu ratio");
    for (const auto &word : words) {
        const std::vector<std::string> a = {ours, word, dir};
        const std::vector<std::string> b = {"rg", "-li", word, dir};
        runTimed(a, outFile);
        runTimed(b, outFile);
        std::vector<double> wallA, wallB, wallRatio, cpuRatio;
        for (int i = 0; i < pairs; ++i) {
            const Run ra = runTimed(a, outFile);
            const Run rb = runTimed(b, outFile);
            wallA.push_back(ra.wall);
            wallB.push_back(rb.wall);
            wallRatio.push_back(ra.wall / rb.wall);
            cpuRatio.push_back(ra.cpu / rb.cpu);
        }
        runTimed(a, outFile);
        const auto oursHits = hitNames(outFile);
        runTimed({"rg", "-li", "--max-depth", "1", "-g", "*.[dD][eE][fF]", word, dir}, outFile);
        const bool equal = oursHits == hitNames(outFile);
        allEqual = allEqual && equal;
        std::printf("%-12s %6zu %10.3f %10.3f %10.3f %10.3f%s\n", word.c_str(), oursHits.size(), median(wallA),
                    median(wallB), median(wallRatio), median(cpuRatio), equal ? "" : "  HITS DIFFER FROM RG");
    }
    unlink(outFile.c_str());
    std::printf("ratios: medians of %d pairs run in turn, ours / rg; goal at most 0.6\n", pairs);
    return allEqual ? 0 : 1;
}
