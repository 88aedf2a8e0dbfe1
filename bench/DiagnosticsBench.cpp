// Parsing and marking 10,000 message lines over 20 open documents, beside filling the messages pane with the same lines;
// then reading the diagnostics of 100 MB of compiler output, each reading in a process of its own.
// Usage: diagnostics_bench [rounds]; prints the minimum, median and maximum of each.
#include "BenchTiming.h"
#include "ChildFigures.h"
#include "CompilerOutput.h"
#include "core/Diagnostic.h"
#include "core/RegularFile.h"
#include "editor/DocumentEditor.h"
#include "ui/BuildController.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kDocuments = 20;
constexpr int kMessages = 10000;
constexpr int kLinesPerDocument = 1000;
constexpr std::size_t kCaptureBytes = 100u << 20;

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

// The child that writes the capture.
int writeCapture(const char *path)
{
    QFile file(QFile::decodeName(path));
    const std::string capture = compilerOutput(kCaptureBytes);
    return file.open(QIODevice::WriteOnly) && file.write(capture.data(), qint64(capture.size())) == qint64(capture.size())
               ? 0
               : 1;
}

// The child's work: reads the capture piece by piece as a build does, alone
// ("read") or with its diagnostics ("diagnostics"), and prints processor
// seconds, peak MB and the diagnostics read.
int readCapture(std::string_view how, const char *path)
{
    const double cpuBegin = cpuSeconds();
    zelkated::DiagnosticReader reader;
    const bool withDiagnostics = how == "diagnostics";
    // The messages pane's piece size.
    if (!zelkated::readRegularFileByLines(path, 1 << 20, [&](std::string_view piece) {
            if (withDiagnostics)
                reader.add(piece);
            return true;
        }))
        return 1;
    const auto diagnostics = reader.take();
    std::printf("%.4f %.1f %zu\n", cpuSeconds() - cpuBegin, double(peakKilobytes()) / 1024, diagnostics.size());
    return 0;
}

// 100 MB of compiler output, every line a diagnostic: reading its
// diagnostics against reading it alone, each in a fresh process.
int compareCapture(int rounds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("comp.tmp");
    // A child starts with the peak memory this process has had so far, as
    // Qt starts it: the capture is written by a child of its own.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {"--write", path}) != 0)
        return 1;
    std::vector<double> readCpu, readPeak, cpu, peak, cpuShare, peakShare;
    double count = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto read = figuresFromChild({"--capture", "read", path});
        const auto diagnostics = figuresFromChild({"--capture", "diagnostics", path});
        if (!read || !diagnostics) {
            std::fprintf(stderr, "reading the capture failed\n");
            return 1;
        }
        readCpu.push_back((*read)[0]);
        readPeak.push_back((*read)[1]);
        cpu.push_back((*diagnostics)[0]);
        peak.push_back((*diagnostics)[1]);
        cpuShare.push_back((*diagnostics)[0] - (*read)[0]);
        peakShare.push_back((*diagnostics)[1] - (*read)[1]);
        count = (*diagnostics)[2];
    }
    std::printf("100 MB of compiler output read in 1 MB pieces, %.0f diagnostics, %d rounds:\n", count, rounds);
    const auto print = [](const char *label, const std::vector<double> &values, const char *unit) {
        const Spread s = spread(values);
        std::printf("%-34s min %7.3f %s   median %7.3f %s   max %7.3f %s\n", label, s.min, unit, s.median, unit, s.max,
                    unit);
    };
    print("reading alone, cpu", readCpu, "s ");
    print("reading alone, peak memory", readPeak, "MB");
    print("with its diagnostics, cpu", cpu, "s ");
    print("with its diagnostics, peak memory", peak, "MB");
    print("the diagnostics' share, cpu", cpuShare, "s ");
    print("the diagnostics' share, memory", peakShare, "MB");
    return 0;
}

} // namespace

// diagnostics_bench [rounds]; its children are --write FILE and --capture
// read|diagnostics FILE, run before any window so that their peak memory is
// the reading's.
int main(int argc, char **argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--write")
        return writeCapture(argv[2]);
    if (argc == 4 && std::string_view(argv[1]) == "--capture")
        return readCapture(argv[2], argv[3]);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QApplication app(argc, argv);
    // Before any window, for the same reason.
    if (const int failed = compareCapture(std::min(rounds, 5)))
        return failed;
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
