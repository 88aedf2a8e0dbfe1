// One real gdb session on a two-module gm2 program, run through a process session as the debugger window runs it.
#include "GdbScenario.h"
#include "core/ProcessSession.h"
#include "core/platform/Platform.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>

using namespace zelkated;
using namespace zelkated::test;

namespace {

std::string shellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Principal and Figuras compiled as F7 compiles them, linked into folder/Principal.
bool buildPrincipal(const std::string &folder)
{
    const std::string command = "unset LIBRARY_PATH; cp " + shellQuoted(ZELKATED_TEST_DATA "/gdb/pim") + "/* "
        + shellQuoted(folder) + " && cd " + shellQuoted(folder)
        + " && for m in Figuras Principal; do gm2 -g -fsoft-check-all -flibs=pim,log,iso -I. -c $m.mod || exit 1; done"
          " && gm2 -g -flibs=pim,log,iso -I. -fonlylink Principal.mod -o Principal";
    return std::system(command.c_str()) == 0;
}

// gdb's lines, handed from the session's reader threads to the test's own.
class LineQueue
{
public:
    void push(std::string line)
    {
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
        m_changed.notify_one();
    }

    void finish()
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_one();
    }

    // The next line; nullopt once the session has finished and every line is taken, or at the deadline.
    std::optional<std::string> pop(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_until(lock, deadline, [&] { return !m_lines.empty() || m_finished; });
        if (m_lines.empty())
            return std::nullopt;
        std::string line = std::move(m_lines.front());
        m_lines.pop_front();
        return line;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_lines;
    bool m_finished = false;
};

} // namespace

TEST(GdbSession, RealGdbOnATwoModuleProgram)
{
    if (!platform::findInPath("gm2") || !platform::findInPath("gdb"))
        GTEST_SKIP() << "gm2 or gdb is not installed";
    const auto root = makeUniqueDirectory(std::filesystem::temp_directory_path(), "zelkated-gdb-");
    const std::string folder = root.string();
    ASSERT_TRUE(buildPrincipal(folder));

    LineQueue lines;
    ProcessSession session({
        [&](ProcessSession::Stream stream, std::string line) {
            if (stream == ProcessSession::Stream::Output)
                lines.push(std::move(line));
        },
        [&](std::optional<int>) { lines.finish(); },
    });
    GdbPlayer player(principalScenario(folder), [&](const std::string &command) { session.write(command); });
    ProcessLaunch launch;
    launch.argv = {"gdb"};
    for (const std::string &argument : GdbDebugger::gdbArguments(folder + "/Principal"))
        launch.argv.push_back(argument);
    launch.workingDirectory = folder;
    ASSERT_TRUE(session.start(launch));
    player.start();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (const auto line = lines.pop(deadline))
        player.line(*line);
    EXPECT_FALSE(session.isRunning()) << "gdb still runs after the program's end";
    session.stop();

    expectPrincipalSession(player.outcome, folder);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
