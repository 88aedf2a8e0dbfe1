// Throughput of the Modula-2 tokenizer over about 50 MB of gm2's own sources.
#include "core/LineSplit.h"
#include "editor/Modula2Tokenizer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using zelkated::Modula2Tokenizer;

namespace {

constexpr std::size_t kTargetBytes = 50u << 20;
constexpr int kRounds = 5;

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The gm2 sources, concatenated again and again until the target size.
std::string buildCorpus(const std::filesystem::path &root)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".mod")
            files.push_back(entry.path());
    std::ranges::sort(files);
    std::string one;
    for (const auto &file : files)
        one += readFile(file);
    std::string corpus;
    if (one.empty())
        return corpus;
    corpus.reserve(kTargetBytes + one.size());
    while (corpus.size() < kTargetBytes)
        corpus += one;
    return corpus;
}

} // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path root = argc > 1 ? argv[1] : "/usr/lib/gcc/x86_64-linux-gnu/12/m2";
    const std::string corpus = buildCorpus(root);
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
    return 0;
}
