// A conversation with gdb's machine interface, kept pure: gdb's output lines in, its commands out, what it shows as snapshots.
#pragma once

#include "core/DebugState.h"
#include "core/MiRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

// Knows nothing of processes: the owner starts gdb (see gdbArguments), feeds
// every line gdb prints to lineFromGdb, and writes every command handed to
// send to gdb's standard input. All calls and callbacks on one thread.
class GdbDebugger
{
public:
    struct Callbacks {
        // A command for gdb, a whole line with its line end.
        std::function<void(std::string command)> send;
        // The program stopped and everything about the stop is known.
        std::function<void(const DebugSnapshot &snapshot)> stopped;
        // The program runs again (the stop's marks are stale).
        std::function<void()> running;
        // The program ended; the session is over once gdb has exited.
        std::function<void(int exitCode)> exited;
        // gdb refused a command or could not start the program: its message.
        std::function<void(std::string message)> failed;
    };

    explicit GdbDebugger(Callbacks callbacks);

    // gdb's arguments (after the gdb program itself) for debugging program.
    static std::vector<std::string> gdbArguments(const std::string &program);

    // Sets the breakpoints, the arguments, the working folder and the
    // terminal the program reads and writes (empty: gdb's own), then runs it.
    // programFolders are the folders whose sources are the program's own: a
    // runtime error stops on the first frame in one of them.
    struct Start {
        std::string arguments;
        std::string workingDirectory;
        std::string terminal;
        std::vector<std::string> programFolders;
        std::vector<std::pair<std::string, int>> breakpoints; // file, line from 1
    };
    void start(const Start &start);

    void lineFromGdb(std::string_view line);

    // While stopped (one asked for while the stop is still being read waits
    // for it); ignored while the program runs.
    void continueRunning();
    void stepOver();
    void stepInto();
    void stepOut();
    void runToLine(const std::string &file, int line);
    void selectFrame(int level);
    // At any time; a change shows at the next stop (at once while stopped).
    void setBreakpoint(const std::string &file, int line);
    void removeBreakpoint(const std::string &file, int line);
    void addWatch(const std::string &expression);
    void removeWatch(const std::string &expression);
    // Ends the program and gdb.
    void quit();

    bool isStopped() const;

private:
    using Answer = std::function<void(const MiRecord &result)>;
    struct Breakpoint {
        std::string file;
        int line = 0;
        std::string number; // gdb's, once it has answered
        bool removed = false;
    };

    // Sends operation with its arguments under a fresh token; answer gets the result record.
    void command(const std::string &operation, const std::vector<std::string> &arguments, Answer answer = {});
    // Runs action while stopped; while a stop's queries are under way (a
    // watch just added, a frame chosen) it waits for them, the latest only.
    void whenStopped(std::function<void()> action);
    // An execution command, sent only while stopped.
    void resume(const std::string &operation, const std::vector<std::string> &arguments = {});
    // A temporary one runs the program on to it once gdb has set it.
    void insertBreakpoint(const Breakpoint &breakpoint, bool temporary);
    // Hands gdb's refusal in a result record to the owner.
    void fail(const MiRecord &result);
    void onResult(const MiRecord &record);
    void onStopped(const MiValue &results);
    // The command that takes a step ended outside the program's modules on
    // by itself, rather than show the student gm2's own code; empty: none.
    std::string stepOn(std::string_view reason, const MiValue &results);
    void readRuntimeError();
    void listFrames();
    // Asks for the selected frame's variables and the watches; delivers once all have answered.
    // select: gdb has yet to select it.
    void queryFrame(int level, bool select = true);
    void answered();
    void deliver();

    Callbacks m_callbacks;
    std::uint64_t m_nextToken = 1;
    std::map<std::uint64_t, Answer> m_answers;
    std::string m_console; // console text since the last result: the next result's
    std::vector<std::string> m_programFolders;
    std::vector<Breakpoint> m_breakpoints;
    std::vector<std::string> m_watches;
    std::string m_runtimeErrorBreakpoint;
    std::string m_runToBreakpoint; // the temporary one of a run to a line under way
    bool m_started = false;
    bool m_stopped = false;
    bool m_ended = false;
    std::string m_lastStep; // the last execution command sent
    int m_stepsOn = 0;       // steps gone on by themselves since the last stop shown
    static constexpr int maxStepsOn = 20;
    int m_outstanding = 0; // queries of the stop not yet answered
    std::function<void()> m_queued; // what whenStopped keeps for the end of the queries
    DebugSnapshot m_current;
    DebugSnapshot m_before; // the stop before, for the changed marks
    bool m_hasBefore = false;
};

} // namespace zelkated
