// Ctrl+R in a 10,000-line module: the time from the key to the procedure list shown, and to the list narrowed by a typed letter.
#include "BenchTiming.h"
#include "editor/DocumentEditor.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 15;

using Clock = std::chrono::steady_clock;

// About 10,000 lines: procedures of ten lines, every fourth holding one nested.
std::string longModule()
{
    std::string text = "MODULE Largo;\nFROM InOut IMPORT WriteInt, WriteLn;\nVAR total: INTEGER;\n";
    int lines = 3;
    // lines keeps count of the line breaks by hand: 10 for a procedure and 2 more for a nested
    // one, so four procedures make 42. From 3 at the start, 952 procedures (i up to 951) bring it
    // to 9,999, and the three closing lines make 10,002. If the text changes, both increments must
    // follow.
    for (int i = 0; lines < 9990; ++i) {
        const std::string name = "Procedimiento" + std::to_string(i);
        text += "PROCEDURE " + name + "(a, b: INTEGER): INTEGER;\n";
        // The nested procedure goes between the heading and the outer VAR, as Modula-2 takes
        // declarations in any order.
        if (i % 4 == 0) {
            text += "  PROCEDURE Interno" + std::to_string(i) + "(x: INTEGER): INTEGER;\n"
                    "  BEGIN RETURN x * 2 END Interno" + std::to_string(i) + ";\n";
            lines += 2;
        }
        text += "  VAR c: INTEGER;\nBEGIN\n  (* suma los dos *)\n  c := a + b;\n  IF c > 10 THEN\n"
                "    WriteInt(c, 4); WriteLn\n  END;\n  RETURN c\nEND " + name + ";\n";
        lines += 10;
    }
    return text + "BEGIN\n  total := 0\nEND Largo.\n";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString source = folder.path() + "/Largo.mod";
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(longModule()));
    // Closed first, so that the bytes have left the file's buffer when the window opens it by
    // path.
    file.close();

    TfrmZelkatEd window;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "the window did not become active\n");
    DocumentTab *document = window.documents()->open(source);
    DocumentEditor *editor = document->editor();
    std::vector<double> shown, narrowed;
    int rows = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The menu's keys work in the active window only, which the closed box may leave inactive.
        window.activateWindow();
        QTest::qWaitForWindowActive(&window);
        editor->setFocus();
        // Captured by reference and set only after the timer is armed. That works because a zero
        // timer waits for an event loop, and the next one to run is started by the key press
        // below.
        Clock::time_point begin;
        // Runs inside the box's own loop, once it is shown and painted.
        QTimer::singleShot(0, [&] {
            auto *box = QApplication::activeModalWidget();
            auto *list = box ? box->findChild<QListWidget *>("lbProcedures") : nullptr;
            if (!list) {
                std::fprintf(stderr, "no procedure list\n");
                return;
            }
            // repaint() draws at once instead of queueing, so the time taken next includes the
            // drawing.
            list->repaint();
            shown.push_back(secondsSince(begin));
            // Counted before the letter is typed, so this is the list's full length.
            rows = list->count();
            const auto typed = Clock::now();
            QTest::keyClick(box->findChild<QLineEdit *>("edProcedure"), Qt::Key_I);
            list->repaint();
            narrowed.push_back(secondsSince(typed));
            // Leaving the box ends its loop, so the Ctrl+R key press returns and the next round
            // can begin. Both times are already taken.
            QTest::keyClick(box->findChild<QLineEdit *>("edProcedure"), Qt::Key_Escape);
        });
        begin = Clock::now();
        QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
    }
    std::printf("%d lines, %d rows in the list, %d rounds:\n", editor->lines(), rows, kRounds);
    // The goal is only printed: the exit code stays 0 whatever the times are.
    for (const auto &[what, times] : {std::pair{"Ctrl+R to the list shown", &shown}, std::pair{"a letter to the list narrowed", &narrowed}}) {
        const Spread s = spread(*times);
        std::printf("%-30s min %6.2f ms  median %6.2f ms  max %6.2f ms  (goal 20 ms)\n", what, s.min * 1e3,
                    s.median * 1e3, s.max * 1e3);
    }
    return 0;
}
