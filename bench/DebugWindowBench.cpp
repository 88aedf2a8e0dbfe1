// The debugger as the user meets it: F5 to the first breakpoint's line shown against gdb -batch, F10 to the next line and its variables shown against gdb's own answers.
// Usage: debug_window_bench [rounds]; run it under a display (xvfb-run) or QT_QPA_PLATFORM=offscreen.
#include "BenchTiming.h"
#include "core/LibraryPath.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "ui/BuildController.h"
#include "ui/DebugController.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/Uzelkated.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BreakLine = 18;
const char *const Breakpoint = "Cuentas.mod:18";

// Runs the event loop until done holds, waking for each event rather than
// polling, so that the moment it holds is seen at once.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    const auto start = Clock::now();
    while (!done()) {
        if (secondsSince(start) * 1000 > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// gdb alone, from its start to the breakpoint, in ms: the whole process, as
// the editor's session includes gdb's start.
double gdbBatchToBreakpoint(const QString &program)
{
    QProcess gdb;
    gdb.setWorkingDirectory(QFileInfo(program).absolutePath());
    const auto start = Clock::now();
    gdb.start("gdb", {"-batch", "-nx", "-ex", QString("break ") + Breakpoint, "-ex", "run", program});
    gdb.waitForFinished(60000);
    return secondsSince(start) * 1000;
}

// Reads gdb's MI output until a line starts with prefix.
bool readUntil(QProcess &gdb, const QByteArray &prefix)
{
    while (true) {
        while (gdb.canReadLine()) {
            if (gdb.readLine().startsWith(prefix))
                return true;
        }
        if (!gdb.waitForReadyRead(60000))
            return false;
    }
}

// gdb's own answer to a step and the variables after it, in ms, its MI
// spoken directly, stopped at the breakpoint first.
double gdbStepAnswer(const QString &program)
{
    QProcess gdb;
    gdb.setWorkingDirectory(QFileInfo(program).absolutePath());
    gdb.start("gdb", {"--interpreter=mi2", "--nx", "-q", program});
    gdb.write(QByteArray("-break-insert ") + Breakpoint + "\n-exec-run\n");
    if (!readUntil(gdb, "*stopped"))
        return -1;
    const auto start = Clock::now();
    gdb.write("-exec-next\n");
    readUntil(gdb, "*stopped");
    gdb.write("-stack-list-variables --all-values\n");
    readUntil(gdb, "^done");
    const double elapsed = secondsSince(start) * 1000;
    gdb.write("-gdb-exit\n");
    gdb.waitForFinished(10000);
    return elapsed;
}

struct WindowTimes {
    double toBreakpoint = -1;
    double step = -1;
};

// The editor's F5 to the breakpoint's line shown, and F10 to the next line
// shown with the panel filled, in ms.
WindowTimes windowSession(TfrmZelkatEd &window, DocumentTab *document)
{
    WindowTimes times;
    DebugController *debugger = window.debugger();
    DocumentEditor *editor = document->editor();
    const auto stoppedAt = [&](int line) {
        return [&, line] { return debugger->isStopped() && window.activeDocument() == document && editor->caretLine() == line; };
    };
    auto start = Clock::now();
    window.findChild<QAction *>("Depurar1")->trigger();
    if (!waitUntil(stoppedAt(BreakLine)))
        return times;
    times.toBreakpoint = secondsSince(start) * 1000;
    start = Clock::now();
    window.findChild<QAction *>("Pasoapasoporprocedimientos1")->trigger();
    if (!waitUntil(stoppedAt(BreakLine + 1)))
        return times;
    times.step = secondsSince(start) * 1000;
    window.findChild<QAction *>("miDetener")->trigger();
    waitUntil([&] { return !debugger->isActive(); });
    return times;
}

void print(const char *what, const std::vector<double> &values)
{
    const Spread s = spread(values);
    std::printf("%-34s median %7.1f ms (min %7.1f, max %7.1f)\n", what, s.median, s.min, s.max);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir scratch;
    for (const char *name : {"Cuentas.mod", "Util.def", "Util.mod"})
        QFile::copy(QString(ZELKATED_SOURCE_DIR "/tests/data/debug/") + name, scratch.filePath(name));
    zelkated::SetLibraryPath(scratch.path().toStdString());
    // The program writes to gdb's terminal, not a window of its own.
    zelkated::platform::unsetEnvironmentVariable("DISPLAY");

    TfrmZelkatEd window;
    window.CompilerDir = ZELKATED_SOURCE_DIR "/toolchains/gm2";
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const QString source = scratch.filePath("Cuentas.mod");
    window.builds()->compileOrLink(BuildController::Step::Compile, source, window.CompilerDir);
    window.builds()->compileOrLink(BuildController::Step::Link, source, window.CompilerDir);
    const QString program = scratch.filePath("Cuentas");
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "the program was not built\n");
        return 1;
    }
    DocumentTab *document = window.documents()->open(source);
    window.documents()->placeCaret(document, BreakLine, 1);
    document->editor()->toggleBreakpoint();

    std::vector<double> batch, toBreakpoint, raw, step;
    for (int round = 0; round < rounds; ++round) {
        batch.push_back(gdbBatchToBreakpoint(program));
        const WindowTimes times = windowSession(window, document);
        if (times.step < 0) {
            std::fprintf(stderr, "the session did not stop where expected\n");
            return 1;
        }
        toBreakpoint.push_back(times.toBreakpoint);
        step.push_back(times.step);
        raw.push_back(gdbStepAnswer(program));
    }
    std::printf("%d rounds, two-module gm2 program, breakpoint %s\n", rounds, Breakpoint);
    print("gdb -batch to the breakpoint", batch);
    print("F5 to the breakpoint's line shown", toBreakpoint);
    std::printf("  ratio %.2f (goal at most 1.3)\n", median(toBreakpoint) / median(batch));
    print("gdb: -exec-next + variables", raw);
    print("F10 to line and variables shown", step);
    std::printf("  difference %.1f ms (goal at most 30)\n", median(step) - median(raw));
    return 0;
}
