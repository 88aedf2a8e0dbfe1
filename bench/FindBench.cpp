// F3 across a 20 MB document to a hit on its last line, against Scintilla's own case-insensitive search.
#include "BenchTiming.h"
#include "editor/DocumentEditor.h"
#include "Gm2Sources.h"
#include "ui/DocumentTab.h"
#include "ui/FindDialog.h"
#include "ui/Uzelkated.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr std::size_t kTargetBytes = 20u << 20;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

// The find command from the first line, through its menu item.
double findAgain(TfrmZelkatEd &window, DocumentEditor &editor, long expected)
{
    editor.setCursorPosition(0, 0);
    const auto begin = Clock::now();
    window.findChild<QAction *>("RepetirBusqueda")->trigger();
    const double took = secondsSince(begin);
    if (editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) != expected)
        std::fprintf(stderr, "the find command missed the hit\n");
    return took;
}

// The same search done by Scintilla: case-insensitive, forward from the
// caret to the end. Its folding misses some accented capitals; it then
// crosses the whole text and finds nothing, which found reports.
double scintillaFind(DocumentEditor &editor, const QByteArray &needleUtf8, long expected, bool &found)
{
    editor.setCursorPosition(0, 0);
    const auto begin = Clock::now();
    const long caret = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, caret, editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, 0L);
    const long hit = editor.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, uintptr_t(needleUtf8.size()), needleUtf8.constData());
    if (hit >= 0)
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, hit, editor.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND));
    const double took = secondsSince(begin);
    found = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) == expected;
    return took;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::filesystem::path root = argc > 1 ? argv[1] : "/usr/lib/gcc/x86_64-linux-gnu/12/m2";
    const std::string sources = gm2Sources(root, kTargetBytes);
    if (sources.empty()) {
        std::fprintf(stderr, "no .mod files under %s\n", root.c_str());
        return 1;
    }

    TfrmZelkatEd window;
    window.show();
    window.findChild<QAction *>("tbNew")->trigger();
    DocumentEditor &editor = *window.activeDocument()->editor();

    // Written in capitals, searched in small letters: every byte is folded.
    struct Needle {
        const char *label;
        std::string inText; // Windows-1252
        QString typed;
    };
    const Needle needles[] = {
        {"ASCII", "FINDELTEXTO", "findeltexto"},
        {"accented", "A\xD1OFINAL", QString::fromUtf8("añofinal")},
    };
    std::printf("document: %.1f MB, best of %d\n", double(sources.size()) / (1 << 20), kRounds);
    for (const Needle &needle : needles) {
        editor.setDocumentBytes(sources + needle.inText + "\r\n");
        const long expected = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        window.FindDialog->setFindText(needle.typed);
        double ours = 1e9;
        double scintilla = 1e9;
        bool scintillaFound = false;
        for (int round = 0; round < kRounds; ++round) {
            ours = std::min(ours, findAgain(window, editor, expected));
            scintilla = std::min(scintilla, scintillaFind(editor, needle.typed.toUtf8(), expected, scintillaFound));
        }
        std::printf("%-9s find again %7.1f ms   Scintilla %7.1f ms%s   ratio %.2f\n", needle.label, ours * 1e3,
                    scintilla * 1e3, scintillaFound ? "" : " (found nothing)", ours / scintilla);
    }
    return 0;
}
