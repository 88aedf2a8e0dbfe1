// Throughput of the Modula-2 tokenizer, and of its scan for the comment state
// alone, over about 50 MB of gm2's own sources.
#include "core/LineSplit.h"
#include "editor/Modula2Tokenizer.h"
#include "Gm2Sources.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using zelkated::Modula2Tokenizer;

namespace {

constexpr std::size_t kTargetBytes = 50u << 20;
constexpr int kRounds = 5;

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

    std::vector<Modula2Tokenizer::Run> runs;
    std::size_t totalRuns = 0;
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        totalRuns = 0;
        auto state = Modula2Tokenizer::State::Normal;
        const auto begin = std::chrono::steady_clock::now();
        for (const std::string &line : lines) {
            runs.clear();
            state = Modula2Tokenizer::tokenizeLine(line, state, runs);
            totalRuns += runs.size();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        const double mbPerSecond = double(corpus.size()) / (1 << 20) / took.count();
        best = std::max(best, mbPerSecond);
        std::printf("round %d: %.3f s, %.1f MB/s\n", round + 1, took.count(), mbPerSecond);
    }
    std::printf("tokenizer: %.1f MB in %zu lines, %zu runs per pass, best %.1f MB/s\n",
                double(corpus.size()) / (1 << 20), lines.size(), totalRuns, best);

    double bestScan = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        const auto state = Modula2Tokenizer::stateAfterLines(corpus, Modula2Tokenizer::State::Normal);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        bestScan = std::max(bestScan, double(corpus.size()) / (1 << 20) / took.count());
        if (state != Modula2Tokenizer::State::Normal)
            std::fprintf(stderr, "the sources end inside a comment\n");
    }
    std::printf("comment-state scan: best %.1f MB/s\n", bestScan);
    return 0;
}
