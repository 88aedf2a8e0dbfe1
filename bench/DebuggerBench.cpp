// The debugger against gdb alone, on the two-module program of the tests: start to the first breakpoint's stop, and one step.
// Usage: debugger_bench [rounds]. Prints medians (smallest, largest) and the differences the goals name:
// - start: GdbDebugger from gdb's start to the first snapshot, against `gdb -batch -ex 'break F:L' -ex run`
//   as a whole process (the goal: at most 1.3 times);
// - step: -exec-next sent to the snapshot delivered, against gdb's own answers to -exec-next and
//   -stack-list-variables (the goal: at most 30 ms more).
#include "BenchTiming.h"
#include "ProcessTiming.h"
#include "core/GdbDebugger.h"
#include "core/GdbPrograms.h"
#include "core/LiveGdb.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zelkated;
using namespace zelkated::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto patience = std::chrono::seconds(60);

struct Session {
    std::vector<double> startTimes;
    std::vector<double> stepTimes;
};

// One session of GdbDebugger: to the breakpoint, then steps until the program ends.
void debuggerSession(const std::string &folder, Session &figures)
{
    LiveGdb *gdb = nullptr;
    bool stopped = false, ended = false;
    GdbDebugger debugger({
        [&](std::string command) { gdb->send(command); },
        [&](const DebugSnapshot &) { stopped = true; },
        [] {},
        [&](int) { ended = true; },
        [](std::string message) { std::fprintf(stderr, "gdb: %s\n", message.c_str()); },
    });
    const auto begin = Clock::now();
    LiveGdb live(gdbCommandLine(folder + "/Principal"), folder);
    gdb = &live;
    GdbDebugger::Start start;
    start.arguments = "> /dev/null 2>&1 < /dev/null";
    start.programFolders = {folder};
    start.breakpoints = {{folder + "/Principal.mod", 29}};
    debugger.start(start);
    auto waitForStop = [&] {
        stopped = false;
        const auto deadline = Clock::now() + patience;
        while (!stopped && !ended) {
            const auto line = live.line(deadline);
            if (!line)
                break;
            debugger.lineFromGdb(*line);
        }
    };
    waitForStop();
    figures.startTimes.push_back(secondsSince(begin));
    for (int step = 0; step < 8 && !ended; ++step) {
        const auto stepBegin = Clock::now();
        debugger.stepOver();
        waitForStop();
        if (stopped)
            figures.stepTimes.push_back(secondsSince(stepBegin));
    }
    debugger.quit();
}

// The same steps asked of gdb alone: -exec-next to its stop, then the variables.
void rawSession(const std::string &folder, std::vector<double> &stepTimes)
{
    LiveGdb gdb({"gdb", "--interpreter=mi2", "--nx", "-q", "-ex", "set mi-async on", folder + "/Principal"}, folder);
    const auto until = [&](const std::string &prefix) {
        const auto deadline = Clock::now() + patience;
        while (const auto line = gdb.line(deadline)) {
            if (line->starts_with(prefix))
                return;
        }
    };
    gdb.send("-exec-arguments > /dev/null 2>&1 < /dev/null\n-break-insert " + folder + "/Principal.mod:29\n-exec-run\n");
    until("*stopped");
    for (int step = 0; step < 8; ++step) {
        const auto begin = Clock::now();
        gdb.send("-exec-next\n");
        until("*stopped");
        gdb.send("-stack-list-variables --all-values\n");
        until("^done");
        stepTimes.push_back(secondsSince(begin));
    }
    gdb.send("-gdb-exit\n");
}

void print(const char *what, const std::vector<double> &values)
{
    const Spread s = spread(values);
    std::printf("%-44s %8.1f ms  (%.1f .. %.1f)\n", what, s.median * 1e3, s.min * 1e3, s.max * 1e3);
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    char folderTemplate[] = "/tmp/debugger-bench-XXXXXX";
    if (!mkdtemp(folderTemplate))
        return 2;
    const std::string folder = folderTemplate;
    if (!buildGdbPrograms(ZELKATED_SOURCE_DIR "/tests/data/gdb/pim", folder)) {
        std::fprintf(stderr, "gm2 could not build the program\n");
        return 2;
    }

    Session ours;
    std::vector<double> batch, rawSteps;
    for (int round = 0; round < rounds; ++round) {
        batch.push_back(runTimed({"gdb", "-batch", "-nx", "-ex", "break " + folder + "/Principal.mod:29", "-ex",
                                  "run > /dev/null 2>&1 < /dev/null", folder + "/Principal"},
                                 folder + "/batch.out")
                            .wall);
        debuggerSession(folder, ours);
        rawSession(folder, rawSteps);
    }
    std::printf("start to the first breakpoint, %d rounds\n", rounds);
    print("  gdb -batch -ex 'break F:L' -ex run", batch);
    print("  GdbDebugger, gdb's start to the snapshot", ours.startTimes);
    std::printf("  ratio of medians: %.2f (goal: at most 1.3)\n", median(ours.startTimes) / median(batch));
    std::printf("one step over, %zu steps\n", ours.stepTimes.size());
    print("  gdb: -exec-next and -stack-list-variables", rawSteps);
    print("  GdbDebugger: -exec-next to the snapshot", ours.stepTimes);
    std::printf("  difference of medians: %.1f ms (goal: at most 30)\n",
                (median(ours.stepTimes) - median(rawSteps)) * 1e3);
    std::system(("rm -rf " + shellQuoted(folder)).c_str());
    return 0;
}
