// F7 from the key to the filled messages pane, against gm2 -c by hand on the same file, side by side:
// a hello world, and a three-module program whose imports are up to date.
// Usage: compile_bench [rounds]; prints the median of each and their ratios, with the smallest and
// largest of each, and the processor time of the processes each started (the script and all it
// runs, or gm2), which a shared machine's load disturbs less than the time on the clock.
#include "BenchTiming.h"
#include "core/LibraryPath.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/DocumentFile.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Source {
    const char *name;
    const char *text;
};

const Source sources[] = {
    {"Hola.mod", "MODULE Hola;\nFROM InOut IMPORT WriteString, WriteLn;\n"
                 "BEGIN\n  WriteString(\"Hola\"); WriteLn\nEND Hola.\n"},
    {"Util.def", "DEFINITION MODULE Util;\nPROCEDURE Diez(): CARDINAL;\nEND Util.\n"},
    {"Util.mod", "IMPLEMENTATION MODULE Util;\nPROCEDURE Diez(): CARDINAL;\nBEGIN\n  RETURN 10\nEND Diez;\nEND Util.\n"},
    {"Pila.def", "DEFINITION MODULE Pila;\nPROCEDURE Meter(x: CARDINAL);\nPROCEDURE Sacar(): CARDINAL;\nEND Pila.\n"},
    {"Pila.mod", "IMPLEMENTATION MODULE Pila;\nIMPORT Util;\nVAR d: ARRAY [0..9] OF CARDINAL; n: CARDINAL;\n"
                 "PROCEDURE Meter(x: CARDINAL);\nBEGIN\n  d[n] := x * Util.Diez(); INC(n)\nEND Meter;\n"
                 "PROCEDURE Sacar(): CARDINAL;\nBEGIN\n  DEC(n); RETURN d[n]\nEND Sacar;\nBEGIN\n  n := 0\nEND Pila.\n"},
    {"Prog.mod", "MODULE Prog;\nFROM InOut IMPORT WriteCard, WriteLn;\nIMPORT Pila;\n"
                 "BEGIN\n  Pila.Meter(4); WriteCard(Pila.Sacar(), 0); WriteLn\nEND Prog.\n"},
};

// One program measured: F7 in the editor and the compile a user would type; times in ms.
struct Measured {
    DocumentTab *document;
    std::vector<std::string> byHand;
    std::vector<double> key, hand, keyCpu, handCpu;
};

// Processor time of the waited-for child processes and all they waited for, in ms.
double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (seconds(usage.ru_utime) + seconds(usage.ru_stime)) * 1e3;
}

void printRow(const char *label, const char *what, std::vector<double> key, std::vector<double> hand, double goal)
{
    const Spread k = spread(std::move(key)), h = spread(std::move(hand));
    std::printf("%-34s %-4s %5.0f%5.0f%5.0f  %5.0f%5.0f%5.0f  %5.2f %5.2f\n", label, what, k.min, k.median, k.max,
                h.min, h.median, h.max, k.median / h.median, goal);
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QApplication app(argc, argv);
    // gm2-12 takes its library root from LIBRARY_PATH; the adapter drops it, and so does a user.
    zelkated::platform::unsetEnvironmentVariable("LIBRARY_PATH");
    QTemporaryDir folder;
    const std::string sourceDir = folder.path().toStdString();
    for (const Source &source : sources)
        std::ofstream(folder.filePath(source.name).toStdString(), std::ios::binary) << source.text;
    zelkated::SetLibraryPath(ZELKATED_DEFAULT_LIBRARY);

    TfrmZelkatEd window;
    window.CompilerDir = ZELKATED_SOURCE_DIR "/toolchains/gm2";
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    // What gm2 needs to compile each: the libraries of the dialect and the source's folder.
    std::vector<Measured> programs;
    for (const char *module : {"Hola", "Prog"}) {
        Measured program{nullptr, {"gm2", "-flibs=pim,log,iso", "-I.", "-c", std::string(module) + ".mod"}, {}, {}, {}, {}};
        window.tbNewClick(nullptr);
        program.document = window.activeDocument();
        const QString file = folder.filePath(QString(module) + ".mod");
        if (!loadDocumentFile(program.document->editor(), file))
            return 1;
        program.document->setPath(file);
        programs.push_back(program);
    }
    auto pressF7 = [&](const Measured &program) {
        window.PageControl->setCurrentWidget(program.document);
        program.document->editor()->setFocus();
        QTest::keyClick(program.document->editor(), Qt::Key_F7);
        if (window.memMensajes->text().contains("sin errores"))
            return true;
        std::fprintf(stderr, "compile failed:\n%s\n", qPrintable(window.memMensajes->text()));
        return false;
    };
    // The first F7 compiles the imports; every measured one finds them up to date.
    for (const auto &program : programs) {
        if (!pressF7(program))
            return 1;
    }

    for (int i = 0; i < rounds; ++i) {
        for (auto &program : programs) {
            QElapsedTimer timer;
            double cpu = childrenCpuMs();
            timer.start();
            if (!pressF7(program))
                return 1;
            program.key.push_back(timer.nsecsElapsed() / 1e6);
            program.keyCpu.push_back(childrenCpuMs() - cpu);

            zelkated::platform::setCurrentDirectory(sourceDir);
            cpu = childrenCpuMs();
            timer.restart();
            if (zelkated::platform::runAndWait(program.byHand) != 0)
                return 1;
            program.hand.push_back(timer.nsecsElapsed() / 1e6);
            program.handCpu.push_back(childrenCpuMs() - cpu);
        }
    }
    // The ratio is of the medians; "cpu" is the children's processor time, not the editor's own.
    const std::string heading = std::to_string(rounds) + " rounds, ms";
    std::printf("%-39s %15s  %15s  %5s %5s\n", heading.c_str(), "F7 min/med/max", "gm2 min/med/max", "ratio", "goal");
    const char *labels[] = {"hello world", "three modules, imports up to date"};
    const double goals[] = {2.0, 1.5};
    for (std::size_t i = 0; i < programs.size(); ++i) {
        printRow(labels[i], "time", programs[i].key, programs[i].hand, goals[i]);
        printRow("", "cpu", programs[i].keyCpu, programs[i].handCpu, goals[i]);
    }
    return 0;
}
