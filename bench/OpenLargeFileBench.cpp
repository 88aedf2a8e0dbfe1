// Opening a 20 MB Modula-2 source in a shown editor and going to its last line, coloured and plain,
// each opening in a process of its own; then loading and saving 100 MB files of two shapes (ordinary source, line breaks only), each in a
// process of its own so that its peak memory is its own; then 100 MB of compiler output brought into the messages pane against
// reading it.
#include "BenchTiming.h"
#include "ChildFigures.h"
#include "CompilerOutput.h"
#include "core/Diagnostic.h"
#include "core/PaneText.h"
#include "core/RegularFile.h"
#include "editor/DocumentEditor.h"
#include "editor/DocumentFile.h"
#include "editor/Modula2Lexer.h"
#include "Gm2Sources.h"
#include "ui/BusyWait.h"
#include "ui/CapturePane.h"
#include "ui/MessagesPane.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTargetBytes = 20u << 20;
constexpr int kRounds = 9;

struct Figures {
    double seconds = 0;
    double cpuSeconds = 0; // steadier than seconds on a busy machine
    double peakMegabytes = 0;
};

// Some byte of the last line is styled as more than blank space, unless the
// line holds only blanks.
bool lastLineColoured(DocumentEditor &editor)
{
    const long from = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, editor.lines() - 1);
    const long to = editor.length();
    bool blank = true;
    for (long pos = from; pos < to; ++pos) {
        if (editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos) != 0)
            return true;
        blank = blank && static_cast<unsigned char>(editor.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, pos)) <= ' ';
    }
    return blank;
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
    const double took = secondsSince(begin);
    const double cpuTook = cpuSeconds() - cpuBegin;
    if (editor.caretLine() != editor.lines())
        std::fprintf(stderr, "the caret did not reach the last line\n");
    if (coloured && !lastLineColoured(editor))
        std::fprintf(stderr, "the last line was drawn uncoloured\n");
    return {took, cpuTook, double(peakKilobytes()) / 1024};
}

// One opening in a fresh process of this program, so that its peak memory is
// that opening's alone.
Figures openInChild(bool coloured, const QString &root)
{
    const auto figures = figuresFromChild({"--open", coloured ? "coloured" : "plain", root});
    return figures ? Figures{(*figures)[0], (*figures)[1], (*figures)[2]} : Figures{-1, -1, -1};
}

// A figure without a goal is shown for what it tells of the others.
void printSpread(const char *what, const std::vector<double> &ratios, std::optional<double> goal)
{
    const Spread s = spread(ratios);
    std::printf("%s ratio: min %.2f, median %.2f, max %.2f", what, s.min, s.median, s.max);
    if (goal)
        std::printf(" (goal <= %.2f)", *goal);
    std::printf("\n");
}

constexpr std::size_t kLoadSaveBytes = 100u << 20;

// The child's work: loads file into a shown coloured editor, saves it beside
// itself, and prints "load save peak-MB".
int loadAndSave(const QString &file)
{
    DocumentEditor editor;
    editor.resize(1000, 700);
    editor.setLexer(new Modula2Lexer(&editor));
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    QApplication::processEvents();

    auto begin = std::chrono::steady_clock::now();
    if (!loadDocumentFile(&editor, file))
        return 1;
    editor.viewport()->repaint();
    QApplication::processEvents();
    const double load = secondsSince(begin);

    begin = std::chrono::steady_clock::now();
    if (saveDocumentFile(&editor, file + ".saved"))
        return 1;
    const double save = secondsSince(begin);
    std::printf("%.3f %.3f %.1f\n", load, save, double(peakKilobytes()) / 1024);
    return 0;
}

struct LoadSave {
    double load = 0;
    double save = 0;
    double peakMegabytes = 0;
};

bool writeFile(const QString &path, const std::string &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

std::optional<LoadSave> measureInChild(const QString &file)
{
    const auto figures = figuresFromChild({"--load-save", file});
    if (!figures)
        return std::nullopt;
    return LoadSave{(*figures)[0], (*figures)[1], (*figures)[2]};
}

// 100 MB of gm2's sources against 100 MB of line breaks only, one fresh
// process per file; the goal is at most 2 times the time and memory.
int compareShapes(const std::string &sources)
{
    QTemporaryDir dir;
    const std::pair<const char *, std::string> shapes[] = {
        {"ordinary source", sources.substr(0, kLoadSaveBytes)},
        {"line breaks only", std::string(kLoadSaveBytes, '\n')},
    };
    std::vector<LoadSave> results;
    for (const auto &[name, bytes] : shapes) {
        const QString path = dir.filePath(QString::fromLatin1(name).replace(' ', '_'));
        if (!writeFile(path, bytes))
            return 1;
        const auto figures = measureInChild(path);
        if (!figures) {
            std::fprintf(stderr, "measuring %s failed\n", name);
            return 1;
        }
        QFile::remove(path);
        QFile::remove(path + ".saved");
        std::printf("100 MB of %s: load %.3f s, save %.3f s, peak memory %.0f MB\n", name, figures->load,
                    figures->save, figures->peakMegabytes);
        results.push_back(*figures);
    }
    std::printf("line breaks only against ordinary source: load %.2f, save %.2f, memory %.2f (goal <= 2)\n",
                results[1].load / results[0].load, results[1].save / results[0].save,
                results[1].peakMegabytes / results[0].peakMegabytes);
    return 0;
}

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// The pane's own share, the floor under the whole: the capture's pieces,
// read and split into lines beforehand, added to a shown pane on this thread
// alone, the pane painting after each; prints as captureIntoPane does.
int insertRead(MessagesPane &pane, const QString &file)
{
    std::vector<std::pair<std::shared_ptr<const std::string>, zelkated::PaneText::PieceLines>> pieces;
    if (!zelkated::readRegularFileByLines(QFile::encodeName(file).toStdString(), 1 << 20,
                                          [&pieces](std::string_view bytes) {
                                              auto piece = std::make_shared<const std::string>(bytes);
                                              pieces.emplace_back(piece, zelkated::PaneText::captureLines(*piece));
                                              return true;
                                          }))
        return 1;
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = cpuSeconds();
    for (auto &[piece, lines] : pieces) {
        pane.appendCapture(std::move(piece), std::move(lines));
        QApplication::processEvents();
    }
    pane.viewport()->repaint();
    QApplication::processEvents();
    std::printf("%.4f %.4f %.1f\n", secondsSince(begin), cpuSeconds() - cpuBegin, double(peakKilobytes()) / 1024);
    return 0;
}

// The child's work for the pane: reads the capture whole ("read"), brings it
// into a shown messages pane ("pane"), or only adds it there once read
// ("insert"); prints seconds, processor seconds and peak MB, and for the pane
// how often it painted meanwhile.
int captureIntoPane(const QString &how, const QString &file)
{
    if (how == "read") {
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = cpuSeconds();
        const auto bytes = zelkated::readRegularFile(QFile::encodeName(file).toStdString());
        if (!bytes)
            return 1;
        std::printf("%.4f %.4f %.1f\n", secondsSince(begin), cpuSeconds() - cpuBegin, double(peakKilobytes()) / 1024);
        return 0;
    }
    MessagesPane pane;
    pane.resize(1000, 200);
    pane.show();
    if (!QTest::qWaitForWindowExposed(&pane))
        return 1;
    QApplication::processEvents();
    if (how == "insert")
        return insertRead(pane, file);
    PaintCounter paints;
    pane.viewport()->installEventFilter(&paints);
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = cpuSeconds();
    // Its diagnostics are read on the way, and the window waits, as a build does it.
    zelkated::DiagnosticReader diagnostics;
    bool read = false;
    waitWhileBusy([&] {
        read = readCaptureInto(&pane, QFile::encodeName(file).toStdString(), diagnostics, [] { return false; });
    });
    if (!read)
        return 1;
    pane.viewport()->repaint();
    QApplication::processEvents();
    const double took = secondsSince(begin);
    const double cpuTook = cpuSeconds() - cpuBegin;
    std::fprintf(stderr, "  the pane painted %d times and holds %d lines\n", paints.count, pane.lineCount());
    std::printf("%.4f %.4f %.1f\n", took, cpuTook, double(peakKilobytes()) / 1024);
    return 0;
}

// 100 MB of compiler output: the pane at most 2 times the time and 3 times
// the memory of reading it, whole process against whole process.
int comparePane()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("comp.tmp");
    if (!writeFile(path, compilerOutput(kLoadSaveBytes)))
        return 1;
    std::vector<double> timeRatios, cpuRatios, memoryRatios, insertRatios;
    for (int round = 0; round < 5; ++round) {
        const auto read = figuresFromChild({"--capture", "read", path});
        const auto pane = figuresFromChild({"--capture", "pane", path});
        const auto insert = figuresFromChild({"--capture", "insert", path});
        if (!read || !pane || !insert) {
            std::fprintf(stderr, "measuring the pane failed\n");
            return 1;
        }
        std::printf("round %d: read %.3f s (cpu %.3f s) %.0f MB, pane %.3f s (cpu %.3f s) %.0f MB, "
                    "adding the read pieces alone %.3f s\n",
                    round + 1, (*read)[0], (*read)[1], (*read)[2], (*pane)[0], (*pane)[1], (*pane)[2], (*insert)[0]);
        timeRatios.push_back((*pane)[0] / (*read)[0]);
        cpuRatios.push_back((*pane)[1] / (*read)[1]);
        memoryRatios.push_back((*pane)[2] / (*read)[2]);
        insertRatios.push_back((*insert)[0] / (*read)[0]);
    }
    std::printf("100 MB of compiler output into the messages pane, against reading it:\n");
    printSpread("time", timeRatios, 2);
    // The pane reads, adds and reads diagnostics on three threads at once:
    // its processor time is theirs together.
    printSpread("processor time, all threads", cpuRatios, std::nullopt);
    printSpread("peak memory", memoryRatios, 3);
    // What the pane's own taking of the text costs, which no reading or
    // converting ahead of it can hide.
    const Spread floor = spread(insertRatios);
    std::printf("the pane adding the read pieces alone, time ratio: min %.2f, median %.2f, max %.2f\n", floor.min,
                floor.median, floor.max);
    return 0;
}

} // namespace

// open_large_file_bench [GM2_ROOT] runs everything; its children are
// --open plain|coloured GM2_ROOT (prints seconds, processor seconds and peak
// MB of one opening), --load-save FILE and --capture read|pane FILE;
// open_large_file_bench --pane runs the messages pane's comparison alone.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "--load-save")
        return loadAndSave(args[1]);
    if (args.size() == 3 && args[0] == "--capture")
        return captureIntoPane(args[1], args[2]);
    if (args == QStringList{"--pane"})
        return comparePane();
    const bool open = args.size() == 3 && args[0] == "--open";
    const QString root = open ? args[2] : args.value(0, "/usr/lib/gcc/x86_64-linux-gnu/12/m2");
    const std::string source = gm2Sources(root.toStdString(), kTargetBytes);
    if (source.empty()) {
        std::fprintf(stderr, "no .mod files under %s\n", qPrintable(root));
        return 1;
    }
    if (open) {
        const Figures f = openAndGoToEnd(source, args[1] == "coloured");
        std::printf("%.4f %.4f %.1f\n", f.seconds, f.cpuSeconds, f.peakMegabytes);
        return 0;
    }
    std::vector<double> timeRatios;
    std::vector<double> cpuRatios;
    std::vector<double> memoryRatios;
    for (int round = 0; round < kRounds; ++round) {
        const Figures p = openInChild(false, root);
        const Figures c = openInChild(true, root);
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
    if (const int failed = compareShapes(gm2Sources(root.toStdString(), kLoadSaveBytes)))
        return failed;
    return comparePane();
}
