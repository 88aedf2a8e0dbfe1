// Throughput of the Modula-2 tokenizer, and of its scan for the comment state
// alone, over about 50 MB of gm2's own sources: by the clock, and by the
// processor time used, which a busy machine disturbs less.
#include "BenchTiming.h"
#include "core/LineSplit.h"
#include "editor/Modula2Tokenizer.h"
#include "Gm2Sources.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using zelkated::Modula2Tokenizer;

namespace {

// Reads the corpus into memory and splits it before any timing, so neither step counts in the
// rates. Two passes are then measured: one tokenizes line by line, handing the state at the end of
// each line to the next, and the other derives just the final state from the unsplit text. measure
// repeats a pass kRounds times against both clocks, and printSpread reduces its rates to one
// printed line.
constexpr std::size_t kTargetBytes = 50u << 20;
constexpr int kRounds = 9;

// MB/s of each round, by the clock and by processor time.
struct Rates {
    std::vector<double> wall;
    std::vector<double> processor;
};

template<typename Pass>
Rates measure(double megabytes, Pass pass)
{
    Rates rates;
    for (int round = 0; round < kRounds; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        const std::clock_t processorBegin = std::clock();
        pass();
        // std::clock counts ticks of processor time, and dividing by CLOCKS_PER_SEC turns them
        // into seconds: 50 MB in 0.2 s gives 250 MB/s.
        rates.processor.push_back(megabytes / (double(std::clock() - processorBegin) / CLOCKS_PER_SEC));
        rates.wall.push_back(megabytes / secondsSince(begin));
    }
    return rates;
}

void printSpread(const char *what, const Rates &rates)
{
    const Spread wall = spread(rates.wall);
    const Spread processor = spread(rates.processor);
    std::printf("%s, MB/s: min %.1f, median %.1f, max %.1f; by processor time min %.1f, median %.1f, max %.1f\n",
                what, wall.min, wall.median, wall.max, processor.min, processor.median, processor.max);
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
    const Rates tokenizer = measure(megabytes, [&] {
        // Reset at the start of each pass, so the figure printed later is that of one pass and not
        // the sum over all rounds.
        totalRuns = 0;
        Modula2Tokenizer::State state{};
        for (const std::string &line : lines) {
            // Clearing keeps the vector's capacity, so later lines can reuse the storage instead
            // of allocating again.
            runs.clear();
            state = Modula2Tokenizer::tokenizeLine(line, state, runs);
            totalRuns += runs.size();
        }
    });
    std::printf("%.1f MB in %zu lines, %zu runs per pass, %d rounds\n", megabytes, lines.size(), totalRuns, kRounds);
    printSpread("tokenizer (goal >= 300)", tokenizer);

    const Rates scan = measure(megabytes, [&] {
        // Runs in every round, so a corpus that ends inside a comment prints this message kRounds
        // times.
        if (Modula2Tokenizer::stateAfterLines(corpus, {}) != Modula2Tokenizer::State{})
            std::fprintf(stderr, "the sources end inside a comment\n");
    });
    printSpread("comment-state scan", scan);
    return 0;
}
