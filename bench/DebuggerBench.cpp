// The debugger against gdb alone, on the two-module program of the tests: start to the first breakpoint's stop, and one step.
// Usage: debugger_bench [rounds]. Prints medians (smallest, largest) and the differences the goals name:
// - start: GdbDebugger from gdb's start to the first snapshot, against `gdb -batch -ex 'break F:L' -ex run`
//   as a whole process (the goal: at most 1.3 times);
// - step: -exec-next sent to the snapshot delivered, against gdb's own answers to -exec-next and
//   -stack-list-variables (the goal: at most 30 ms more).
#include "BenchTiming.h"
#include "ProcessTiming.h"
#include "core/GdbDebugger.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zelkated;
using Clock = std::chrono::steady_clock;

namespace {

std::string quoted(const std::string &text)
{
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// gdb on pipes: commands written, lines read one at a time.
class GdbPipe
{
public:
    GdbPipe(const std::vector<std::string> &arguments, const std::string &folder)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            std::exit(2);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            std::vector<char *> argv = {const_cast<char *>("gdb")};
            for (const std::string &argument : arguments)
                argv.push_back(const_cast<char *>(argument.c_str()));
            argv.push_back(nullptr);
            execvp("gdb", argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = fdopen(out[0], "r");
    }

    ~GdbPipe()
    {
        close(m_in);
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        fclose(m_out);
    }

    void send(const std::string &command)
    {
        if (write(m_in, command.data(), command.size()) < 0)
            std::exit(2);
    }

    bool line(std::string &text)
    {
        text.clear();
        char buffer[1 << 16];
        while (fgets(buffer, sizeof buffer, m_out)) {
            text += buffer;
            if (text.back() == '\n') {
                text.pop_back();
                return true;
            }
        }
        return false;
    }

    // Reads lines up to one that starts with prefix.
    void until(const std::string &prefix)
    {
        std::string text;
        while (line(text) && !text.starts_with(prefix)) {
        }
    }

private:
    pid_t m_pid = 0;
    int m_in = -1;
    FILE *m_out = nullptr;
};

struct Session {
    std::vector<double> startTimes;
    std::vector<double> stepTimes;
};

// One session of GdbDebugger: to the breakpoint, then steps until the program ends.
void debuggerSession(const std::string &folder, Session &figures)
{
    const std::string program = folder + "/Principal";
    GdbPipe *gdb = nullptr;
    bool stopped = false, ended = false;
    GdbDebugger debugger({
        [&](std::string command) { gdb->send(command); },
        [&](const DebugSnapshot &) { stopped = true; },
        [] {},
        [&](int) { ended = true; },
        [](std::string message) { std::fprintf(stderr, "gdb: %s\n", message.c_str()); },
    });
    const auto begin = Clock::now();
    GdbPipe pipe(GdbDebugger::gdbArguments(program), folder);
    gdb = &pipe;
    GdbDebugger::Start start;
    start.arguments = "> /dev/null 2>&1 < /dev/null";
    start.programFolders = {folder};
    start.breakpoints = {{folder + "/Principal.mod", 29}};
    debugger.start(start);
    std::string text;
    auto waitForStop = [&] {
        stopped = false;
        while (!stopped && !ended && pipe.line(text))
            debugger.lineFromGdb(text);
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
    GdbPipe gdb({"--interpreter=mi2", "--nx", "-q", "-ex", "set mi-async on", folder + "/Principal"}, folder);
    gdb.send("-exec-arguments > /dev/null 2>&1 < /dev/null\n-break-insert " + folder + "/Principal.mod:29\n-exec-run\n");
    gdb.until("*stopped");
    for (int step = 0; step < 8; ++step) {
        const auto begin = Clock::now();
        gdb.send("-exec-next\n");
        gdb.until("*stopped");
        gdb.send("-stack-list-variables --all-values\n");
        gdb.until("^done");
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
    const std::string data = ZELKATED_SOURCE_DIR "/tests/data/gdb/pim";
    const std::string build = "unset LIBRARY_PATH; cp " + quoted(data) + "/* " + quoted(folder) + " && cd " + quoted(folder)
        + " && for m in Figuras Principal; do gm2 -g -fsoft-check-all -flibs=pim,log,iso -I. -c $m.mod || exit 1; done"
          " && gm2 -g -flibs=pim,log,iso -I. -fonlylink Principal.mod -o Principal";
    if (std::system(build.c_str()) != 0) {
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
    std::system(("rm -rf " + quoted(folder)).c_str());
    return 0;
}
