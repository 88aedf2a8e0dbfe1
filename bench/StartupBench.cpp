// Start-up to a shown main window, whole process: ours, or a bare window with one editor.
// Run it twice and compare the whole-process times:
//   startup_bench zelkated   and   startup_bench bare
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "zelkated") != 0 && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: %s zelkated|bare\n", argv[0]);
        return 2;
    }
    const bool ours = std::strcmp(argv[1], "zelkated") == 0;
    QApplication app(argc, argv);
    std::unique_ptr<QMainWindow> window;
    if (ours) {
        window = std::make_unique<TfrmZelkatEd>();
    } else {
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QsciScintilla);
        window->setWindowState(Qt::WindowMaximized);
    }
    window->show();
    return QTest::qWaitForWindowExposed(window.get()) ? 0 : 1;
}
