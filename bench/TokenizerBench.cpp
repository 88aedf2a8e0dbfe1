// Throughput of the Modula-2 tokenizer, and of its scan for the comment state
// alone, over about 50 MB of gm2's own sources.
#include "BenchTiming.h"
#include "core/LineSplit.h"
#include "editor/Modula2Tokenizer.h"
#include "Gm2Sources.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using zelkated::Modula2Tokenizer;

namespace {

constexpr std::size_t kTargetBytes = 50u << 20;
constexpr int kRounds = 9;

void printSpread(const char *what, const std::vector<double> &mbPerSecond)
{
    const Spread s = spread(mbPerSecond);
    std::printf("%s: min %.1f, median %.1f, max %.1f MB/s\n", what, s.min, s.median, s.max);
}

} // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path root = argc > 1 ? argv[1] : "/usr/lib/gcc/x86_64-linux-gnu/12/m2";
    const std::string corpus = gm2Sources(root, kTargetBytes);
    if (corpus.empty()) {
        std::fprintf(stderr, "no .mod files under %s\n", root.c_str());
        return 1;
    }
    const std::vector<std::string> lines = zelkated::splitLines(corpus, zelkated::NulByte::IsText).lines;
    const double megabytes = double(corpus.size()) / (1 << 20);

    std::vector<Modula2Tokenizer::Run> runs;
    std::size_t totalRuns = 0;
    std::vector<double> tokenizer;
    for (int round = 0; round < kRounds; ++round) {
        totalRuns = 0;
        Modula2Tokenizer::State state;
        const auto begin = std::chrono::steady_clock::now();
        for (const std::string &line : lines) {
            runs.clear();
            state = Modula2Tokenizer::tokenizeLine(line, state, runs);
            totalRuns += runs.size();
        }
        tokenizer.push_back(megabytes / secondsSince(begin));
    }
    std::printf("%.1f MB in %zu lines, %zu runs per pass, %d rounds\n", megabytes, lines.size(), totalRuns, kRounds);
    printSpread("tokenizer (goal >= 300)", tokenizer);

    std::vector<double> scan;
    for (int round = 0; round < kRounds; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        const auto state = Modula2Tokenizer::stateAfterLines(corpus, {});
        scan.push_back(megabytes / secondsSince(begin));
        if (state != Modula2Tokenizer::State{})
            std::fprintf(stderr, "the sources end inside a comment\n");
    }
    printSpread("comment-state scan", scan);
    return 0;
}
