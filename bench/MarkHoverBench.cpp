// Hovering a mark when a file holds many diagnostics: a line's messages found, before and after lines are typed above the marks.
// Usage: mark_hover_bench [diagnostics] [lines]; prints the minimum, median and maximum of each step.
#include "BenchTiming.h"
#include "editor/DocumentEditor.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int diagnostics = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 5000;
    DocumentEditor editor;
    std::string text;
    for (int line = 0; line < lines; ++line)
        text += "  contador := contador + " + std::to_string(line) + ";\n";
    editor.setDocumentBytes(text);

    // The messages come in the order a compiler gives them: by line, a few
    // for each, then the same lines again from a second pass.
    const auto begin = std::chrono::steady_clock::now();
    for (int d = 0; d < diagnostics; ++d)
        editor.addMark(MarkCategory::Build, d % 5 == 0 ? zelkated::Severity::Warning : zelkated::Severity::Error,
                       (d * 7) % lines, 2, "In procedure 'P': unknown symbol 'contador'");
    const double marking = secondsSince(begin);

    constexpr int kHovers = 50;
    const auto hover = [&](std::vector<double> &times) {
        for (int i = 0; i < kHovers; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const QString shown = editor.markText((i * 97) % lines);
            times.push_back(secondsSince(start));
            if (shown.isEmpty())
                std::fprintf(stderr, "a marked line showed nothing\n");
        }
    };
    std::vector<double> before, typing, after;
    hover(before);
    // Enter at the top, then the line taken away again: every mark moves twice.
    for (int i = 0; i < kHovers; ++i) {
        editor.placeCaret(1, 1);
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClick(&editor, Qt::Key_Backspace);
        typing.push_back(secondsSince(start) / 2);
    }
    hover(after);

    std::printf("%d diagnostics on a file of %d lines, marked in %.0f ms\n", diagnostics, lines, marking * 1e3);
    for (const auto &[what, times] : {std::pair{"hover", &before}, std::pair{"key above the marks", &typing},
                                      std::pair{"hover after the keys", &after}}) {
        const Spread s = spread(*times);
        std::printf("%-22s min %8.3f ms  median %8.3f ms  max %8.3f ms\n", what, s.min * 1e3, s.median * 1e3, s.max * 1e3);
    }
    return 0;
}
