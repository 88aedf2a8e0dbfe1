// Parsing and marking 10,000 message lines over 20 open documents, beside filling the messages pane with the same lines.
// Usage: diagnostics_bench [rounds]; prints the minimum, median and maximum of each.
#include "BenchTiming.h"
#include "core/Diagnostic.h"
#include "editor/DocumentEditor.h"
#include "ui/BuildController.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kDocuments = 20;
constexpr int kMessages = 10000;
constexpr int kLinesPerDocument = 1000;

// Processor time of this thread: steadier than the clock on a busy machine.
double threadSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;

    void time(const std::function<void()> &work)
    {
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = threadSeconds();
        work();
        cpu.push_back(threadSeconds() - cpuBegin);
        wall.push_back(secondsSince(begin));
    }
};

void printFigures(const char *label, Figures figures)
{
    for (auto *values : {&figures.wall, &figures.cpu}) {
        std::sort(values->begin(), values->end());
        std::printf("%-34s %-4s min %7.1f ms   median %7.1f ms   max %7.1f ms\n", label,
                    values == &figures.wall ? "wall" : "cpu", values->front() * 1e3, median(*values) * 1e3,
                    values->back() * 1e3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QApplication app(argc, argv);
    QTemporaryDir folder;

    TfrmZelkatEd window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // Twenty modules of a thousand lines, each open in a tab, and messages
    // spread over them as a compiler writes them, with their absolute paths.
    std::string capture;
    for (int d = 0; d < kDocuments; ++d) {
        const QString path = folder.filePath(QString("Modulo%1.mod").arg(d));
        std::ofstream source(path.toStdString(), std::ios::binary);
        for (int line = 1; line <= kLinesPerDocument; ++line)
            source << "  WriteString('linea'); contador := contador + " << line << ";\n";
        source.close();
        if (!window.documents()->open(path))
            return 1;
    }
    for (int m = 0; m < kMessages; ++m) {
        const int line = (m / kDocuments) * 2 % kLinesPerDocument + 1;
        capture += folder.filePath(QString("Modulo%1.mod").arg(m % kDocuments)).toStdString() + ":" +
                   std::to_string(line) + ":" + std::to_string(3 + (m % 3) * 24) + ": " +
                   (m % 5 == 0 ? "warning" : "error") + ": In procedure 'P': unknown symbol 'contador'\n";
    }
    const QString paneText = QString::fromStdString(capture);

    Figures marking;
    Figures filling;
    for (int round = 0; round < rounds; ++round) {
        marking.time([&] { window.builds()->setDiagnostics(zelkated::parseDiagnostics(capture)); });
        filling.time([&] {
            window.memMensajes->clear();
            window.memMensajes->appendLines(paneText);
            QApplication::processEvents();
        });
    }

    // Every document holds marks, its first line among them.
    int marked = 0;
    for (DocumentTab *document : window.documents()->documents())
        marked += document->editor()->markText(0).isEmpty() ? 0 : 1;
    std::printf("%d message lines over %d open documents of %d lines (%d of them marked), %d rounds\n", kMessages,
                kDocuments, kLinesPerDocument, marked, rounds);
    printFigures("parse and mark", marking);
    printFigures("fill the pane with the same lines", filling);
    return 0;
}
