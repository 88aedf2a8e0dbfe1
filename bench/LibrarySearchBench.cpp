// The library search against ripgrep, whole process against whole process, on a large library folder.
// Usage: library_search_bench DIR [WORD ...]   (default words: a rare one, a common one, one in no file)
// Runs library_search (beside this program) and "rg -li WORD DIR" in turn, prints the median times and the
// median of the pairwise ratios, and checks that the hits equal
// "rg -li --max-depth 1 -g '*.[dD][eE][fF]' WORD DIR". Make DIR with make-library-corpus.
#include "ProcessTiming.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The file names in a listing of hits, one a line, any directory part dropped.
std::set<std::string> hitNames(const std::string &file)
{
    std::set<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        names.insert(line.substr(line.rfind('/') + 1));
    return names;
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
