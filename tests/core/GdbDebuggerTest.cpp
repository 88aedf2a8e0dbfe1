// The conversation with gdb: what the debugger sends and what it delivers, on transcripts recorded from gdb 13 and on small ones.
#include "GdbScenario.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace zelkated;
using namespace zelkated::test;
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
    expectPrincipalSession(replay("principal.mi", principalScenario(recordedFolder)), recordedFolder);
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

    // On gdb's own terminal a prompt without a line end comes before gdb's record on its line.
    HandFed shared;
    shared.gdb.start({});
    shared.gdb.lineFromGdb("Dame un n\xfamero: *running,thread-id=\"all\"");
    shared.gdb.lineFromGdb("x = 5 ^ 2 = 25*stopped,reason=\"exited\",exit-code=\"01\"");
    EXPECT_EQ(shared.outcome.runs, 1);
    EXPECT_EQ(shared.outcome.exitCode, 1);
    HandFed digits; // the program's digits before the token of an answer awaited
    digits.gdb.start({});
    digits.gdb.lineFromGdb("Total: 123^error,msg=\"No executable file specified.\"");
    EXPECT_EQ(digits.outcome.failures, std::vector<std::string>{"No executable file specified."});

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
    stopIn(fed, "end-stepping-range", "func=\"P\",file=\"M.mod\",fullname=\"/p/M.mod\",line=\"4\"");
    ASSERT_EQ(fed.outcome.snapshots.size(), 1u);
    EXPECT_TRUE(fed.gdb.isStopped());
    fed.gdb.stepOut();
    EXPECT_EQ(fed.sent.back(), "-exec-finish");
    EXPECT_FALSE(fed.gdb.isStopped());
    fed.gdb.lineFromGdb(fed.tokens.back() + "^error,msg=\"\\\"finish\\\" not meaningful in the outermost frame.\"");
    EXPECT_TRUE(fed.gdb.isStopped());
    ASSERT_EQ(fed.outcome.failures.size(), 1u);
    EXPECT_EQ(fed.outcome.failures.back(), "\"finish\" not meaningful in the outermost frame.");

    // A step asked for while a new watch is being read waits for it, then goes.
    const std::size_t before = fed.sent.size();
    fed.gdb.addWatch("i");
    const std::size_t asked = fed.sent.size();
    fed.gdb.stepOver();
    EXPECT_EQ(fed.sent.size(), asked);
    for (std::size_t answered = before; fed.sent.back() != "-exec-next"; ++answered) {
        ASSERT_LT(answered, fed.sent.size());
        fed.gdb.lineFromGdb(fed.tokens[answered] + "^done");
    }
    EXPECT_EQ(fed.outcome.snapshots.size(), 2u);
}

TEST(GdbDebugger, StepsPastGm2sOwnCodeAndRunsToALine)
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
    // Out of the program's body into it, the same.
    stopIn(fed, "breakpoint-hit", "func=\"_M2_M_init\",file=\"M.mod\",fullname=\"/p/M.mod\",line=\"7\"");
    fed.gdb.stepOut();
    stopIn(fed, "function-finished", "func=\"init\",file=\"M_m2.cpp\",fullname=\"/p/M_m2.cpp\",line=\"108\"");
    EXPECT_EQ(fed.sent.back(), "-exec-continue");
    EXPECT_EQ(fed.outcome.snapshots.size(), 2u);

    // A run to a line stopped first at a breakpoint leaves no temporary one behind.
    HandFed toLine;
    toLine.gdb.start(start);
    stopIn(toLine, "breakpoint-hit", "func=\"_M2_M_init\",file=\"M.mod\",fullname=\"/p/M.mod\",line=\"5\"");
    toLine.gdb.runToLine("/p/M.mod", 9);
    EXPECT_EQ(toLine.sent.back(), "-break-insert -t --source /p/M.mod --line 9");
    toLine.gdb.lineFromGdb(toLine.tokens.back() + "^done,bkpt={number=\"5\",disp=\"del\"}");
    EXPECT_EQ(toLine.sent.back(), "-exec-continue");
    stopIn(toLine, "breakpoint-hit", "func=\"P\",file=\"M.mod\",fullname=\"/p/M.mod\",line=\"2\"");
    EXPECT_NE(std::find(toLine.sent.begin(), toLine.sent.end(), "-break-delete 5"), toLine.sent.end());
    EXPECT_EQ(toLine.outcome.snapshots.back().stop.reason, Reason::Breakpoint);

    // Another procedure outside the program's modules is shown as it is.
    HandFed into;
    into.gdb.start(start);
    stopIn(into, "breakpoint-hit", "func=\"_M2_M_init\",file=\"M.mod\",fullname=\"/p/M.mod\",line=\"5\"");
    into.gdb.stepInto();
    stopIn(into, "end-stepping-range", "func=\"Lib_P\",file=\"Lib.mod\",fullname=\"/lib/Lib.mod\",line=\"3\"");
    ASSERT_EQ(into.outcome.snapshots.size(), 2u);
    EXPECT_EQ(into.outcome.snapshots[1].stop.frame.file, "/lib/Lib.mod");
}
