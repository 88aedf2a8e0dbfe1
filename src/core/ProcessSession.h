// A program started without waiting for it: its output delivered line by line as it comes, its input written to, its whole group stopped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelkated {

struct ProcessLaunch {
    // argv[0] is a path, or a name looked up along PATH.
    std::vector<std::string> argv;
    // Empty: this process's current directory.
    std::string workingDirectory;
    // Set on top of this process's environment for the program alone.
    std::vector<std::pair<std::string, std::string>> environment;
};

// The program and everything it starts form a group of their own (POSIX: a
// new session; Windows: a job object), which stop() ends as a whole, as a
// build's stop does: politely, then by force once StopGrace has passed.
// The events come on the session's own reader threads, one at a time, never
// after the destructor has returned; a window hands them to its own thread.
class ProcessSession
{
public:
    enum class Stream { Output, Error };
    struct Events {
        // A line without its line end (LF or CR LF); a last line without one
        // is delivered at the end of its stream. A line longer than 4 MiB
        // comes in pieces of that size, the last piece with the line's end.
        std::function<void(Stream stream, std::string line)> line;
        // After the last line of both streams: the exit code, or nullopt when
        // the program was ended by a signal or a stop.
        std::function<void(std::optional<int> exitCode)> finished;
    };

    explicit ProcessSession(Events events);
    // Stops a program still running and waits for the reader threads.
    ~ProcessSession();
    ProcessSession(const ProcessSession &) = delete;
    ProcessSession &operator=(const ProcessSession &) = delete;

    // False, with no event to follow, when the program cannot be started or
    // a program of this session is still running.
    bool start(const ProcessLaunch &launch);
    // To the program's standard input, waiting while its pipe is full (a
    // stop meanwhile is not held up); false once it is closed or gone.
    bool write(std::string_view bytes);
    void closeInput();
    // From any thread; finished follows once the program has ended.
    void stop();
    bool isRunning() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace zelkated
