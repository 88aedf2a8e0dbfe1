// The check while typing, from the end of the pause to the marks shown, against gm2 -fsyntax-only alone on the same module of 1,000 lines.
// Usage: typing_check_bench [rounds]; run it under a display (xvfb-run) or QT_QPA_PLATFORM=offscreen.
// Each round times, one after the other:
//   gm2 alone    gm2 -fsyntax-only with its libraries, by hand, in a copy of the module's folder
//   check        a key typed in the open module, then from the pause's end (PauseMs after the
//                key) to the check's marks in place and painted
// The module has an undeclared name in its last procedure, so the check has a mark to show; it was
// compiled once (F7) before, so its dialect is known, as while the user types. Goal: the check at
// most 1.2 x gm2 alone.
#include "BenchTiming.h"
#include "core/LibraryPath.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/TypingCheck.h"
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const QString Adapter = QStringLiteral(ZELKATED_SOURCE_DIR "/toolchains/gm2");

// 1,002 lines: 110 procedures of 9 lines and a body calling some; the last
// procedure uses an undeclared name.
std::string largeModule()
{
    std::string text = "MODULE Grande;\nFROM InOut IMPORT WriteInt, WriteLn;\nVAR total: INTEGER;\n";
    for (int i = 1; i <= 110; ++i) {
        const std::string n = std::to_string(i);
        text += "PROCEDURE P" + n + "(a, b: INTEGER): INTEGER;\nVAR c: INTEGER;\nBEGIN\n  c := "
                + (i == 110 ? std::string("y") : std::string("a")) + " * " + n
                + " + b;\n  IF c > 100 THEN\n    c := c DIV 2\n  END;\n  RETURN c\nEND P" + n + ";\n";
    }
    text += "BEGIN\n  total := 0;\n";
    for (int i = 1; i <= 5; ++i)
        text += "  total := total + P" + std::to_string(i) + "(total, " + std::to_string(i) + ");\n";
    return text + "  WriteInt(total, 0); WriteLn\nEND Grande.\n";
}

bool writeFile(const QString &path, const std::string &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// The wall time in ms of program with arguments in folder; -1 when it cannot run.
double runMs(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!zelkated::platform::findInPath("gm2")) {
        std::fprintf(stderr, "gm2 is not installed\n");
        return 1;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    const QDir root(scratch.path());
    for (const char *folder : {"src", "by-hand", "run"})
        root.mkpath(folder);
    QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    zelkated::platform::setEnvironmentVariable("XDG_RUNTIME_DIR", root.filePath("run").toStdString());
    zelkated::platform::unsetEnvironmentVariable("LIBRARY_PATH");
    zelkated::platform::unsetEnvironmentVariable("M2LIB");
    const QString source = root.filePath("src/Grande.mod");
    const std::string text = largeModule();
    if (!writeFile(source, text) || !writeFile(root.filePath("by-hand/Grande.mod"), text))
        return 1;
    // The compile that notes the program's dialect (it fails, as the text does).
    runMs(root.filePath("src"), Adapter + "/GENMAKE.EXE", {"Grande"});
    runMs(root.filePath("src"), Adapter + "/M2COMP.exe", {"Grande", "/m"});

    TfrmZelkatEd window;
    window.CompilerDir = Adapter.toStdString();
    zelkated::SetLibraryPath("");
    window.resize(1000, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    DocumentTab *document = window.documents()->open(source);
    DocumentEditor *editor = document->editor();
    editor->setFocus();
    TypingCheck *check = window.typingCheck();

    std::vector<double> alone, checked;
    for (int round = 0; round < rounds; ++round) {
        alone.push_back(runMs(root.filePath("by-hand"), "gm2",
                              {"-fsyntax-only", "-flibs=pim,log,iso", "-I.", "Grande.mod"}));
        QSignalSpy marked(check, &TypingCheck::checked);
        editor->placeCaret(3, 20);
        QTest::keyClick(editor, Qt::Key_Space);
        QElapsedTimer sinceKey;
        sinceKey.start();
        if (!marked.wait(60000))
            return 1;
        editor->viewport()->repaint(); // the marks painted
        checked.push_back(double(sinceKey.nsecsElapsed()) / 1e6 - TypingCheck::PauseMs);
        bool any = false;
        for (int line = 0; line < editor->lines() && !any; ++line)
            any = !editor->markText(line).isEmpty();
        if (!any) {
            std::fprintf(stderr, "the check marked nothing\n");
            return 1;
        }
    }
    const Spread a = spread(alone);
    const Spread c = spread(checked);
    std::printf("1,002-line module, %d rounds (ms: min / median / max)\n", rounds);
    std::printf("gm2 -fsyntax-only alone        %7.0f %7.0f %7.0f\n", a.min, a.median, a.max);
    std::printf("pause end to marks shown       %7.0f %7.0f %7.0f\n", c.min, c.median, c.max);
    std::printf("ratio of medians %.2f (goal: at most 1.2)\n", c.median / a.median);
    return 0;
}
