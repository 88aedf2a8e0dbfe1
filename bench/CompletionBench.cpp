// Ctrl+Space in a module importing 20 library modules: the list's time, cold (nothing read yet) and warm.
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

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kImports = 20;
constexpr int kRounds = 10;
// Printed beside the figures as 30 ms; a slower run still exits with 0.
constexpr double kGoalSeconds = 0.030;

using Clock = std::chrono::steady_clock;

// A program that imports one exported name from each of the first kImports
// definition modules of the library, with an empty line to complete on.
std::string programImporting(const std::filesystem::path &library)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(library))
        if (entry.path().extension() == ".def")
            files.push_back(entry.path());
    // Directory iteration comes in no set order; sorting makes every run over the same library
    // import the same modules.
    std::sort(files.begin(), files.end());
    std::string program = "MODULE Banco;\n";
    int imported = 0;
    for (const auto &file : files) {
        const zelkated::Modula2Module module = zelkated::readModula2Module(zelkated::readRegularFile(file.string()).value_or(""));
        // A module without exports has no name to import, so it is passed over and does not count
        // towards kImports.
        if (module.exports().empty())
            continue;
        program += "FROM " + module.name + " IMPORT " + module.exports().front().name + ";\n";
        if (++imported == kImports)
            break;
    }
    return program + "BEGIN\n\nEND Banco.\n";
}

// Ctrl+Space with "W" before the caret: the time until the list is filled.
double completeOnce(DocumentEditor *editor, CompletionList *list)
{
    const auto begin = Clock::now();
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    const double took = secondsSince(begin);
    if (!list->isVisible() || list->count() == 0)
        std::fprintf(stderr, "no completion list\n");
    // Sent after the time is taken, so dismissing the list is not part of the figure.
    QTest::keyClick(editor, Qt::Key_Escape);
    return took;
}

void print(const char *what, const std::vector<double> &times)
{
    // For an even count the median is the upper of the two middle values: the sixth smallest of
    // the 10 cold times.
    const Spread s = spread(times);
    std::printf("%-6s min %6.2f ms  median %6.2f ms  max %6.2f ms  (goal %.0f ms)\n", what, s.min * 1e3, s.median * 1e3,
                s.max * 1e3, kGoalSeconds * 1e3);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::filesystem::path library = argc > 1 ? argv[1] : (QCoreApplication::applicationDirPath() + "/biblioteca").toStdString();
    QTemporaryDir folder;
    const QString source = folder.path() + "/Banco.mod";
    {
        // The inner block destroys the QFile, which flushes and closes it before a window opens
        // the same path.
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(programImporting(library)));
    }
    // The same folder the imports were picked from, set before the first window exists.
    zelkated::SetLibraryPath(library.string());

    std::vector<double> cold, warm;
    for (int round = 0; round < kRounds; ++round) {
        // A new window reads every definition module afresh.
        TfrmZelkatEd window;
        window.show();
        window.documents()->open(source);
        DocumentEditor *editor = window.activeDocument()->editor();
        editor->setFocus();
        for (int i = 0; i < kImports + 2; ++i)
            QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_W);
        auto *list = window.findChild<CompletionList *>("lbCompletar");
        cold.push_back(completeOnce(editor, list));
        // The same window answers again, with its modules already read: three warm times a round,
        // 30 in all against 10 cold ones.
        for (int i = 0; i < 3; ++i)
            warm.push_back(completeOnce(editor, list));
        // The typed W left the document modified; the mark is cleared before the window is
        // destroyed at the end of the round.
        window.activeDocument()->editor()->setModified(false);
    }
    std::printf("Completion list, %d imported library modules, %d rounds:\n", kImports, kRounds);
    print("cold", cold);
    print("warm", warm);
    return 0;
}
