// The find in files against ripgrep, whole process against whole process, on a large library folder.
// Usage: find_in_files_bench DIR [WORD ...]   (default words: a rare one, a common one, one in no file)
// Runs find_in_files (beside this program) and "rg -n WORD DIR" in turn, case-sensitive and then ignoring
// case ("-i" to both), prints the median times and the median of the pairwise ratios, and checks that the
// lines with hits equal those of "rg -n --max-depth 1 --iglob '*.mod' --iglob '*.def' WORD DIR".
// Make DIR with make-library-corpus.
#include "ProcessTiming.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The "FILE:LINE" of each hit line of a listing, the directory part dropped;
// lines that name no position (the last one) are left out.
std::set<std::string> hitLines(const std::string &file)
{
    std::set<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto name = line.rfind('/', line.find(':')) + 1;
        const auto colon = line.find(':');
        const auto lineEnd = line.find(':', colon + 1);
        if (colon == std::string::npos || lineEnd == std::string::npos)
            continue;
        lines.insert(line.substr(name, lineEnd - name));
    }
    return lines;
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
    const std::string ours = besideThisProgram(argv[0], "find_in_files");
    const std::string outFile = "/tmp/find_in_files_bench." + std::to_string(getpid());
    constexpr int pairs = 9;
    bool allEqual = true;

    std::printf("%-12s %4s %8s %10s %10s %10s %10s\n", "word", "case", "lines", "ours s", "rg s", "wall ratio",
                "cpu ratio");
    for (const auto &word : words) {
        for (const bool ignoreCase : {false, true}) {
            std::vector<std::string> a = {ours, word, dir};
            std::vector<std::string> b = {"rg", "-n", word, dir};
            std::vector<std::string> check = {"rg",      "-n",      "--max-depth", "1",  "--iglob",
                                              "*.mod", "--iglob", "*.def",       word, dir};
            if (ignoreCase) {
                a.insert(a.begin() + 1, "-i");
                b.insert(b.begin() + 1, "-i");
                check.insert(check.begin() + 1, "-i");
            }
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
            const auto oursLines = hitLines(outFile);
            runTimed(check, outFile);
            const bool equal = oursLines == hitLines(outFile);
            allEqual = allEqual && equal;
            std::printf("%-12s %4s %8zu %10.3f %10.3f %10.3f %10.3f%s\n", word.c_str(), ignoreCase ? "-i" : "",
                        oursLines.size(), median(wallA), median(wallB), median(wallRatio), median(cpuRatio),
                        equal ? "" : "  HITS DIFFER FROM RG");
        }
    }
    unlink(outFile.c_str());
    std::printf("ratios: medians of %d pairs run in turn, ours / rg; goal at most 0.6\n", pairs);
    return allEqual ? 0 : 1;
}
