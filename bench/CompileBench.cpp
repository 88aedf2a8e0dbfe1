// F7 on a hello world, from the key to the filled messages pane, against the adapter's compile run by hand.
// Usage: compile_bench [rounds]; prints the median of each and their ratio.
#include "BenchTiming.h"
#include "core/LibraryPath.h"
#include "editor/DocumentEditor.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char *hello = "MODULE Hola;\nFROM InOut IMPORT WriteString, WriteLn;\n"
                    "BEGIN\n  WriteString(\"Hola\"); WriteLn\nEND Hola.\n";

// The two tool lines of the compile script, as a user would type them.
std::string byHandCommand(const std::string &compiler, const std::string &sourceDir, const std::string &capture)
{
    return "cd '" + sourceDir + "' && '" + compiler + "/GENMAKE.EXE' Hola >> '" + capture + "' && '" + compiler +
           "/M2COMP.exe' Hola /m >> '" + capture + "'";
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const std::string sourceDir = folder.path().toStdString();
    const QString source = folder.filePath("Hola.mod");
    std::ofstream(source.toStdString(), std::ios::binary) << hello;
    const std::string compiler = ZELKATED_SOURCE_DIR "/toolchains/gm2";
    zelkated::SetLibraryPath("/usr/lib/gcc/x86_64-linux-gnu/12/m2/m2pim");

    TfrmZelkatEd window;
    window.CompilerDir = compiler;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    DocumentTab *document = window.documents()->open(source);
    if (!document)
        return 1;

    const std::string byHand = byHandCommand(compiler, sourceDir, folder.filePath("comp.tmp").toStdString());
    std::vector<double> key, hand;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(document->editor(), Qt::Key_F7);
        key.push_back(timer.nsecsElapsed() / 1e6);
        if (!window.memMensajes->toPlainText().contains("sin errores")) {
            std::fprintf(stderr, "compile failed:\n%s\n", qPrintable(window.memMensajes->toPlainText()));
            return 1;
        }
        timer.restart();
        if (std::system(byHand.c_str()) != 0)
            return 1;
        hand.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("F7 to the filled pane: %.0f ms (median of %d)\n", median(key), rounds);
    std::printf("adapter by hand:       %.0f ms\n", median(hand));
    std::printf("ratio:                 %.2f (goal at most 1.10)\n", median(key) / median(hand));
    return 0;
}
