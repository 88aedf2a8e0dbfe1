// Recovery copies: how long the copy of a 10 MB document takes to write (flushed to disk, as the writer does it).
#include "core/RecoveryFolder.h"
#include "BenchTiming.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDocumentBytes = 10u << 20;
constexpr int kRounds = 20;

// Source-like lines of printable bytes, CR LF ended.
std::string largeDocument()
{
    std::mt19937 random(7);
    std::string text;
    text.reserve(kDocumentBytes + 100);
    while (text.size() < kDocumentBytes) {
        const std::size_t length = random() % 70;
        for (std::size_t i = 0; i < length; ++i)
            text += char(' ' + random() % 95);
        text += "\r\n";
    }
    return text;
}

void printFigures(const char *what, const std::vector<double> &seconds)
{
    const Spread figures = spread(seconds);
    std::printf("%s: min %.1f ms, median %.1f ms, max %.1f ms over %zu rounds\n", what, figures.min * 1e3,
                figures.median * 1e3, figures.max * 1e3, seconds.size());
}

} // namespace

int main(int argc, char **argv)
{
    // The folder's disk decides the figure: give one on the disk that holds
    // the real recovery folder.
    const fs::path parent = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path scratch = parent / ("zelkated-recovery-bench-" + std::to_string(std::random_device()()));
    const zelkated::RecoveryFolder folder((scratch / "recovery").string());
    const zelkated::RecoveryName name{zelkated::thisRecoveryOwner(), 1};
    const zelkated::RecoveryCopy copy{largeDocument(), "/home/u/grande.mod", "grande.mod", "\r\n"};

    std::vector<double> writes;
    for (int round = 0; round < kRounds; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        if (!folder.write(name, copy)) {
            std::fprintf(stderr, "cannot write in %s\n", folder.path().c_str());
            return 1;
        }
        writes.push_back(secondsSince(begin));
    }
    printFigures("copy of a 10 MB document, written and flushed", writes);
    fs::remove_all(scratch);
    return 0;
}
