// The process session with a real child program: lines as they come, input answered, exit codes, and stops that leave nothing.
#include "core/ProcessSession.h"

#include "core/ExecutableDir.h"
#include "core/StopRequest.h"
#include "core/platform/Platform.h"
#include "support/NeverEnding.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

using namespace zelkated;
using namespace zelkated::test;
namespace fs = std::filesystem;
using Stream = ProcessSession::Stream;
using namespace std::chrono_literals;

namespace {

std::string childProgram()
{
#ifdef _WIN32
    return fileBesideExecutable("session_child_program.exe");
#else
    return fileBesideExecutable("session_child_program");
#endif
}

// What finishedWithin gives for a program that ended with exitCode.
std::optional<std::optional<int>> endedWith(std::optional<int> exitCode)
{
    return std::optional<std::optional<int>>(std::in_place, exitCode);
}

ProcessLaunch launchChild(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), childProgram());
    return {std::move(arguments), {}, {}};
}

// The events a session delivered, in order, waited for from the test's thread.
class Recorder
{
public:
    ProcessSession::Events events()
    {
        return {[this](Stream stream, std::string line) {
                    const std::lock_guard lock(m_mutex);
                    (stream == Stream::Output ? m_output : m_error).push_back(std::move(line));
                    ++m_count;
                    m_changed.notify_all();
                },
                [this](std::optional<int> exitCode) {
                    const std::lock_guard lock(m_mutex);
                    m_finished.push_back(exitCode);
                    ++m_count;
                    m_changed.notify_all();
                }};
    }

    // The exit code finished gave, once it has within the bound.
    std::optional<std::optional<int>> finishedWithin(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, bound, [&] { return !m_finished.empty(); }))
            return std::nullopt;
        return m_finished.front();
    }

    bool outputLineWithin(const std::string &line, std::chrono::milliseconds bound = 10s)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] {
            return std::find(m_output.begin(), m_output.end(), line) != m_output.end();
        });
    }

    std::vector<std::string> lines(Stream stream)
    {
        const std::lock_guard lock(m_mutex);
        return stream == Stream::Output ? m_output : m_error;
    }
    int finishedCount()
    {
        const std::lock_guard lock(m_mutex);
        return int(m_finished.size());
    }
    int eventCount()
    {
        const std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_output, m_error;
    std::vector<std::optional<int>> m_finished;
    int m_count = 0;
};

class ProcessSessionTest : public ::testing::Test
{
protected:
    void SetUp() override { m_root = makeUniqueDirectory(fs::temp_directory_path(), "zelkated-session-"); }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path m_root;
};

} // namespace

TEST_F(ProcessSessionTest, LinesOfBothStreamsWithoutTheirEndsThenTheExitCode)
{
    Recorder recorder;
    ProcessSession session(recorder.events());
    ASSERT_TRUE(session.start(launchChild({"lines", "3"})));
    EXPECT_EQ(recorder.finishedWithin(10s), endedWith(3));
    // A line longer than a read arrives whole; the last one without its end.
    EXPECT_EQ(recorder.lines(Stream::Output),
              (std::vector<std::string>{"uno", "", "dos", std::string(200000, 'x'), "sin fin"}));
    EXPECT_EQ(recorder.lines(Stream::Error), (std::vector<std::string>{"error uno", "error dos"}));
    EXPECT_EQ(recorder.eventCount(), 8) << "finished comes last, once";
    EXPECT_FALSE(session.isRunning());
}

TEST_F(ProcessSessionTest, ExitCodesAndAnEndBySignal)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> exitCode;
    };
    std::vector<Case> cases{{{"lines", "0"}, 0}, {{"lines", "1"}, 1}, {{"lines", "255"}, 255}};
#ifndef _WIN32
    cases.push_back({{"killed"}, std::nullopt});
#endif
    for (const Case &c : cases) {
        Recorder recorder;
        ProcessSession session(recorder.events());
        ASSERT_TRUE(session.start(launchChild(c.arguments)));
        EXPECT_EQ(recorder.finishedWithin(10s), endedWith(c.exitCode)) << c.arguments[0];
    }
}

// Its folder, its variable and its arguments as given, whatever blanks,
// quotes and backslashes they hold; this process's environment unchanged.
TEST_F(ProcessSessionTest, TheProgramGetsItsFolderEnvironmentAndArguments)
{
    Recorder recorder;
    ProcessSession session(recorder.events());
    const fs::path folder = m_root / "carpeta con blancos";
    fs::create_directories(folder);
    const std::vector<std::string> awkward{"con \"comillas\" y \\ barras\\", "", "a\\\\\"b"};
    ProcessLaunch launch = launchChild({"place", "ZELKATED_SESION"});
    launch.argv.insert(launch.argv.end(), awkward.begin(), awkward.end());
    launch.workingDirectory = folder.string();
    launch.environment = {{"ZELKATED_SESION", "valor con blancos"}};
    ASSERT_TRUE(session.start(launch));
    EXPECT_EQ(recorder.finishedWithin(10s), endedWith(0));
    std::vector<std::string> expected{fs::canonical(folder).string(), "valor con blancos"};
    for (const auto &argument : awkward)
        expected.push_back("[" + argument + "]");
    EXPECT_EQ(recorder.lines(Stream::Output), expected);
    EXPECT_EQ(platform::environmentVariable("ZELKATED_SESION"), std::nullopt);
}

TEST_F(ProcessSessionTest, AnswersWhatIsWrittenUntilItsInputCloses)
{
    Recorder recorder;
    ProcessSession session(recorder.events());
    ASSERT_TRUE(session.start(launchChild({"answer"})));
    EXPECT_TRUE(session.isRunning());
    EXPECT_FALSE(session.start(launchChild({"answer"}))) << "one program at a time";
    ASSERT_TRUE(session.write("uno\n"));
    ASSERT_TRUE(recorder.outputLineWithin("eco uno")) << "answered while it runs";
    ASSERT_TRUE(session.write("dos\n"));
    session.closeInput();
    EXPECT_FALSE(session.write("tres\n"));
    EXPECT_EQ(recorder.finishedWithin(10s), endedWith(7));
    EXPECT_EQ(recorder.lines(Stream::Output), (std::vector<std::string>{"eco uno", "eco dos"}));
    EXPECT_FALSE(session.write("cuatro\n")) << "the program is gone";

    // The session takes the next program once the last has ended.
    ASSERT_TRUE(session.start(launchChild({"lines", "0"})));
    EXPECT_TRUE(recorder.outputLineWithin("sin fin"));
}

TEST_F(ProcessSessionTest, AProgramThatCannotStartGivesNoEvent)
{
    Recorder recorder;
    ProcessSession session(recorder.events());
    EXPECT_FALSE(session.start({{(m_root / "no-existe").string()}, {}, {}}));
    EXPECT_FALSE(session.start({{}, {}, {}}));
    EXPECT_FALSE(session.start({{childProgram(), "lines", "0"}, (m_root / "no-existe").string(), {}}))
        << "a folder that is not there";
    EXPECT_FALSE(session.isRunning());
    session.stop();
    EXPECT_FALSE(recorder.finishedWithin(200ms));
    EXPECT_EQ(recorder.eventCount(), 0);
}

// The program ignores the polite request and so does the child it started:
// the stop ends both, and finished says a stop ended it.
TEST_F(ProcessSessionTest, AStopEndsTheWholeGroupThoughItIgnoresThePoliteRequest)
{
    Recorder recorder;
    ProcessSession session(recorder.events());
    const std::string ids = (m_root / "ids").string();
    ASSERT_TRUE(session.start(launchChild({"stubborn", ids})));
    std::vector<long> running = recordedIds(ids);
    const EndsWhatIsLeft cleanup(running);
    ASSERT_EQ(running.size(), 2u);
    ASSERT_TRUE(recorder.outputLineWithin("listo"));

    session.stop();
    EXPECT_EQ(recorder.finishedWithin(StopGrace + 5s), endedWith(std::nullopt));
    EXPECT_EQ(stillRunningAfter(running, 3s), std::vector<long>());
    EXPECT_FALSE(session.isRunning());
}

// The program has ended, but the child it left holds its output: the
// session lasts until the stop ends that child too.
TEST_F(ProcessSessionTest, AChildLeftHoldingTheOutputKeepsTheSessionUntilTheStop)
{
    Recorder recorder;
    ProcessSession session(recorder.events());
    const std::string ids = (m_root / "ids").string();
    ASSERT_TRUE(session.start(launchChild({"leaves", ids})));
    std::vector<long> running = recordedIds(ids);
    const EndsWhatIsLeft cleanup(running);
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(stillRunningAfter({running[1]}, 5s), std::vector<long>()) << "the program itself ends";
    EXPECT_FALSE(recorder.finishedWithin(300ms));
    EXPECT_TRUE(session.isRunning());

    session.stop();
    EXPECT_TRUE(recorder.finishedWithin(StopGrace + 5s));
    EXPECT_EQ(stillRunningAfter(running, 3s), std::vector<long>());
}

#ifndef _WIN32
// A process that left the group for a session of its own is out of the
// stop's reach, and holds the output open: the session ends all the same
// once the forced end has passed, rather than waiting for it for ever.
TEST_F(ProcessSessionTest, AProcessThatLeftTheGroupDoesNotHoldUpTheEnd)
{
    Recorder recorder;
    ProcessSession session(recorder.events());
    const std::string ids = (m_root / "ids").string();
    ASSERT_TRUE(session.start(launchChild({"escapes", ids})));
    std::vector<long> running = recordedIds(ids);
    const EndsWhatIsLeft cleanup(running);
    ASSERT_EQ(running.size(), 2u);
    ASSERT_TRUE(recorder.outputLineWithin("listo"));

    session.stop();
    EXPECT_EQ(recorder.finishedWithin(StopGrace + 5s), endedWith(std::nullopt));
    EXPECT_EQ(stillRunningAfter({running[1]}, 3s), std::vector<long>());
}
#endif

// Destroyed while its program runs: the group ends, and no event comes
// after the destructor has returned.
TEST_F(ProcessSessionTest, TheDestructorEndsTheRunAndDeliversNothingAfter)
{
    Recorder recorder;
    auto session = std::make_unique<ProcessSession>(recorder.events());
    const std::string ids = (m_root / "ids").string();
    ASSERT_TRUE(session->start(launchChild({"stubborn", ids})));
    std::vector<long> running = recordedIds(ids);
    const EndsWhatIsLeft cleanup(running);
    ASSERT_TRUE(recorder.outputLineWithin("listo"));

    session.reset();
    const int delivered = recorder.eventCount();
    EXPECT_EQ(stillRunningAfter(running, StopGrace + 3s), std::vector<long>());
    EXPECT_EQ(recorder.eventCount(), delivered);
}

// Handlers run on the session's own threads: one that starts the next run
// from finished, and one that ends the session from a line, wait on
// nothing of their own.
TEST_F(ProcessSessionTest, AHandlerMayStartTheNextRunOrEndTheSession)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::unique_ptr<ProcessSession> session;
    bool secondStarted = false, ended = false;
    ProcessSession::Events events{[&](Stream, std::string line) {
                                      if (line != "eco fin")
                                          return;
                                      const std::lock_guard lock(mutex);
                                      session.reset();
                                      ended = true;
                                      changed.notify_all();
                                  },
                                  [&](std::optional<int>) {
                                      const bool started = session->start(launchChild({"answer"}));
                                      const std::lock_guard lock(mutex);
                                      secondStarted = started;
                                      changed.notify_all();
                                  }};
    session = std::make_unique<ProcessSession>(events);
    {
        const std::lock_guard lock(mutex);
        ASSERT_TRUE(session->start(launchChild({"lines", "0"})));
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return secondStarted; }));
    ASSERT_TRUE(session->write("fin\n"));
    EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return ended; }));
}
