// The recovery writer's thread: copies taken off the caller's thread, the newest state only, removals in order.
#include "core/RecoveryWriter.h"
#include "core/RecoverySchedule.h"

#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <stdexcept>

using namespace zelkated;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Path and caption stay empty and the time is left unset, so the result equals a copy read back
// only once withoutTime has zeroed that copy's time.
RecoveryCopy copyOf(std::string bytes)
{
    return {std::move(bytes), "", "", "\r\n"};
}

// A copy read back, its time (which must be the moment it was taken, give or
// take a minute) left out.
std::optional<RecoveryCopy> withoutTime(std::optional<RecoveryCopy> copy)
{
    if (copy) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        EXPECT_LE(std::abs(copy->time - now), 60) << copy->time;
        copy->time = 0;
    }
    return copy;
}

class RecoveryWriterTest : public ::testing::Test
{
protected:
    fs::path m_scratch = test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-writer-");
    // Declared after m_scratch because its initializer uses that path. The destructor's body runs
    // before this member is destroyed, so a test has to leave the writer idle before it ends, or
    // files could still be written while the folder is being removed.
    RecoveryWriter m_writer{RecoveryFolder((m_scratch / "recovery").string())};

    ~RecoveryWriterTest() override { fs::remove_all(m_scratch); }

    // Reads the file directly on the test's thread, so the answer is settled only after
    // waitUntilIdle.
    std::optional<RecoveryCopy> onDisk(unsigned long long document)
    {
        return withoutTime(m_writer.folder().read(m_writer.nameOf(document)));
    }

    // Holds the writer's thread inside a snapshot of document 99 until the returned promise is kept.
    std::promise<void> holdWriter()
    {
        std::promise<void> release;
        std::promise<void> entered;
        // The snapshot outlives this call, so it holds the future by shared ownership; entered can
        // be captured by reference because this function waits for it below.
        auto go = std::make_shared<std::shared_future<void>>(release.get_future().share());
        m_writer.store(99, [go, &entered] {
            entered.set_value();
            go->wait();
            return copyOf("held");
        });
        // Returns only once the snapshot has begun, so whatever a test stores next has to queue
        // behind it. Calling waitUntilIdle before keeping the promise would block forever.
        entered.get_future().wait();
        return release;
    }
};

} // namespace

TEST_F(RecoveryWriterTest, CopiesAreTakenOffTheCallersThread)
{
    std::thread::id takenOn;
    m_writer.store(1, [&] {
        takenOn = std::this_thread::get_id();
        return copyOf("MODULE A;\r\n");
    });
    m_writer.waitUntilIdle();
    EXPECT_NE(takenOn, std::this_thread::get_id());
    EXPECT_EQ(onDisk(1), copyOf("MODULE A;\r\n"));
}

TEST_F(RecoveryWriterTest, OnlyTheNewestWaitingCopyIsTaken)
{
    auto release = holdWriter();
    std::atomic<int> taken = 0;
    // All three are stored while the writer is held, so "12" replaces "1" and "123" replaces "12"
    // before any is taken: one snapshot runs, and it is the last.
    for (const char *text : {"1", "12", "123"})
        m_writer.store(1, [&taken, text] {
            ++taken;
            return copyOf(text);
        });
    release.set_value();
    m_writer.waitUntilIdle();
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(onDisk(1), copyOf("123"));
}

TEST_F(RecoveryWriterTest, ARemovalFollowsTheWriteBegunBeforeIt)
{
    m_writer.store(1, [] { return copyOf("kept"); });
    auto release = holdWriter(); // a copy of 99 being taken while its removal is asked for
    // The snapshot of 99 has already begun and still returns a copy, so the removal must take
    // effect after that write, leaving neither the file nor its .tmp.
    m_writer.remove(99);
    m_writer.store(2, [] { return copyOf("dropped"); });
    m_writer.remove(2);
    release.set_value();
    m_writer.waitUntilIdle();
    EXPECT_EQ(onDisk(1), copyOf("kept"));
    EXPECT_FALSE(onDisk(99));
    EXPECT_FALSE(onDisk(2));
    EXPECT_FALSE(fs::exists(m_writer.folder().filePath(m_writer.nameOf(99)) + ".tmp"));
}

TEST_F(RecoveryWriterTest, RemoveAllLeavesAnEmptyFolder)
{
    for (unsigned long long document = 1; document <= 5; ++document)
        m_writer.store(document, [] { return copyOf("x"); });
    m_writer.waitUntilIdle();
    // Document 6 may be waiting, half written or finished when removeAll is called; the folder
    // must end up empty in each case.
    m_writer.store(6, [] { return copyOf("y"); });
    m_writer.removeAll();
    m_writer.waitUntilIdle();
    EXPECT_TRUE(fs::is_empty(m_writer.folder().path()));
}

TEST_F(RecoveryWriterTest, ACopyThatCannotBeTakenLeavesTheWriterWorking)
{
    // The exception is thrown on the writer's thread, where letting it escape would end the whole
    // process.
    m_writer.store(1, []() -> RecoveryCopy { throw std::bad_alloc(); });
    m_writer.store(2, [] { return copyOf("after"); });
    m_writer.waitUntilIdle();
    EXPECT_FALSE(onDisk(1));
    EXPECT_EQ(onDisk(2), copyOf("after"));
}

TEST(RecoveryWriter, EndingFinishesWhatWasAsked)
{
    const fs::path scratch = test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-writer-");
    const RecoveryFolder folder((scratch / "recovery").string());
    {
        // The inner scope destroys the writer with no waitUntilIdle, so its destructor alone must
        // see the copy written before the read below.
        RecoveryWriter writer(folder);
        writer.store(1, [] { return copyOf("last words"); });
    }
    EXPECT_EQ(withoutTime(folder.read({thisRecoveryOwner(), 1})), copyOf("last words"));
    fs::remove_all(scratch);
}

TEST(RecoverySchedule, QuietAfterTheLastChangeAndNeverLongerThanTheBound)
{
    RecoverySchedule schedule;
    const RecoverySchedule::Clock::time_point t0{};
    EXPECT_EQ(schedule.changed(t0), t0 + 1s);
    EXPECT_EQ(schedule.changed(t0 + 300ms), t0 + 1300ms);
    // Typing that never pauses for a second is copied 5 s after its first change.
    EXPECT_EQ(schedule.changed(t0 + 4500ms), t0 + 5s);
    // The earlier of one second after this change and five after the first: 5.9 s against 5 s
    // gives 5 s.
    EXPECT_EQ(schedule.changed(t0 + 4900ms), t0 + 5s);
    // Starts a new count, so the change at 5.2 s is a first one again and is due at 6.2 s.
    schedule.copied();
    EXPECT_EQ(schedule.changed(t0 + 5200ms), t0 + 6200ms);
}
