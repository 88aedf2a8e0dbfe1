// Compile, link and run of a module, and what the last compile or link said: its diagnostics, marked where they are.
#include "ui/BuildController.h"

#include "core/BuildCommands.h"
#include "core/ProgramFolders.h"
#include "core/LibraryPath.h"
#include "core/ModuleFiles.h"
#include "core/RegularFile.h"
#include "core/RunReport.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/DocumentText.h"
#include "editor/QtBytes.h"
#include "ui/CapturePane.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"
#include "ui/NavigationHistory.h"
#include "ui/Uparam.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

using namespace zelkated;

namespace {

// The pane's last line after a script the user stopped.
const QString StoppedLine = QStringLiteral("Detenido por el usuario.");

// A program's error output is shown up to this many bytes: enough for any
// message, and a program that writes on and on there cannot fill memory.
constexpr std::size_t RunErrorsShown = 1 << 20;

// The column unit of the toolchain's messages: tabs are shown up to the
// next multiple of eight, as the compiler counts them.
constexpr int MessageTabStop = 8;

// What a script is made of, read now. The run parameters share the script's
// line with the paths, so they are written in the same encoding as the paths.
ScriptInputs scriptInputs(const QString &sourcePath, const std::string &compilerDir)
{
    const QString parameters = frmParams ? frmParams->edParams->text() : QString();
    // A per-user build folder is made the first time it serves; one that
    // cannot be made fails as an unwritable one does, when the script is written.
    const ProgramFolders folders = programFolders();
    folders.prepare(folders.build);
    return {nativePath(sourcePath), compilerDir, GetLibraryPath(), nativePath(parameters), folders.build};
}

// A place that a script redirects to but that is not a regular file (a
// FIFO) would hold the script at its redirection for ever; a link there,
// even a dangling one, would have the tools write into whatever it leads to.
bool blocksRedirection(const std::string &path)
{
    const QFileInfo info(fromNativePath(path));
    return info.isSymLink() || (info.exists() && !info.isFile());
}

// Whether the file lies in one of gm2's own library folders, by the name
// given or by the folder's real place.
bool liesInGm2Library(const QString &path)
{
    const QFileInfo file(path);
    for (const QString &place : {QDir::cleanPath(file.absolutePath()), QFileInfo(file.absolutePath()).canonicalFilePath()}) {
        if (isGm2LibraryFolder(nativePath(QDir::toNativeSeparators(place)), platform::pathRules()))
            return true;
    }
    return false;
}

// A library file is opened read-only wherever it is reached from, as the
// library browser opens it: its folder is one of the library's or one of
// gm2's own, by the name given or by the folder's real place (a link to the
// library, say).
bool liesInLibrary(const QString &path)
{
    if (liesInGm2Library(path))
        return true;
    const QFileInfo file(path);
    const QString folder = QDir::cleanPath(file.absolutePath());
    const QString realFolder = QFileInfo(file.absolutePath()).canonicalFilePath();
    for (const std::string &entry : libraryFolders(GetLibraryPath(), platform::pathRules())) {
        const QFileInfo library(fromNativePath(entry));
        if (entry.empty())
            continue;
        if (folder == QDir::cleanPath(library.absoluteFilePath())
            || (library.exists() && realFolder == library.canonicalFilePath()))
            return true;
    }
    return false;
}

// The character column (from 1) of a toolchain column in the line.
int characterColumn(const DocumentEditor *editor, int line, int column)
{
    const int index = std::clamp(line, 1, std::max(1, editor->lines())) - 1;
    return characterIndexOfColumn(editor->lineUtf8(index), column, MessageTabStop) + 1;
}

} // namespace

BuildController::BuildController(DocumentSet *documents, NavigationHistory *history, MessagesPane *pane,
                                 ScriptWaiter waiter, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_history(history)
    , m_pane(pane)
    , m_waiter(std::move(waiter))
{
    connect(m_documents, &DocumentSet::opened, this, &BuildController::markDocument);
}

BuildController::ScriptOutcome BuildController::runScript(const QString &doing, const Work &work)
{
    return m_waiter(doing, work);
}

void BuildController::compileOrLink(Step step, const QString &path, const std::string &compilerDir)
{
    m_pane->clear();
    clearDiagnostics();

    const ScriptInputs inputs = scriptInputs(path, compilerDir);
    m_buildDir = dirWithSeparator(inputs.sourcePath, platform::pathRules());
    const std::string capturePath = zelkated::capturePath(inputs.buildFolder, platform::pathRules());
    const auto reportNoCapture = [&] {
        m_pane->appendLines("Problemas al recojer la información del compilador");
        m_pane->appendLines(fromNativePath(inputs.buildFolder));
    };
    if (blocksRedirection(capturePath)) {
        reportNoCapture();
        return;
    }
    const QString doing = step == Step::Compile ? "Compilando " + QFileInfo(path).fileName() + "..."
                                                : QString("Enlazando...");
    std::string interpreterErrors;
    DiagnosticReader diagnostics;
    bool captured = false;
    // The capture is read while the window still waits: its reading is part
    // of the command, and a stop given meanwhile ends it. A stopped script's
    // capture holds what the tools wrote so far, and is read and deleted as
    // after an end. Only a regular file is read: a FIFO would wait for a
    // writer for ever.
    const ScriptOutcome outcome = runScript(doing, [&](const ScriptRunner &runner, const std::atomic<int> &stops) {
        const bool started = step == Step::Compile ? CompileModule(inputs, runner, &interpreterErrors)
                                                   : LinkModule(inputs, runner, &interpreterErrors);
        const int stopsBefore = stops;
        if (started)
            captured = readCaptureInto(m_pane, capturePath, diagnostics, [&] { return stops != stopsBefore; });
        return started;
    });
    const auto sayStopped = qScopeGuard([&] {
        if (outcome.stopped)
            m_pane->appendLines(StoppedLine);
    });
    if (!outcome.started) {
        m_pane->appendLines("Error al llamar al compilador");
        return;
    }
    if (captured) {
        takeDiagnostics(diagnostics.take());
        platform::deleteFile(capturePath);
    } else {
        reportNoCapture();
    }
    // What the interpreter itself reported comes after, as its console
    // would have shown it below the tools' lines; it speaks the system's
    // encoding, not 1252.
    QString errors = QString::fromLocal8Bit(interpreterErrors).remove('\r');
    if (errors.endsWith('\n'))
        errors.chop(1);
    if (!errors.isEmpty())
        m_pane->appendLines(errors);
}

void BuildController::run(const QString &path, const std::string &compilerDir)
{
    const PathRules rules = platform::pathRules();
    const ScriptInputs inputs = scriptInputs(path, compilerDir);
    const QString module = fromNativePath(ModuleName(inputs.sourcePath, rules));
    // The script creates both files afresh: whatever an earlier run left, or
    // stands at their names (a link, itself and never what it leads to),
    // goes first, and only regular files are read back.
    const std::string files[] = {runErrorsPath(inputs.buildFolder, rules), runStatusPath(inputs.buildFolder, rules)};
    const auto removeFiles = [&] {
        for (const std::string &file : files)
            platform::deleteFile(file);
    };
    removeFiles();
    const auto removeAfter = qScopeGuard(removeFiles);
    std::optional<int> status;
    std::string errors;
    // Whether the interpreter started is not shown: a run reports its
    // program's failure and a stop, nothing else.
    const ScriptOutcome outcome =
        runScript("Ejecutando " + module + "...", [&](const ScriptRunner &runner, const auto &) {
            const bool started = RunModule(inputs, runner);
            if (const auto written = started ? readRegularFile(files[1], 64) : std::nullopt)
                status = exitStatus(*written);
            if (status.value_or(0) != 0)
                errors = readRegularFile(files[0], RunErrorsShown).value_or(std::string());
            return started;
        });
    if (outcome.stopped)
        m_pane->appendLines(StoppedLine);
    else if (status.value_or(0) != 0)
        showRunError(inputs.sourcePath, module, *status, errors);
}

void BuildController::showRunError(const std::string &sourcePath, const QString &module, int status,
                                   std::string errors)
{
    m_pane->clear();
    clearDiagnostics();
    m_buildDir = dirWithSeparator(sourcePath, platform::pathRules());
    m_pane->appendLines(QString::fromUtf8("Ejecución de ") + module
                        + QString::fromUtf8(": terminó con error (código ") + QString::number(status) + ").");
    // The error output is text like a capture: 1252 bytes, ended by a NUL.
    errors.resize(std::min(errors.size(), errors.find('\0')));
    auto shown = std::make_shared<const std::string>(std::move(errors));
    // Messages that point into gm2's own library (its run-time exception
    // handler's lines) are shown, not marked: the user's line is elsewhere.
    Diagnostics diagnostics = runtimeDiagnostics(*shown, 1, [this](std::string_view file) {
        const auto target = targetOf(file);
        return target && !liesInGm2Library(target->path);
    });
    if (!shown->empty())
        m_pane->appendCapture(shown, PaneText::captureLines(*shown));
    takeDiagnostics(std::move(diagnostics));
}

void BuildController::takeDiagnostics(Diagnostics diagnostics)
{
    setDiagnostics(std::move(diagnostics));
    for (std::size_t i = 0; i < m_diagnostics.size(); ++i) {
        const Diagnostic diagnostic = m_diagnostics[i];
        if (diagnostic.severity == Severity::Error || diagnostic.severity == Severity::Runtime) {
            m_pane->setFirstVisibleLine(diagnostic.messageLine);
            break;
        }
    }
}

void BuildController::setDiagnostics(Diagnostics diagnostics)
{
    clearDiagnostics();
    m_diagnostics = std::move(diagnostics);
    m_placed.assign(m_diagnostics.size(), Placed());
    m_paneLines.reserve(m_diagnostics.size());
    for (std::size_t i = 0; i < m_diagnostics.size(); ++i)
        m_paneLines.push_back(m_pane->tieTo(m_diagnostics[i].messageLine));
    // Each file name the messages use is looked up once; names that lead to
    // one file (Pila.mod, ./Pila.mod) share its target, so all of them mark it.
    for (const std::string_view file : m_diagnostics.files()) {
        const auto target = targetOf(file);
        if (!target) {
            m_targetOfFile.push_back(-1);
            continue;
        }
        const auto same = std::find_if(m_targets.begin(), m_targets.end(),
                                       [&](const Target &known) { return known.canonical == target->canonical; });
        const int index = int(same - m_targets.begin());
        if (same == m_targets.end())
            m_targets.push_back(*target);
        m_targetOfFile.push_back(index);
    }
    for (DocumentTab *document : m_documents->documents())
        markDocument(document);
}

void BuildController::clearDiagnostics()
{
    for (DocumentTab *document : m_documents->documents())
        for (const MarkCategory category : {MarkCategory::Build, MarkCategory::Runtime})
            document->editor()->clearMarks(category);
    m_diagnostics = {};
    m_targets.clear();
    m_targetOfFile.clear();
    m_placed.clear();
    m_paneLines.clear();
    m_current = -1;
    m_pane->highlightLine(-1);
}

std::optional<BuildController::Target> BuildController::targetOf(std::string_view file) const
{
    const QFileInfo info(fromNativePath(messageFilePath(file, m_buildDir, platform::pathRules())));
    if (!info.isFile())
        return std::nullopt;
    return Target{info.canonicalFilePath(), QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()))};
}

void BuildController::markDocument(DocumentTab *document)
{
    if (document->isUntitled() || m_diagnostics.empty())
        return;
    const QString canonical = QFileInfo(document->path()).canonicalFilePath();
    const auto target = std::find_if(m_targets.begin(), m_targets.end(),
                                     [&](const Target &t) { return t.canonical == canonical; });
    if (canonical.isEmpty() || target == m_targets.end())
        return;
    const int targetIndex = int(target - m_targets.begin());
    DocumentEditor *editor = document->editor();
    for (std::size_t i = 0; i < m_diagnostics.size(); ++i) {
        if (targetIndexOf(i) != targetIndex)
            continue;
        const Diagnostic diagnostic = m_diagnostics[i];
        if (diagnostic.severity == Severity::Match)
            continue;
        const int column = diagnostic.column > 0 ? characterColumn(editor, diagnostic.line, diagnostic.column) - 1 : -1;
        const MarkCategory category =
            diagnostic.severity == Severity::Runtime ? MarkCategory::Runtime : MarkCategory::Build;
        const int mark = editor->addMark(category, diagnostic.severity, diagnostic.line - 1, column,
                                         std::string(diagnostic.text));
        if (!m_placed[i].document)
            m_placed[i] = {document, mark};
    }
}

bool BuildController::next()
{
    if (m_current + 1 >= int(m_diagnostics.size()))
        return false;
    showDiagnostic(m_current + 1);
    return true;
}

bool BuildController::previous()
{
    if (m_current <= 0)
        return false;
    showDiagnostic(m_current - 1);
    return true;
}

bool BuildController::showDiagnostic(int index)
{
    m_current = index;
    const Diagnostic diagnostic = m_diagnostics[std::size_t(index)];
    // A message line the user took away is marked nowhere; its place in
    // the source is still gone to.
    m_pane->highlightLine(m_pane->lineOf(m_paneLines[std::size_t(index)]));
    const int target = targetIndexOf(std::size_t(index));
    if (target < 0)
        return false;
    return goTo(diagnostic, m_targets[std::size_t(target)], &m_placed[std::size_t(index)]);
}

bool BuildController::jumpToMessage(int paneLine, const QString &text)
{
    // The pane holds the capture's 1252 bytes decoded one to one, so the
    // file name comes back as the bytes the toolchain wrote.
    const std::string message = to1252(text);
    const auto diagnostic = parseDiagnostic(message);
    if (!diagnostic)
        return false;
    const MessagesPane::LineTie clicked = m_pane->tieTo(paneLine);
    for (std::size_t i = 0; i < m_diagnostics.size(); ++i) {
        const Diagnostic d = m_diagnostics[i];
        if (m_paneLines[i] == clicked && d.file == diagnostic->file && d.line == diagnostic->line
            && d.column == diagnostic->column)
            return targetIndexOf(i) >= 0 && showDiagnostic(int(i));
    }
    if (m_buildDir.empty())
        return false;
    const auto target = targetOf(diagnostic->file);
    return target && goTo(*diagnostic, *target, nullptr);
}

// The caret goes where the diagnostic's mark stands now, when its document
// has one, else to the place the message names.
bool BuildController::goTo(const Diagnostic &diagnostic, const Target &target, const Placed *placed)
{
    m_history->record(m_documents->active());
    // Saving a library file would write into the toolchain's own files.
    DocumentTab *document = m_documents->show(target.path, {.readOnly = liesInLibrary(target.path), .caption = {}});
    if (!document) {
        platform::informationBeep();
        return false;
    }
    DocumentEditor *editor = document->editor();
    int line = diagnostic.line;
    if (placed && placed->document == document) {
        const int marked = editor->markLine(placed->mark);
        if (marked >= 0)
            line = marked + 1;
    }
    m_documents->placeCaret(document, line, characterColumn(editor, line, diagnostic.column));
    return true;
}
