// The recovery copies' writer thread.
#include "core/RecoveryWriter.h"

#include <chrono>
#include <exception>

namespace zelkated {

RecoveryWriter::RecoveryWriter(RecoveryFolder folder, RecoveryOwner owner, Outcome outcome)
    : m_folder(std::move(folder))
    , m_owner(owner)
    , m_outcome(std::move(outcome))
    , m_thread([this] { run(); })
{
}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RecoveryWriter::store(unsigned long long document, Snapshot snapshot)
{
    ask(document, std::move(snapshot));
}

void RecoveryWriter::remove(unsigned long long document)
{
    ask(document, Removal{});
}

void RecoveryWriter::removeAll()
{
    std::set<unsigned long long> stored;
    {
        std::lock_guard lock(m_mutex);
        stored = m_stored;
    }
    for (const auto document : stored)
        remove(document);
}

void RecoveryWriter::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_order.empty() && !m_busy; });
}

void RecoveryWriter::ask(unsigned long long document, Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (std::holds_alternative<Snapshot>(job))
            m_stored.insert(document);
        const auto [place, added] = m_jobs.insert_or_assign(document, std::move(job));
        if (added)
            m_order.push_back(document);
    }
    m_changed.notify_all();
}

void RecoveryWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_order.empty() || m_stopping; });
        if (m_order.empty())
            return;
        const auto document = m_order.front();
        m_order.pop_front();
        Job job = std::move(m_jobs.at(document));
        m_jobs.erase(document);
        m_busy = true;
        lock.unlock();
        const RecoveryName name = nameOf(document);
        if (auto *snapshot = std::get_if<Snapshot>(&job)) {
            // A copy that cannot be taken (no memory for it) is skipped: the
            // next change asks again, and the writer must live on.
            bool written = false;
            try {
                RecoveryCopy copy = (*snapshot)();
                copy.time = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
                written = m_folder.write(name, copy);
            } catch (const std::exception &) {
            }
            if (m_outcome)
                m_outcome(written);
        } else {
            m_folder.remove(name);
        }
        lock.lock();
        m_busy = false;
        if (std::holds_alternative<Removal>(job) && !m_jobs.contains(document))
            m_stored.erase(document);
        m_changed.notify_all();
    }
}

} // namespace zelkated
