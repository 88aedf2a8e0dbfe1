// Debugging sessions played the same way against real gdb and against its recorded transcripts: the user's steps after each stop.
#pragma once

#include "core/GdbDebugger.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelkated::testing {

// What a session delivered, in order.
struct GdbOutcome {
    std::vector<DebugSnapshot> snapshots;
    std::vector<std::string> failures;
    std::optional<int> exitCode;
    int runs = 0; // running() calls
};

// A session on one of the programs of tests/data/gdb/pim compiled in folder:
// the start, then one step of the user after each snapshot delivered.
struct GdbScenario {
    GdbDebugger::Start start;
    std::vector<std::function<void(GdbDebugger &)>> steps;
};

// Principal with a breakpoint in the imported module Figuras: watches, a
// step in and out, another frame, a run to a line, the runtime error (an
// index out of range), the abort it leads to and the end.
inline GdbScenario principalScenario(const std::string &folder)
{
    GdbScenario scenario;
    scenario.start.arguments = "> /dev/null 2>&1 < /dev/null";
    scenario.start.programFolders = {folder};
    scenario.start.breakpoints = {{folder + "/Figuras.mod", 17}};
    scenario.steps = {
        [](GdbDebugger &gdb) { gdb.addWatch("p.x"); },
        [](GdbDebugger &gdb) { gdb.addWatch("nada"); },
        [](GdbDebugger &gdb) { gdb.stepInto(); },
        [](GdbDebugger &gdb) { gdb.stepOut(); },
        [](GdbDebugger &gdb) { gdb.stepOver(); },
        [](GdbDebugger &gdb) { gdb.selectFrame(1); },
        [folder](GdbDebugger &gdb) { gdb.runToLine(folder + "/Principal.mod", 31); },
        [](GdbDebugger &gdb) { gdb.continueRunning(); },
        [](GdbDebugger &gdb) { gdb.continueRunning(); },
        [](GdbDebugger &gdb) { gdb.continueRunning(); },
    };
    return scenario;
}

// Divide with no breakpoint: it runs into a division by zero; the user quits there.
inline GdbScenario divideScenario(const std::string &folder)
{
    GdbScenario scenario;
    scenario.start.arguments = "> /dev/null 2>&1 < /dev/null";
    scenario.start.programFolders = {folder};
    scenario.steps = {[](GdbDebugger &gdb) { gdb.quit(); }};
    return scenario;
}

// Plays a scenario: the owner of a GdbDebugger feeding it lines. send gets
// every command; after each line fed, the next step runs if a snapshot came.
class GdbPlayer
{
public:
    GdbPlayer(GdbScenario scenario, std::function<void(const std::string &)> send)
        : m_scenario(std::move(scenario)),
          m_debugger({
              [send](std::string command) { send(command); },
              [this](const DebugSnapshot &snapshot) {
                  outcome.snapshots.push_back(snapshot);
                  m_stepDue = true;
              },
              [this] { ++outcome.runs; },
              [this](int code) { outcome.exitCode = code; },
              [this](std::string message) { outcome.failures.push_back(message); },
          })
    {
    }

    void start() { m_debugger.start(m_scenario.start); }

    void line(const std::string &text)
    {
        m_debugger.lineFromGdb(text);
        if (m_stepDue && m_next < m_scenario.steps.size()) {
            m_stepDue = false;
            m_scenario.steps[m_next++](m_debugger);
        }
    }

    GdbOutcome outcome;

private:
    GdbScenario m_scenario;
    GdbDebugger m_debugger;
    bool m_stepDue = false;
    std::size_t m_next = 0;
};

} // namespace zelkated::testing
