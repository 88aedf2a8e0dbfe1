// Writes and removes one process's recovery copies on a thread of its own, so the caller never waits for the disk.
#pragma once

#include "core/RecoveryFolder.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

namespace zelkated {

class RecoveryWriter
{
public:
    // Taken on the writer's thread: the copy as it is to be written.
    using Snapshot = std::function<RecoveryCopy()>;

    // Told on the writer's thread, after each copy, whether it was written.
    using Outcome = std::function<void(bool written)>;

    explicit RecoveryWriter(RecoveryFolder folder, RecoveryOwner owner = thisRecoveryOwner(), Outcome outcome = {});
    // Finishes what was asked before, then stops.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter &) = delete;
    RecoveryWriter &operator=(const RecoveryWriter &) = delete;

    // The name the document's copy is written under.
    RecoveryName nameOf(unsigned long long document) const { return {m_owner, document}; }
    const RecoveryOwner &owner() const { return m_owner; }
    const RecoveryFolder &folder() const { return m_folder; }

    // Asks for a copy of the document, its time the moment the snapshot is
    // taken. A copy asked for earlier and not yet begun is dropped: only the
    // newest state is worth the disk.
    void store(unsigned long long document, Snapshot snapshot);
    // Removes the document's copy, after any write of it already begun.
    void remove(unsigned long long document);
    // Removes the copy of every document stored so far.
    void removeAll();
    // Returns once everything asked for before has been done.
    void waitUntilIdle();

private:
    struct Removal {};
    using Job = std::variant<Snapshot, Removal>;

    void ask(unsigned long long document, Job job);
    void run();

    const RecoveryFolder m_folder;
    const RecoveryOwner m_owner;
    const Outcome m_outcome;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<unsigned long long> m_order; // documents with a job, oldest first
    std::map<unsigned long long, Job> m_jobs;
    std::set<unsigned long long> m_stored;  // documents that may have a copy on disk
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once the members above exist
};

} // namespace zelkated
