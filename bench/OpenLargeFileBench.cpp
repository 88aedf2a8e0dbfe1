// Opening a 20 MB Modula-2 source in a shown editor and going to its last line, coloured and plain.
#include "editor/DocumentEditor.h"
#include "editor/Modula2Lexer.h"
#include "Gm2Sources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTargetBytes = 20u << 20;
constexpr int kRounds = 5;

struct Figures {
    double seconds = 0;
    double cpuSeconds = 0; // steadier than seconds on a busy machine
    double peakMegabytes = 0;
};

// Processor time this process has used so far: user and system.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// From handing the bytes to the editor to the last line drawn.
Figures openAndGoToEnd(const std::string &source, bool coloured)
{
    DocumentEditor editor;
    editor.resize(1000, 700);
    if (coloured)
        editor.setLexer(new Modula2Lexer(&editor));
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return {-1, -1, -1};
    editor.setFocus();
    QApplication::processEvents();

    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = cpuSeconds();
    editor.setDocumentBytes(source);
    QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&editor, &ctrlEnd);
    editor.viewport()->repaint();
    QApplication::processEvents();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    const double cpuTook = cpuSeconds() - cpuBegin;
    if (editor.caretLine() != editor.lines())
        std::fprintf(stderr, "the caret did not reach the last line\n");
    if (coloured && editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) < editor.length())
        std::fprintf(stderr, "the last line was drawn uncoloured\n");
    return {took.count(), cpuTook, 0};
}

// Peak resident memory of this process, in MB.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// One opening in a fresh process of this program, so that its peak memory is
// that opening's alone.
Figures measureInChild(const QString &self, const QStringList &args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, args);
    child.waitForFinished(-1);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return {-1, -1, -1};
    return {fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()};
}

void printSpread(const char *what, std::vector<double> ratios, double goal)
{
    std::ranges::sort(ratios);
    std::printf("%s ratio: min %.2f, median %.2f, max %.2f (goal <= %.2f)\n", what, ratios.front(),
                ratios[ratios.size() / 2], ratios.back(), goal);
}

} // namespace

// open_large_file_bench [GM2_ROOT] runs the rounds; with --one plain|coloured
// GM2_ROOT it makes one opening and prints its seconds and peak MB.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool one = args.value(0) == "--one";
    const QString root = args.value(one ? 2 : 0, "/usr/lib/gcc/x86_64-linux-gnu/12/m2");
    const std::string source = gm2Sources(root.toStdString(), kTargetBytes);
    if (source.empty()) {
        std::fprintf(stderr, "no .mod files under %s\n", qPrintable(root));
        return 1;
    }
    if (one) {
        const Figures f = openAndGoToEnd(source, args.value(1) == "coloured");
        std::printf("%.4f %.4f %.1f\n", f.seconds, f.cpuSeconds, peakMegabytes());
        return 0;
    }
    std::vector<double> timeRatios;
    std::vector<double> cpuRatios;
    std::vector<double> memoryRatios;
    for (int round = 0; round < kRounds; ++round) {
        const Figures p = measureInChild(app.applicationFilePath(), {"--one", "plain", root});
        const Figures c = measureInChild(app.applicationFilePath(), {"--one", "coloured", root});
        std::printf("round %d: plain %.3f s (cpu %.3f s) %.0f MB, coloured %.3f s (cpu %.3f s) %.0f MB\n",
                    round + 1, p.seconds, p.cpuSeconds, p.peakMegabytes, c.seconds, c.cpuSeconds, c.peakMegabytes);
        timeRatios.push_back(c.seconds / p.seconds);
        cpuRatios.push_back(c.cpuSeconds / p.cpuSeconds);
        memoryRatios.push_back(c.peakMegabytes / p.peakMegabytes);
    }
    std::printf("open %.1f MB and go to the last line, coloured against plain:\n",
                double(source.size()) / (1 << 20));
    printSpread("time", timeRatios, 1.15);
    printSpread("processor time", cpuRatios, 1.15);
    printSpread("peak memory", memoryRatios, 1.2);
    return 0;
}
