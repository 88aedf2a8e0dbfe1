// Opening a 20 MB Modula-2 source in a shown editor and going to its last line, coloured and plain.
#include "editor/DocumentEditor.h"
#include "editor/Modula2Lexer.h"
#include "Gm2Sources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTargetBytes = 20u << 20;
constexpr int kRounds = 3;

// Seconds from handing the bytes to the editor to the last line drawn.
double openAndGoToEnd(const std::string &source, bool coloured)
{
    DocumentEditor editor;
    editor.resize(1000, 700);
    if (coloured)
        editor.setLexer(new Modula2Lexer(&editor));
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return -1;
    editor.setFocus();
    QApplication::processEvents();

    const auto begin = std::chrono::steady_clock::now();
    editor.setDocumentBytes(source);
    QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&editor, &ctrlEnd);
    editor.viewport()->repaint();
    QApplication::processEvents();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    if (editor.caretLine() != editor.lines())
        std::fprintf(stderr, "the caret did not reach the last line\n");
    if (coloured && editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) < editor.length())
        std::fprintf(stderr, "the last line was drawn uncoloured\n");
    return took.count();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::filesystem::path root = argc > 1 ? argv[1] : "/usr/lib/gcc/x86_64-linux-gnu/12/m2";
    const std::string source = gm2Sources(root, kTargetBytes);
    if (source.empty()) {
        std::fprintf(stderr, "no .mod files under %s\n", root.c_str());
        return 1;
    }
    double plain = 1e9;
    double coloured = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const double p = openAndGoToEnd(source, false);
        const double c = openAndGoToEnd(source, true);
        std::printf("round %d: plain %.3f s, coloured %.3f s\n", round + 1, p, c);
        plain = std::min(plain, p);
        coloured = std::min(coloured, c);
    }
    std::printf("open %.1f MB and go to the last line: plain %.3f s, coloured %.3f s, ratio %.2f (goal <= 1.5)\n",
                double(source.size()) / (1 << 20), plain, coloured, coloured / plain);
    return 0;
}
