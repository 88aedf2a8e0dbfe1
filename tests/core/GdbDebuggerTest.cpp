// The conversation with gdb: what the debugger sends and what it delivers, on transcripts recorded from gdb 13 and on small ones.
#include "GdbScenario.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace zelkated;
using namespace zelkated::testing;
using Reason = DebugStop::Reason;

namespace {

// Where the transcripts were recorded: the paths gdb names in them.
const std::string recordedFolder = "/tmp/zelkated-gdb";

// Plays a scenario against a transcript: every command the debugger sends
// must be the next one the transcript shows, and gdb's lines are fed in order.
GdbOutcome replay(const std::string &transcript, GdbScenario scenario)
{
    std::deque<std::string> sent;
    GdbPlayer player(std::move(scenario), [&](const std::string &command) { sent.push_back(command); });
    player.start();
    std::ifstream in(std::string(ZELKATED_TEST_DATA "/gdb/") + transcript);
    EXPECT_TRUE(in.good()) << transcript;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.starts_with("> ")) {
            if (sent.empty()) {
                ADD_FAILURE() << transcript << ":" << number << ": nothing sent, expected " << line;
                break;
            }
            EXPECT_EQ(sent.front(), line.substr(2) + "\n") << transcript << ":" << number;
            sent.pop_front();
        } else if (line.starts_with("< ")) {
            player.line(line.substr(2));
        }
    }
    EXPECT_TRUE(sent.empty()) << sent.front();
    return player.outcome;
}

const DebugVariable *named(const std::vector<DebugVariable> &variables, const std::string &name)
{
    for (const DebugVariable &variable : variables) {
        if (variable.name == name)
            return &variable;
    }
    return nullptr;
}

// A debugger fed by hand; sent holds every command, without its token.
struct HandFed {
    std::vector<std::string> sent;
    std::vector<std::string> tokens;
    GdbOutcome outcome;
    GdbDebugger gdb{{
        [this](std::string command) {
            const auto operation = command.find_first_not_of("0123456789");
            tokens.push_back(command.substr(0, operation));
            sent.push_back(command.substr(operation, command.size() - operation - 1));
        },
        [this](const DebugSnapshot &snapshot) { outcome.snapshots.push_back(snapshot); },
        [this] { ++outcome.runs; },
        [this](int code) { outcome.exitCode = code; },
        [this](std::string message) { outcome.failures.push_back(message); },
    }};
};

// Feeds a stop in frame (an MI tuple's inside) and answers the debugger's
// questions about it as gdb would about a frame without variables.
void stopIn(HandFed &fed, const std::string &reason, const std::string &frame)
{
    std::size_t answered = fed.sent.size();
    fed.gdb.lineFromGdb("*stopped,reason=\"" + reason + "\",frame={" + frame + "}");
    for (; answered < fed.sent.size(); ++answered) {
        const bool frames = fed.sent[answered] == "-stack-list-frames";
        fed.gdb.lineFromGdb(fed.tokens[answered] + "^done" + (frames ? ",stack=[frame={level=\"0\"," + frame + "}]" : ""));
    }
}

} // namespace

TEST(GdbDebugger, SessionOnATwoModuleProgram)
{
    const std::string figuras = recordedFolder + "/Figuras.mod";
    const std::string principal = recordedFolder + "/Principal.mod";
    const GdbOutcome outcome = replay("principal.mi", principalScenario(recordedFolder));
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
    ASSERT_GE(atBreakpoint.frames.size(), 3u);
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

TEST(GdbDebugger, DivisionByZeroStopsOnItsLineAndQuits)
{
    const GdbOutcome outcome = replay("divide.mi", divideScenario(recordedFolder));
    ASSERT_EQ(outcome.snapshots.size(), 1u);
    const DebugSnapshot &error = outcome.snapshots[0];
    EXPECT_EQ(error.stop.reason, Reason::RuntimeError);
    EXPECT_EQ(error.stop.frame.file, recordedFolder + "/Divide.mod");
    EXPECT_EQ(error.stop.frame.line, 11);
    EXPECT_EQ(error.stop.message,
              "Divide.mod:11:12: this division expression \u2018b\u2019 will cause an exception as the divisor is zero");
    ASSERT_EQ(error.moduleVariables.size(), 2u);
    EXPECT_EQ(error.moduleVariables[1].name, "b");
    EXPECT_EQ(error.moduleVariables[1].value, "0");
    EXPECT_FALSE(outcome.exitCode.has_value());
}

TEST(GdbDebugger, StartsQuietlyWithQuotedNamesAndTheUsersArguments)
{
    const auto arguments = GdbDebugger::gdbArguments("-raro dir/Prog");
    ASSERT_GE(arguments.size(), 5u);
    EXPECT_EQ(arguments[0], "--interpreter=mi2");
    EXPECT_EQ(arguments[arguments.size() - 2], "--args"); // a program named like an option is still the program
    EXPECT_EQ(arguments.back(), "-raro dir/Prog");
    for (const char *setting : {"set pagination off", "set confirm off", "set width 0"})
        EXPECT_NE(std::find(arguments.begin(), arguments.end(), setting), arguments.end()) << setting;

    HandFed fed;
    fed.gdb.setBreakpoint("/home/ana/mis \"fuentes\"/M.mod", 4);
    fed.gdb.start({"uno 'dos tres'\n;rm x", "/home/ana/mis fuentes", "/dev/pts/7", {"/home/ana/mis fuentes"}, {}});
    const std::vector<std::string> expected = {
        "-break-insert -f RTExceptions_Raise",
        "-inferior-tty-set /dev/pts/7",
        "-environment-cd \"/home/ana/mis fuentes\"",
        "-exec-arguments uno 'dos tres' ;rm x", // the shell's words as typed, on one line
        "-break-insert -f --source \"/home/ana/mis \\\"fuentes\\\"/M.mod\" --line 4",
        "-exec-run",
    };
    EXPECT_EQ(fed.sent, expected);
}

TEST(GdbDebugger, ExitCodesAndRefusals)
{
    struct Case { std::string stopped; int code; };
    const Case cases[] = {
        {"*stopped,reason=\"exited-normally\"", 0},
        {"*stopped,reason=\"exited\",exit-code=\"03\"", 3},
        {"*stopped,reason=\"exited\",exit-code=\"0377\"", 255}, // gdb writes it in octal
        {"*stopped,reason=\"exited-signalled\",signal-name=\"SIGSEGV\",signal-meaning=\"Segmentation fault\"", 139},
    };
    for (const Case &c : cases) {
        HandFed fed;
        fed.gdb.start({});
        fed.gdb.lineFromGdb("*running,thread-id=\"all\"");
        fed.gdb.lineFromGdb(c.stopped);
        EXPECT_EQ(fed.outcome.exitCode, c.code) << c.stopped;
        EXPECT_EQ(fed.sent.back(), "-gdb-exit");
        EXPECT_FALSE(fed.gdb.isStopped());
    }

    // A program gdb cannot start: its message, nothing else.
    HandFed fed;
    fed.gdb.start({});
    fed.gdb.lineFromGdb("hola"); // not gdb's: ignored
    fed.gdb.lineFromGdb("3^error,msg=\"/tmp/x/Prog: No such file or directory.\"");
    EXPECT_EQ(fed.outcome.failures, std::vector<std::string>{"/tmp/x/Prog: No such file or directory."});
    EXPECT_TRUE(fed.outcome.snapshots.empty());
}

TEST(GdbDebugger, StepsOnlyWhileStoppedAndBreakpointsAtAnyTime)
{
    HandFed fed;
    fed.gdb.start({});
    const std::size_t started = fed.sent.size();
    fed.gdb.stepOver();
    fed.gdb.continueRunning();
    fed.gdb.selectFrame(0);
    EXPECT_EQ(fed.sent.size(), started); // not stopped yet: nothing sent

    // A breakpoint set and removed before gdb numbered it is deleted once numbered.
    fed.gdb.setBreakpoint("/p/M.mod", 3);
    fed.gdb.removeBreakpoint("/p/M.mod", 3);
    EXPECT_EQ(fed.sent.back(), "-break-insert -f --source /p/M.mod --line 3");
    fed.gdb.lineFromGdb("4^done,bkpt={number=\"7\",type=\"breakpoint\"}");
    EXPECT_EQ(fed.sent.back(), "-break-delete 7");
    fed.gdb.setBreakpoint("/p/M.mod", 9);
    fed.gdb.lineFromGdb("6^done,bkpt={number=\"8\",type=\"breakpoint\"}");
    fed.gdb.removeBreakpoint("/p/M.mod", 9);
    EXPECT_EQ(fed.sent.back(), "-break-delete 8");

    // A refused step leaves the program stopped where it was.
    fed.gdb.lineFromGdb("*stopped,reason=\"end-stepping-range\",frame={func=\"P\",file=\"M.mod\",fullname=\"/p/M.mod\",line=\"4\"}");
    fed.gdb.lineFromGdb("8^done,stack=[frame={level=\"0\",func=\"P\",file=\"M.mod\",fullname=\"/p/M.mod\",line=\"4\"}]");
    for (int token = 9; token <= 11; ++token)
        fed.gdb.lineFromGdb(std::to_string(token) + "^done");
    ASSERT_EQ(fed.outcome.snapshots.size(), 1u);
    EXPECT_TRUE(fed.gdb.isStopped());
    fed.gdb.stepOut();
    EXPECT_EQ(fed.sent.back(), "-exec-finish");
    EXPECT_FALSE(fed.gdb.isStopped());
    fed.gdb.lineFromGdb("12^error,msg=\"\\\"finish\\\" not meaningful in the outermost frame.\"");
    EXPECT_TRUE(fed.gdb.isStopped());
    EXPECT_EQ(fed.outcome.failures.back(), "\"finish\" not meaningful in the outermost frame.");
}

TEST(GdbDebugger, StepsPastGm2sOwnCodeToTheProgramsLinesOrItsEnd)
{
    HandFed fed;
    GdbDebugger::Start start;
    start.programFolders = {"/p"};
    fed.gdb.start(start);
    stopIn(fed, "breakpoint-hit", "func=\"_M2_M_init\",file=\"M.mod\",fullname=\"/p/M.mod\",line=\"5\"");
    ASSERT_EQ(fed.outcome.snapshots.size(), 1u);

    // A line gm2 credits to its SYSTEM module within the same procedure: the step is taken again.
    fed.gdb.stepOver();
    stopIn(fed, "end-stepping-range",
           "func=\"_M2_M_init\",file=\"SYSTEM.def\",fullname=\"/usr/lib/gcc/x86_64-linux-gnu/12/m2/m2pim/SYSTEM.def\","
           "line=\"27\"");
    EXPECT_EQ(fed.sent.back(), "-exec-next");
    // The start-up code after the program's last line: on to the end.
    stopIn(fed, "end-stepping-range", "func=\"init\",file=\"M_m2.cpp\",fullname=\"/p/M_m2.cpp\",line=\"74\"");
    EXPECT_EQ(fed.sent.back(), "-exec-continue");
    EXPECT_EQ(fed.outcome.snapshots.size(), 1u);

    // Another procedure outside the program's modules is shown as it is.
    HandFed into;
    into.gdb.start(start);
    stopIn(into, "breakpoint-hit", "func=\"_M2_M_init\",file=\"M.mod\",fullname=\"/p/M.mod\",line=\"5\"");
    into.gdb.stepInto();
    stopIn(into, "end-stepping-range", "func=\"Lib_P\",file=\"Lib.mod\",fullname=\"/lib/Lib.mod\",line=\"3\"");
    ASSERT_EQ(into.outcome.snapshots.size(), 2u);
    EXPECT_EQ(into.outcome.snapshots[1].stop.frame.file, "/lib/Lib.mod");
}
