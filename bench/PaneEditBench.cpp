// The messages pane's cost per key: after every line was taken away and put back (100 MB of output), and on a 1 MB line;
// and finding a message's own line once the user edited the pane.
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
// As many as the figure to beat: 600 MB kept after 600 keys on a 1 MB line.
constexpr int kLongLineKeys = 600;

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

// Types letters, each timed.
void typeAndReport(MessagesPane &pane, const char *what, int keys)
{
    std::vector<double> times;
    const long before = peakMegabytes();
    for (int k = 0; k < keys; ++k) {
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(&pane, Qt::Key_A);
        times.push_back(secondsSince(start));
    }
    const Spread figures = spread(times);
    std::printf("%s: per key min %.2f ms, median %.2f ms, max %.2f ms; memory %+ld MB over %d keys\n", what,
                figures.min * 1e3, figures.median * 1e3, figures.max * 1e3, peakMegabytes() - before, keys);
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
    typeAndReport(pane, "after everything back", kKeys);

    // F6 seeks a message's line from where it stood: found near it after a
    // line typed above, through every line once it was taken away.
    const MessagesPane::LineTie below = pane.tieTo(pane.lineCount() / 2 + 1000);
    const MessagesPane::LineTie gone = pane.tieTo(pane.lineCount() / 2 + 1);
    // Two lines typed above both, and the one line taken away.
    QTest::keyClick(&pane, Qt::Key_Return);
    QTest::keyClick(&pane, Qt::Key_Return);
    QTest::keyClick(&pane, Qt::Key_Down);
    QTest::keyClick(&pane, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&pane, Qt::Key_Delete);
    for (const auto &[tie, what] : {std::pair{&below, "moved"}, std::pair{&gone, "taken away"}}) {
        const auto start = std::chrono::steady_clock::now();
        const int line = pane.lineOf(*tie);
        std::printf("a message line %s, sought among %d lines: %.3f ms (line %d)\n", what, pane.lineCount(),
                    secondsSince(start) * 1e3, line);
    }

    pane.setText(QString(1 << 20, u'x'));
    QTest::keyClick(&pane, Qt::Key_Home);
    for (int k = 0; k < 10; ++k)
        QTest::keyClick(&pane, Qt::Key_Right);
    typeAndReport(pane, "in a 1 MB line", kLongLineKeys);
    return 0;
}
