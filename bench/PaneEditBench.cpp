// The messages pane's cost per key: after every line was taken away and put back (100 MB of output), and on a 1 MB line.
#include "ui/MessagesPane.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kKeys = 200;

// The peak resident memory of this process so far, in MB.
long peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

// Types kKeys letters, each timed.
void typeAndReport(MessagesPane &pane, const char *what)
{
    std::vector<double> times;
    const long before = peakMegabytes();
    for (int k = 0; k < kKeys; ++k) {
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(&pane, Qt::Key_A);
        times.push_back(secondsSince(start));
    }
    const Spread figures = spread(times);
    std::printf("%s: per key min %.2f ms, median %.2f ms, max %.2f ms; memory %+ld MB over %d keys\n", what,
                figures.min * 1e3, figures.median * 1e3, figures.max * 1e3, peakMegabytes() - before, kKeys);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MessagesPane pane;
    pane.resize(800, 400);
    pane.show();

    // 100 MB of output in lines of about 44 bytes, read in pieces of 1 MB.
    std::string line = "modulo.mod:123:45: error: identificador no declarado";
    const std::size_t total = 100u << 20;
    std::size_t added = 0;
    while (added < total) {
        auto piece = std::make_shared<std::string>();
        while (piece->size() < (1u << 20))
            *piece += line + "\n";
        added += piece->size();
        zelkated::PaneText::PieceLines lines = zelkated::PaneText::captureLines(*piece);
        pane.appendCapture(std::move(piece), std::move(lines));
    }
    std::printf("%d lines\n", pane.lineCount());
    pane.setFocus();
    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_Delete);
    QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
    // Typed in the middle, the selection the undo left let go.
    pane.highlightLine(pane.lineCount() / 2);
    typeAndReport(pane, "after everything back");

    pane.setText(QString(1 << 20, u'x'));
    QTest::keyClick(&pane, Qt::Key_Home);
    for (int k = 0; k < 10; ++k)
        QTest::keyClick(&pane, Qt::Key_Right);
    typeAndReport(pane, "in a 1 MB line");
    return 0;
}
