// gdb run through a process session, its output lines handed from the session's reader threads to the thread that reads them.
#pragma once

#include "core/GdbDebugger.h"
#include "core/ProcessSession.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zelkated::test {

class LiveGdb
{
public:
    // Starts gdb (argv[0] "gdb" or a path) in folder.
    LiveGdb(const std::vector<std::string> &argv, const std::string &folder)
        : m_session({
              [this](ProcessSession::Stream stream, std::string line) {
                  if (stream == ProcessSession::Stream::Output)
                      push(std::move(line));
              },
              [this](std::optional<int>) {
                  const std::lock_guard lock(m_mutex);
                  m_finished = true;
                  m_changed.notify_one();
              },
          })
    {
        ProcessLaunch launch;
        launch.argv = argv;
        launch.workingDirectory = folder;
        m_started = m_session.start(launch);
    }

    bool started() const { return m_started; }
    bool isRunning() const { return m_session.isRunning(); }
    void send(const std::string &command) { m_session.write(command); }

    // gdb's next line; nullopt once gdb has ended and every line is taken, or at the deadline.
    std::optional<std::string> line(std::chrono::steady_clock::time_point deadline)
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
    void push(std::string line)
    {
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
        m_changed.notify_one();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_lines;
    bool m_finished = false;
    bool m_started = false;
    // Declared last, so destroyed first: its reader threads end before the queue they fill goes.
    ProcessSession m_session;
};

// gdb as GdbDebugger wants it, for program.
inline std::vector<std::string> gdbCommandLine(const std::string &program)
{
    std::vector<std::string> argv = {"gdb"};
    for (const std::string &argument : GdbDebugger::gdbArguments(program))
        argv.push_back(argument);
    return argv;
}

} // namespace zelkated::test
