// Debugging sessions played the same way against real gdb and against its recorded transcripts: the user's steps after each stop.
#pragma once

#include "core/GdbDebugger.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelkated::test {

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

// What the session of principalScenario(folder) must deliver, from real gdb or its transcript.
inline void expectPrincipalSession(const GdbOutcome &outcome, const std::string &folder)
{
    using Reason = DebugStop::Reason;
    const auto named = [](const std::vector<DebugVariable> &variables, const std::string &name) {
        const auto found = std::find_if(variables.begin(), variables.end(),
                                        [&](const DebugVariable &variable) { return variable.name == name; });
        static const DebugVariable none{"(none)", "", {}, false};
        return found == variables.end() ? &none : &*found;
    };
    const std::string figuras = folder + "/Figuras.mod";
    const std::string principal = folder + "/Principal.mod";
    ASSERT_EQ(outcome.snapshots.size(), 10u);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(outcome.runs, 8);
    EXPECT_EQ(outcome.exitCode, 134); // the abort that follows a runtime error

    // The breakpoint in the imported module: the stack, a VAR record, the module's variable.
    const DebugSnapshot &atBreakpoint = outcome.snapshots[0];
    EXPECT_EQ(atBreakpoint.stop.reason, Reason::Breakpoint);
    EXPECT_EQ(atBreakpoint.stop.frame.file, figuras);
    EXPECT_EQ(atBreakpoint.stop.frame.line, 17);
    EXPECT_EQ(atBreakpoint.stop.frame.function, "Figuras_Mueve");
    ASSERT_EQ(atBreakpoint.frames.size(), 2u); // the program's own: gm2's start-up code is left out
    EXPECT_EQ(atBreakpoint.frames[1].file, principal);
    EXPECT_EQ(atBreakpoint.frames[1].line, 26);
    EXPECT_EQ(atBreakpoint.frames[1].level, 1);
    ASSERT_EQ(atBreakpoint.locals.size(), 2u);
    EXPECT_EQ(atBreakpoint.locals[0].name, "p");
    ASSERT_EQ(atBreakpoint.locals[0].children.size(), 2u);
    EXPECT_EQ(atBreakpoint.locals[0].children[1].name, "y");
    EXPECT_EQ(atBreakpoint.locals[0].children[1].value, "2");
    EXPECT_EQ(atBreakpoint.locals[1].value, "3");
    ASSERT_EQ(atBreakpoint.moduleVariables.size(), 1u);
    EXPECT_EQ(atBreakpoint.moduleVariables[0].name, "llamadas");
    EXPECT_TRUE(atBreakpoint.watches.empty());

    // Watches added while stopped show at once, in order; one gdb cannot evaluate keeps its message.
    const auto &watches = outcome.snapshots[2].watches;
    ASSERT_EQ(watches.size(), 2u);
    EXPECT_EQ(watches[0].expression, "p.x");
    EXPECT_EQ(watches[0].value, "1");
    EXPECT_FALSE(watches[0].failed);
    EXPECT_EQ(watches[1].value, "No symbol \"nada\" in current context.");
    EXPECT_TRUE(watches[1].failed);

    // Step in, out, over: the line moves, the changes are marked, down to a record's field.
    const DebugSnapshot &in = outcome.snapshots[3];
    EXPECT_EQ(in.stop.reason, Reason::Step);
    EXPECT_EQ(in.stop.frame.function, "Figuras_Suma");
    EXPECT_EQ(in.stop.frame.line, 10);
    EXPECT_EQ(named(in.locals, "r")->value, "0");
    EXPECT_EQ(outcome.snapshots[4].stop.frame.line, 17);
    EXPECT_EQ(named(outcome.snapshots[4].moduleVariables, "llamadas")->value, "1");
    EXPECT_TRUE(named(outcome.snapshots[4].moduleVariables, "llamadas")->changed);
    const DebugSnapshot &over = outcome.snapshots[5];
    EXPECT_EQ(over.stop.frame.line, 18);
    const DebugVariable *p = named(over.locals, "p");
    EXPECT_TRUE(p->changed);
    EXPECT_TRUE(p->children[0].changed);
    EXPECT_FALSE(p->children[1].changed);
    EXPECT_FALSE(named(over.locals, "dx")->changed);
    EXPECT_TRUE(over.watches[0].changed);
    EXPECT_FALSE(over.watches[1].changed);

    // Another frame: its line and its module's variables, an array among them.
    const DebugSnapshot &caller = outcome.snapshots[6];
    EXPECT_EQ(caller.selectedFrame, 1);
    EXPECT_EQ(caller.stop.frame.line, 18);
    EXPECT_TRUE(caller.locals.empty());
    const DebugVariable *v = named(caller.moduleVariables, "v");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->children.size(), 5u);
    EXPECT_EQ(v->children[4].name, "[5]");
    EXPECT_EQ(v->children[4].value, "25");
    EXPECT_EQ(named(caller.moduleVariables, "nombre")->value, "\"hola\\000\\000\\000\"");

    // Run to a line ends as a step does.
    const DebugSnapshot &toLine = outcome.snapshots[7];
    EXPECT_EQ(toLine.stop.reason, Reason::Step);
    EXPECT_EQ(toLine.stop.frame.file, principal);
    EXPECT_EQ(toLine.stop.frame.line, 31);
    EXPECT_EQ(named(toLine.moduleVariables, "total")->value, "55");
    EXPECT_TRUE(named(toLine.moduleVariables, "total")->changed);
    EXPECT_FALSE(named(toLine.moduleVariables, "v")->changed);

    // The index out of range stops on the user's line, with gm2's message, its variables readable.
    const DebugSnapshot &error = outcome.snapshots[8];
    EXPECT_EQ(error.stop.reason, Reason::RuntimeError);
    EXPECT_EQ(error.stop.frame.file, principal);
    EXPECT_EQ(error.stop.frame.line, 35);
    EXPECT_EQ(error.selectedFrame, 1);
    EXPECT_EQ(error.stop.message, "Principal.mod:35:6: if this access to the static array is ever made then the index "
                                  "will be out of bounds in the 1st array subscript");
    EXPECT_EQ(named(error.moduleVariables, "i")->value, "6");

    // Going on from it: the abort, no frame of the program's modules left.
    EXPECT_EQ(outcome.snapshots[9].stop.reason, Reason::Signal);
    EXPECT_EQ(outcome.snapshots[9].stop.message, "Aborted");
}

} // namespace zelkated::test
