// A program started without waiting for it: its output delivered line by line as it comes, its input written to, its whole group stopped.
#include "core/ProcessSession.h"

#include "core/platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace zelkated {
namespace {

using platform::ChildProcess;

// A line longer than this is delivered in pieces of this size, so that a
// program that never ends its line cannot fill the memory.
constexpr std::size_t LongestLine = 4 * 1024 * 1024;

// The lines of one stream, from bytes that come in pieces of any size.
class LineCollector
{
public:
    template <typename Line>
    void add(std::string_view bytes, Line &&line)
    {
        m_pending.append(bytes);
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = m_pending.find('\n', m_scanned);
            if (end == std::string::npos)
                break;
            const std::size_t length = end - start;
            line(m_pending.substr(start, end > start && m_pending[end - 1] == '\r' ? length - 1 : length));
            start = m_scanned = end + 1;
        }
        while (m_pending.size() - start >= LongestLine) {
            line(m_pending.substr(start, LongestLine));
            start += LongestLine;
        }
        m_pending.erase(0, start);
        m_scanned = m_pending.size();
    }

    // The last line, which has no line end.
    template <typename Line>
    void finish(Line &&line)
    {
        if (!m_pending.empty())
            line(std::move(m_pending));
        m_pending.clear();
    }

private:
    std::string m_pending; // the start of a line still to end
    std::size_t m_scanned = 0; // m_pending holds no line end before this
};

// Joins the threads; called from one of them (an event handler that starts
// the next run or ends the session), lets go of them all instead, as another
// may be waiting to deliver an event meanwhile. They hold what they use.
void joinAll(std::vector<std::thread> &threads)
{
    const bool fromOne = std::any_of(threads.begin(), threads.end(), [](const std::thread &thread) {
        return thread.get_id() == std::this_thread::get_id();
    });
    for (auto &thread : threads) {
        if (fromOne)
            thread.detach();
        else
            thread.join();
    }
    threads.clear();
}

} // namespace

// Shared with the reader threads, which may outlive the session object when
// one of them is the thread that destroys it.
struct ProcessSession::State {
    explicit State(Events givenEvents)
        : events(std::move(givenEvents))
    {
    }

    // Calls an event handler, one at a time, and none once the session's
    // destructor has begun.
    template <typename Call>
    void deliver(Call &&call)
    {
        const std::lock_guard lock(delivery);
        if (!silenced)
            call();
    }

    const Events events;
    std::mutex delivery;
    std::atomic<bool> silenced = false;

    std::mutex mutex; // guards what follows
    // From start until the program's end has been taken.
    std::shared_ptr<ChildProcess> process;
    bool running = false; // from start until the program's end is known
    bool stopRequested = false;
    int openStreams = 0;
    std::vector<std::thread> readers; // of the current or the last run

    // Held while writing, never with mutex, so that a write waiting on a
    // full pipe holds up no stop.
    std::mutex input;
};

ProcessSession::ProcessSession(Events events)
    : m_state(std::make_shared<State>(std::move(events)))
{
}

ProcessSession::~ProcessSession()
{
    stop();
    m_state->silenced = true;
    std::vector<std::thread> readers;
    {
        const std::lock_guard lock(m_state->mutex);
        readers = std::move(m_state->readers);
    }
    joinAll(readers);
}

namespace {

// The work of one reader thread: the lines of its stream, then, from the
// thread whose stream ends last, the program's end. SessionState is the
// session's own private State.
template <typename SessionState>
void readStream(const std::shared_ptr<SessionState> &state, const std::shared_ptr<ChildProcess> &process,
                ProcessSession::Stream stream)
{
    const auto platformStream =
        stream == ProcessSession::Stream::Output ? ChildProcess::Stream::Output : ChildProcess::Stream::Error;
    const auto deliverLine = [&](std::string line) {
        state->deliver([&] {
            if (state->events.line)
                state->events.line(stream, std::move(line));
        });
    };
    LineCollector lines;
    std::string buffer(64 * 1024, '\0');
    while (const std::size_t n = process->read(platformStream, buffer.data(), buffer.size()))
        lines.add(std::string_view(buffer.data(), n), deliverLine);
    lines.finish(deliverLine);
    {
        const std::lock_guard lock(state->mutex);
        if (--state->openStreams > 0)
            return;
    }
    std::optional<int> exitCode = process->wait();
    const std::lock_guard lock(state->delivery);
    {
        const std::lock_guard stateLock(state->mutex);
        if (state->stopRequested)
            exitCode = std::nullopt;
        state->process.reset();
        state->running = false;
    }
    if (!state->silenced && state->events.finished)
        state->events.finished(exitCode);
}

} // namespace

bool ProcessSession::start(const ProcessLaunch &launch)
{
    std::vector<std::thread> previous;
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->running)
            return false;
        // Taken now, so that a second start meanwhile is refused.
        m_state->running = true;
        m_state->stopRequested = false;
        previous = std::move(m_state->readers);
    }
    joinAll(previous);
    std::shared_ptr<ChildProcess> process =
        ChildProcess::start(launch.argv, launch.workingDirectory, launch.environment);
    const std::lock_guard lock(m_state->mutex);
    if (!process) {
        m_state->running = false;
        return false;
    }
    // A stop that came while the program was starting.
    if (m_state->stopRequested)
        process->stop();
    m_state->process = process;
    m_state->openStreams = 2;
    for (const Stream stream : {Stream::Output, Stream::Error})
        m_state->readers.emplace_back(readStream<State>, m_state, process, stream);
    return true;
}

bool ProcessSession::write(std::string_view bytes)
{
    std::shared_ptr<ChildProcess> process;
    {
        const std::lock_guard lock(m_state->mutex);
        process = m_state->process;
    }
    const std::lock_guard lock(m_state->input);
    return process && process->write(bytes);
}

void ProcessSession::closeInput()
{
    std::shared_ptr<ChildProcess> process;
    {
        const std::lock_guard lock(m_state->mutex);
        process = m_state->process;
    }
    const std::lock_guard lock(m_state->input);
    if (process)
        process->closeInput();
}

void ProcessSession::stop()
{
    std::shared_ptr<ChildProcess> process;
    {
        const std::lock_guard lock(m_state->mutex);
        if (!m_state->running)
            return;
        m_state->stopRequested = true;
        process = m_state->process;
    }
    if (process)
        process->stop();
}

bool ProcessSession::isRunning() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

} // namespace zelkated
