// F4, F12 and Ctrl+Space in a module importing 20 library modules: each command's time, cold (nothing read or open yet) and warm.
// Usage: module_commands_bench [library] [imports] [body MB]; imports beyond the 20 name modules that are nowhere, each looked for in every folder; the body grows to the megabytes given with statements.
#include "BenchTiming.h"
#include "core/LibraryPath.h"
#include "core/Modula2Module.h"
#include "core/RegularFile.h"
#include "editor/DocumentEditor.h"
#include "ui/CompletionList.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kImports = 20;
constexpr int kRounds = 10;
constexpr int kWarmPerRound = 3;

using Clock = std::chrono::steady_clock;

// A program that imports missing modules, then one exported name from each
// of the first kImports definition modules of the library, with an empty
// line to complete on.
std::string programImporting(const std::filesystem::path &library, int missing, std::size_t bodyBytes)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(library))
        if (entry.path().extension() == ".def")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string program = "MODULE Banco;\n";
    for (int i = 0; i < missing; ++i)
        program += "IMPORT Falta" + std::to_string(i) + ";\n";
    int imported = 0;
    for (const auto &file : files) {
        const zelkated::Modula2Module module = zelkated::readModula2Module(zelkated::readRegularFile(file.string()).value_or(""));
        if (module.exports().empty())
            continue;
        program += "FROM " + module.name + " IMPORT " + module.exports().front().name + ";\n";
        if (++imported == kImports)
            break;
    }
    program += "BEGIN\n\n";
    const std::string statement = "  IF TRUE THEN WriteLn END;\n";
    for (std::size_t written = 0; written < bodyBytes; written += statement.size())
        program += statement;
    return program + "END Banco.\n";
}

void writeFile(const QString &path, const std::string &text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(text));
}

// A key pressed in the active editor: the time until the window has done
// everything it queued (the new tab or the list laid out and painted).
double timeKey(TfrmZelkatEd &window, QKeyCombination key)
{
    const auto begin = Clock::now();
    QTest::keyClick(window.activeDocument()->editor(), key.key(), key.keyboardModifiers());
    QCoreApplication::processEvents();
    return secondsSince(begin);
}

struct Figures {
    const char *command;
    double goalSeconds;
    std::vector<double> cold, warm;
};

void print(const Figures &figures)
{
    for (const auto &[what, times] : {std::pair{"cold", &figures.cold}, std::pair{"warm", &figures.warm}}) {
        const Spread s = spread(*times);
        std::printf("%-11s %s  min %6.2f ms  median %6.2f ms  max %6.2f ms  (goal %.0f ms)\n", figures.command, what,
                    s.min * 1e3, s.median * 1e3, s.max * 1e3, figures.goalSeconds * 1e3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::filesystem::path library = argc > 1 ? argv[1] : (QCoreApplication::applicationDirPath() + "/../bin/biblioteca").toStdString();
    QTemporaryDir folder;
    const QString source = folder.path() + "/Banco.mod";
    const int missing = std::max(0, (argc > 2 ? std::atoi(argv[2]) : kImports) - kImports);
    // The empty line of the program's body, and the line of its last import (from 1).
    const int kLastImportLine = missing + kImports + 1;
    const int kBodyLine = kLastImportLine + 2;
    const std::size_t bodyBytes = std::size_t(argc > 3 ? std::atoi(argv[3]) : 0) << 20;
    writeFile(source, programImporting(library, missing, bodyBytes));
    writeFile(folder.path() + "/Banco.def", "DEFINITION MODULE Banco;\nPROCEDURE Abrir;\nEND Banco.\n");
    zelkated::SetLibraryPath(library.string());

    Figures completion{"Ctrl+Space", 0.030, {}, {}};
    Figures f12{"F12", 0.020, {}, {}};
    Figures f4{"F4", 0.020, {}, {}};
    const QKeyCombination altLeft = Qt::ALT | Qt::Key_Left;
    for (int round = 0; round < kRounds; ++round) {
        // A new window reads every definition module afresh and has nothing
        // open; F12 comes first, so that its definition is not read yet.
        TfrmZelkatEd window;
        window.show();
        // The menu's keys work in the active window only.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            std::fprintf(stderr, "the window did not become active\n");
        DocumentTab *program = window.documents()->open(source);
        DocumentEditor *editor = program->editor();
        editor->setFocus();

        // Before the ";" that ends the last import line: on its name.
        const int lastNameEnd = int(editor->lineText(kLastImportLine - 1).size());
        // F12 on the last imported name: its library definition opens (cold),
        // then is activated (warm); Alt+Left comes back each time.
        for (int i = 0; i <= kWarmPerRound; ++i) {
            editor->placeCaret(kLastImportLine, lastNameEnd);
            (i == 0 ? f12.cold : f12.warm).push_back(timeKey(window, QKeyCombination(Qt::Key_F12)));
            if (window.activeDocument() == program)
                std::fprintf(stderr, "F12 went nowhere\n");
            timeKey(window, altLeft);
        }

        // F4 opens Banco.def (cold), then goes back and forth between the two open halves.
        f4.cold.push_back(timeKey(window, QKeyCombination(Qt::Key_F4)));
        for (int i = 0; i < kWarmPerRound; ++i)
            f4.warm.push_back(timeKey(window, QKeyCombination(Qt::Key_F4)));

        // Ctrl+Space with "W" typed in the body; Escape closes the list.
        editor->placeCaret(kBodyLine, 1);
        QTest::keyClick(editor, Qt::Key_W);
        auto *list = window.findChild<CompletionList *>("lbCompletar");
        for (int i = 0; i <= kWarmPerRound; ++i) {
            (i == 0 ? completion.cold : completion.warm).push_back(timeKey(window, QKeyCombination(Qt::CTRL | Qt::Key_Space)));
            if (!list->isVisible() || list->count() == 0)
                std::fprintf(stderr, "no completion list\n");
            QTest::keyClick(editor, Qt::Key_Escape);
        }

        if (window.documents()->documents().size() != 3)
            std::fprintf(stderr, "F4 or F12 opened too much or too little\n");
        editor->setModified(false);
    }
    std::printf("%d imported library modules from %s and %d missing ones, a body of %zu MB, %d rounds (cold: a new window; warm: %d more each):\n",
                kImports, library.string().c_str(), missing, bodyBytes >> 20, kRounds, kWarmPerRound);
    for (const Figures *figures : {&completion, &f12, &f4})
        print(*figures);
    return 0;
}
