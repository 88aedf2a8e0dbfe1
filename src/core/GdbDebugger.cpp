// A conversation with gdb's machine interface, kept pure: gdb's output lines in, its commands out, what it shows as snapshots.
#include "core/GdbDebugger.h"

#include "core/DebugChanges.h"
#include "core/GdbValueText.h"
#include "core/MiCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <utility>

namespace zelkated {
namespace {

// gm2's runtime raises every failed check through this routine (in its
// shared library, loaded after the start, hence a pending breakpoint). Its
// arguments are (number, file, line, column, scope, message); the library
// has no debugging information, so they are read from the System V AMD64
// argument registers at its first instruction.
constexpr const char *runtimeErrorRoutine = "RTExceptions_Raise";
constexpr const char *runtimeErrorFile = "(char *) $rsi";
constexpr const char *runtimeErrorLine = "$rdx";
constexpr const char *runtimeErrorColumn = "$rcx";
constexpr const char *runtimeErrorMessage = "(char *) $r9";

// The variables of the selected frame's module (its compilation unit's
// static and global blocks), one "name=value" line each, in the order they
// are declared; a value's line ends are blanks so each stays one line. It
// needs a gdb with Python (Debian's has it); without, the list stays empty.
// gdb's own -symbol-info-variables cannot be limited to a file and takes
// seconds on a program linked with libc's symbols.
constexpr const char *moduleVariablesScript =
    "python f=gdb.selected_frame();b=f.block();"
    "print('\\n'.join(s.name+'='+s.value(f).format_string().replace('\\n',' ') for s in "
    "sorted((s for s in [*b.static_block,*b.global_block] if s.is_variable),key=lambda s:s.line)))";

int toInt(std::string_view text, int base = 10)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, base);
    return value;
}

// The text of the first string gdb printed in a value (0x... "text"), its escapes undone.
std::string printedString(std::string_view value)
{
    std::string text;
    std::size_t i = value.find('"');
    if (i == std::string_view::npos)
        return std::string(value);
    for (++i; i < value.size() && value[i] != '"'; ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char e = value[++i];
        if (e >= '0' && e <= '7') {
            int code = 0;
            for (int digits = 0; digits < 3 && i < value.size() && value[i] >= '0' && value[i] <= '7'; ++digits)
                code = code * 8 + (value[i++] - '0');
            --i;
            text += char(code);
        } else {
            text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
    }
    return text;
}

DebugFrame frameOf(const MiValue &frame)
{
    DebugFrame result;
    result.level = toInt(frame.textOf("level"));
    result.function = frame.textOf("func");
    result.file = frame.textOf("fullname");
    result.line = result.file.empty() ? 0 : toInt(frame.textOf("line"));
    return result;
}

bool inFolder(const std::string &file, const std::string &folder)
{
    if (folder.empty() || !file.starts_with(folder))
        return false;
    const char last = folder.back();
    return last == '/' || last == '\\' || file.size() == folder.size() || file[folder.size()] == '/'
        || file[folder.size()] == '\\';
}

// A Modula-2 module of the program: gm2's generated start-up code (M_m2.cpp)
// lies in the program's folder too, but is none of the user's.
bool isProgramModule(const std::string &file, const std::vector<std::string> &folders)
{
    const auto dot = file.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    for (char &c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "mod"
        && std::any_of(folders.begin(), folders.end(), [&](const std::string &folder) { return inFolder(file, folder); });
}

// The signal's number when gdb ends the program with one: the shell's 128 + n.
int signalExitCode(std::string_view name)
{
    static const std::pair<std::string_view, int> signals[] = {
        {"SIGHUP", 1}, {"SIGINT", 2}, {"SIGQUIT", 3}, {"SIGILL", 4}, {"SIGABRT", 6}, {"SIGFPE", 8},
        {"SIGKILL", 9}, {"SIGSEGV", 11}, {"SIGPIPE", 13}, {"SIGALRM", 14}, {"SIGTERM", 15},
    };
    for (const auto &[signal, number] : signals) {
        if (signal == name)
            return 128 + number;
    }
    return -1;
}

// The record a line of gdb's holds. On gdb's own terminal the program's
// output shares gdb's lines: a prompt written without a line end ("Dame un
// número: ") starts the line of gdb's next record, which is then read from
// the first place a whole record starts. Digits just before it may be the
// program's or the record's token: the token taken is one awaited.
template <typename Awaited>
MiParsed recordIn(std::string_view line, Awaited awaited)
{
    MiParsed parsed = parseMiRecord(line);
    constexpr std::string_view sigils = "^*+=~@&";
    constexpr int maxTries = 64;
    int tries = 0;
    for (std::size_t at = line.find_first_of(sigils, 1); !parsed.error.empty() && at != std::string_view::npos
         && tries < maxTries;
         at = line.find_first_of(sigils, at + 1), ++tries) {
        std::size_t digits = at;
        while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9')
            --digits;
        for (std::size_t start = digits; start <= at; ++start) {
            MiParsed tail = parseMiRecord(line.substr(start));
            if (tail.error.empty() && (!tail.record.token || awaited(*tail.record.token) || start == at)) {
                parsed = std::move(tail);
                break;
            }
        }
    }
    return parsed;
}

} // namespace

GdbDebugger::GdbDebugger(Callbacks callbacks) : m_callbacks(std::move(callbacks)) {}

std::vector<std::string> GdbDebugger::gdbArguments(const std::string &program)
{
    std::vector<std::string> arguments = {"--interpreter=mi2", "--nx", "-q"};
    // Quiet and unattended: no pager, no questions, no line folding, no
    // downloads; commands read while the program runs; arrays with their
    // indexes, so elements are named as the program numbers them.
    for (const char *setting : {"set pagination off", "set confirm off", "set width 0", "set height 0",
                                "set debuginfod enabled off", "set mi-async on", "set breakpoint pending on",
                                "set print array-indexes on"})
        arguments.insert(arguments.end(), {"-ex", setting});
    arguments.insert(arguments.end(), {"--args", program});
    return arguments;
}

void GdbDebugger::command(const std::string &operation, const std::vector<std::string> &arguments, Answer answer)
{
    const std::uint64_t token = m_nextToken++;
    if (answer)
        m_answers[token] = std::move(answer);
    m_callbacks.send(miCommand(token, operation, arguments));
}

void GdbDebugger::start(const Start &start)
{
    m_programFolders = start.programFolders;
    for (const auto &[file, line] : start.breakpoints)
        m_breakpoints.push_back({file, line, {}, false});
    m_started = true;

    command("-break-insert", {"-f", runtimeErrorRoutine}, [this](const MiRecord &result) {
        if (const MiValue *breakpoint = result.results.find("bkpt"))
            m_runtimeErrorBreakpoint = breakpoint->textOf("number");
    });
    if (!start.terminal.empty())
        command("-inferior-tty-set", {start.terminal});
    if (!start.workingDirectory.empty())
        command("-environment-cd", {start.workingDirectory});
    // The arguments are the user's own shell words, read by the shell gdb
    // starts the program with; the rest of the line is taken as it stands.
    std::string arguments = start.arguments;
    std::replace_if(arguments.begin(), arguments.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    m_callbacks.send(std::to_string(m_nextToken++) + "-exec-arguments " + arguments + "\n");
    for (Breakpoint &breakpoint : m_breakpoints)
        insertBreakpoint(breakpoint, false);
    command("-exec-run", {}, [this](const MiRecord &result) {
        if (result.resultClass == "error")
            fail(result);
    });
}

void GdbDebugger::insertBreakpoint(const Breakpoint &breakpoint, bool temporary)
{
    std::vector<std::string> arguments = {temporary ? "-t" : "-f", "--source", breakpoint.file, "--line",
                                          std::to_string(breakpoint.line)};
    const std::string file = breakpoint.file;
    const int line = breakpoint.line;
    command("-break-insert", arguments, [this, file, line, temporary](const MiRecord &result) {
        if (result.resultClass == "error") {
            fail(result);
            return;
        }
        const MiValue *inserted = result.results.find("bkpt");
        if (temporary) {
            m_runToBreakpoint = inserted ? std::string(inserted->textOf("number")) : std::string();
            resume("-exec-continue");
            return;
        }
        const std::string number = inserted ? std::string(inserted->textOf("number")) : std::string();
        const auto entry = std::find_if(m_breakpoints.begin(), m_breakpoints.end(), [&](const Breakpoint &b) {
            return b.file == file && b.line == line && b.number.empty();
        });
        if (entry == m_breakpoints.end())
            return;
        entry->number = number;
        if (entry->removed) {
            command("-break-delete", {number});
            m_breakpoints.erase(entry);
        }
    });
}

void GdbDebugger::fail(const MiRecord &result)
{
    if (m_callbacks.failed)
        m_callbacks.failed(std::string(result.results.textOf("msg")));
}

void GdbDebugger::lineFromGdb(std::string_view line)
{
    const MiParsed parsed = recordIn(line, [this](std::uint64_t token) { return m_answers.contains(token); });
    if (!parsed.error.empty())
        return; // not gdb's: the program's own output on a shared terminal
    const MiRecord &record = parsed.record;
    switch (record.kind) {
    case MiRecord::Kind::Result:
        onResult(record);
        m_console.clear();
        break;
    case MiRecord::Kind::ConsoleStream:
        m_console += record.text;
        break;
    case MiRecord::Kind::ExecAsync:
        if (record.resultClass == "running") {
            m_stopped = false;
            if (m_callbacks.running)
                m_callbacks.running();
        } else if (record.resultClass == "stopped") {
            onStopped(record.results);
        }
        break;
    default:
        break;
    }
}

void GdbDebugger::onResult(const MiRecord &record)
{
    if (!record.token)
        return;
    const auto answer = m_answers.find(*record.token);
    if (answer == m_answers.end())
        return;
    const Answer handler = std::move(answer->second);
    m_answers.erase(answer);
    handler(record);
}

void GdbDebugger::onStopped(const MiValue &results)
{
    const std::string_view reason = results.textOf("reason");
    if (reason == "exited-normally" || reason == "exited" || reason == "exited-signalled") {
        m_ended = true;
        m_stopped = false;
        const int code = reason == "exited"    ? toInt(results.textOf("exit-code"), 8)
                       : reason == "exited-signalled" ? signalExitCode(results.textOf("signal-name"))
                                                      : 0;
        if (m_callbacks.exited)
            m_callbacks.exited(code);
        command("-gdb-exit", {});
        return;
    }

    if (const std::string onward = stepOn(reason, results); !onward.empty()) {
        resume(onward);
        return;
    }
    m_stepsOn = 0;
    // A run to a line that stopped elsewhere first leaves its breakpoint behind.
    if (!m_runToBreakpoint.empty() && results.textOf("bkptno") != m_runToBreakpoint)
        command("-break-delete", {m_runToBreakpoint});
    m_runToBreakpoint.clear();
    if (m_hasBefore || !m_current.frames.empty()) {
        m_before = std::move(m_current);
        m_hasBefore = true;
    }
    m_current = DebugSnapshot();
    DebugStop &stop = m_current.stop;
    if (const MiValue *frame = results.find("frame"))
        stop.frame = frameOf(*frame);
    if (reason == "breakpoint-hit" && !m_runtimeErrorBreakpoint.empty()
        && results.textOf("bkptno") == m_runtimeErrorBreakpoint) {
        stop.reason = DebugStop::Reason::RuntimeError;
        readRuntimeError();
    } else if (reason == "breakpoint-hit") {
        // A temporary breakpoint is the end of a run to a line.
        stop.reason = results.textOf("disp") == "del" ? DebugStop::Reason::Step : DebugStop::Reason::Breakpoint;
    } else if (reason == "signal-received") {
        stop.reason = DebugStop::Reason::Signal;
        stop.message = results.textOf("signal-meaning");
        if (stop.message.empty())
            stop.message = results.textOf("signal-name");
    } else {
        stop.reason = DebugStop::Reason::Step;
    }
    listFrames();
}

std::string GdbDebugger::stepOn(std::string_view reason, const MiValue &results)
{
    const MiValue *frame = results.find("frame");
    const bool stepped = reason == "end-stepping-range";
    if ((!stepped && reason != "function-finished") || !frame || m_programFolders.empty() || m_stepsOn >= maxStepsOn)
        return {};
    const DebugFrame now = frameOf(*frame);
    if (isProgramModule(now.file, m_programFolders))
        return {};
    ++m_stepsOn;
    // gm2's start-up code (M_m2.cpp) after the program's last line, or out of
    // its body: on to the end.
    if (now.file.ends_with("_m2.cpp"))
        return "-exec-continue";
    // A line gm2 credits to one of its library modules (SYSTEM.def for an
    // inlined string assignment) within the same procedure: the same step again.
    const bool sameProcedure = now.function == m_current.stop.frame.function;
    return stepped && sameProcedure && (m_lastStep == "-exec-next" || m_lastStep == "-exec-step") ? m_lastStep
                                                                                                  : std::string();
}

void GdbDebugger::readRuntimeError()
{
    auto parts = std::make_shared<std::vector<std::string>>(4);
    const char *expressions[] = {runtimeErrorFile, runtimeErrorLine, runtimeErrorColumn, runtimeErrorMessage};
    for (int i = 0; i < 4; ++i) {
        ++m_outstanding;
        command("-data-evaluate-expression", {expressions[i]}, [this, parts, i](const MiRecord &result) {
            (*parts)[i] = result.resultClass == "done" ? printedString(result.results.textOf("value")) : std::string();
            if (i == 3) {
                const auto &p = *parts;
                m_current.stop.message = p[0].empty() ? p[3] : p[0] + ":" + p[1] + ":" + p[2] + ": " + p[3];
            }
            answered();
        });
    }
}

void GdbDebugger::listFrames()
{
    // At a breakpoint or a step gdb has selected the innermost frame, so its
    // variables are asked for at once; after an error the frame to show is
    // known only from the stack.
    const bool ownFrame = m_current.stop.reason == DebugStop::Reason::RuntimeError
        || m_current.stop.reason == DebugStop::Reason::Signal;
    ++m_outstanding;
    command("-stack-list-frames", {}, [this, ownFrame](const MiRecord &result) {
        if (const MiValue *stack = result.results.find("stack")) {
            for (const MiResult &frame : stack->items)
                m_current.frames.push_back(frameOf(frame.value));
        }
        // Under the program's outermost module lie gm2's start-up code and
        // the C runtime: no frames of the student's.
        const auto outermost = std::find_if(m_current.frames.rbegin(), m_current.frames.rend(),
                                            [&](const DebugFrame &f) { return isProgramModule(f.file, m_programFolders); });
        if (outermost != m_current.frames.rend())
            m_current.frames.erase(outermost.base(), m_current.frames.end());
        if (ownFrame) {
            // The error is shown where the program's own code called what failed.
            const auto own = std::find_if(m_current.frames.begin(), m_current.frames.end(),
                                          [&](const DebugFrame &f) { return isProgramModule(f.file, m_programFolders); });
            if (own != m_current.frames.end()) {
                m_current.stop.frame = *own;
                queryFrame(own->level);
            } else {
                queryFrame(0);
            }
        } else if (!m_current.frames.empty()) {
            m_current.stop.frame = m_current.frames.front();
        }
        answered();
    });
    if (!ownFrame)
        queryFrame(0, false);
}

void GdbDebugger::queryFrame(int level, bool select)
{
    m_current.selectedFrame = level;
    m_current.locals.clear();
    m_current.moduleVariables.clear();
    m_current.watches.clear();
    m_outstanding += 2 + int(m_watches.size());
    if (select)
        command("-stack-select-frame", {std::to_string(level)});
    command("-stack-list-variables", {"--all-values"}, [this](const MiRecord &result) {
        if (const MiValue *variables = result.results.find("variables")) {
            for (const MiResult &variable : variables->items)
                m_current.locals.push_back(debugVariable(variable.value.textOf("name"), variable.value.textOf("value")));
        }
        answered();
    });
    command("-interpreter-exec", {"console", moduleVariablesScript}, [this](const MiRecord &result) {
        if (result.resultClass == "done") {
            std::string_view text = m_console;
            while (!text.empty()) {
                const std::size_t end = std::min(text.find('\n'), text.size());
                const std::string_view line = text.substr(0, end);
                const std::size_t equals = line.find('=');
                if (equals != std::string_view::npos)
                    m_current.moduleVariables.push_back(debugVariable(line.substr(0, equals), line.substr(equals + 1)));
                text.remove_prefix(std::min(end + 1, text.size()));
            }
        }
        answered();
    });
    for (const std::string &expression : m_watches) {
        command("-data-evaluate-expression", {expression}, [this, expression](const MiRecord &result) {
            DebugWatch watch;
            watch.expression = expression;
            watch.failed = result.resultClass != "done";
            watch.value = result.results.textOf(watch.failed ? "msg" : "value");
            m_current.watches.push_back(std::move(watch));
            answered();
        });
    }
}

void GdbDebugger::answered()
{
    if (--m_outstanding == 0)
        deliver();
}

void GdbDebugger::deliver()
{
    DebugSnapshot snapshot = m_current;
    if (m_hasBefore)
        markChanges(snapshot, m_before);
    m_stopped = true;
    if (m_callbacks.stopped)
        m_callbacks.stopped(snapshot);
    if (m_queued)
        std::exchange(m_queued, {})();
}

void GdbDebugger::resume(const std::string &operation, const std::vector<std::string> &arguments)
{
    m_stopped = false;
    m_lastStep = operation;
    command(operation, arguments, [this](const MiRecord &result) {
        if (result.resultClass != "error")
            return;
        // Still stopped where it was ("finish" in the outermost frame...).
        m_stopped = true;
        fail(result);
    });
}

void GdbDebugger::continueRunning()
{
    whenStopped([this] { resume("-exec-continue"); });
}

void GdbDebugger::stepOver()
{
    whenStopped([this] { resume("-exec-next"); });
}

void GdbDebugger::stepInto()
{
    whenStopped([this] { resume("-exec-step"); });
}

void GdbDebugger::stepOut()
{
    whenStopped([this] { resume("-exec-finish"); });
}

void GdbDebugger::runToLine(const std::string &file, int line)
{
    whenStopped([this, file, line] {
        m_stopped = false;
        insertBreakpoint({file, line, {}, false}, true);
    });
}

void GdbDebugger::whenStopped(std::function<void()> action)
{
    if (m_stopped)
        action();
    else if (m_outstanding > 0 && !m_ended)
        m_queued = std::move(action);
}

void GdbDebugger::selectFrame(int level)
{
    if (!m_stopped || level < 0 || level >= int(m_current.frames.size()))
        return;
    m_stopped = false;
    queryFrame(level);
}

void GdbDebugger::setBreakpoint(const std::string &file, int line)
{
    const auto existing = std::find_if(m_breakpoints.begin(), m_breakpoints.end(), [&](const Breakpoint &b) {
        return b.file == file && b.line == line && !b.removed;
    });
    if (existing != m_breakpoints.end())
        return;
    m_breakpoints.push_back({file, line, {}, false});
    if (m_started && !m_ended)
        insertBreakpoint(m_breakpoints.back(), false);
}

void GdbDebugger::removeBreakpoint(const std::string &file, int line)
{
    const auto entry = std::find_if(m_breakpoints.begin(), m_breakpoints.end(), [&](const Breakpoint &b) {
        return b.file == file && b.line == line && !b.removed;
    });
    if (entry == m_breakpoints.end())
        return;
    if (!m_started || m_ended) {
        m_breakpoints.erase(entry);
    } else if (entry->number.empty()) {
        entry->removed = true; // deleted once gdb has numbered it
    } else {
        command("-break-delete", {entry->number});
        m_breakpoints.erase(entry);
    }
}

void GdbDebugger::addWatch(const std::string &expression)
{
    if (std::find(m_watches.begin(), m_watches.end(), expression) != m_watches.end())
        return;
    m_watches.push_back(expression);
    if (m_stopped)
        selectFrame(m_current.selectedFrame);
}

void GdbDebugger::removeWatch(const std::string &expression)
{
    const auto entry = std::find(m_watches.begin(), m_watches.end(), expression);
    if (entry == m_watches.end())
        return;
    m_watches.erase(entry);
    if (m_stopped)
        selectFrame(m_current.selectedFrame);
}

void GdbDebugger::quit()
{
    m_ended = true;
    m_stopped = false;
    command("-gdb-exit", {});
}

bool GdbDebugger::isStopped() const
{
    return m_stopped;
}

} // namespace zelkated
