// Opening a 20 MB Modula-2 source in a shown editor and going to its last line, coloured and plain;
// then loading and saving 100 MB files of two shapes (ordinary source, line breaks only), each in a
// process of its own so that its peak memory is its own.
#include "editor/DocumentEditor.h"
#include "editor/DocumentFile.h"
#include "editor/Modula2Lexer.h"
#include "Gm2Sources.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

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

constexpr std::size_t kLoadSaveBytes = 100u << 20;

double secondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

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
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--load-save", file});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::nullopt;
    LoadSave figures;
    if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf", &figures.load, &figures.save,
                    &figures.peakMegabytes) != 3)
        return std::nullopt;
    return figures;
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--load-save")
        return loadAndSave(QString::fromLocal8Bit(argv[2]));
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
    return compareShapes(gm2Sources(root, kLoadSaveBytes));
}
