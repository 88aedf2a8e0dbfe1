// A debugging session of the window: gdb on a process session, the conversation with it, and what each stop shows.
#include "ui/DebugController.h"

#include "core/GdbDebugger.h"
#include "core/ProcessSession.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DebugPanel.h"
#include "ui/DebugTerminal.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"
#include "ui/NavigationHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using zelkated::DebugFrame;
using zelkated::DebugSnapshot;
using zelkated::DebugStop;
using zelkated::GdbDebugger;
using zelkated::ProcessSession;

namespace {

QString text(const std::string &bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The file gdb is told a breakpoint is in: the absolute path, as gdb
// gives a frame's.
std::string breakpointFile(const DocumentTab *document)
{
    return nativePath(QFileInfo(document->path()).absoluteFilePath());
}

} // namespace

// Connects the parts for the object's whole life, not per session, so each handler first checks
// whether a session, or a stop, is there to act on.
DebugController::DebugController(DocumentSet *documents, NavigationHistory *history, MessagesPane *pane,
                                 DebugPanel *panel, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_history(history)
    , m_pane(pane)
    , m_panel(panel)
    , m_terminal(new DebugTerminal(this))
{
    connect(m_terminal, &DebugTerminal::ready, this, [this](const std::string &device) {
        // The terminal may answer after the session has ended; endSession() has then emptied the
        // waiting start, and the answer is ignored.
        if (!m_waitingForTerminal || !isActive())
            return;
        // An empty device does not stop the session: the start goes ahead with no terminal named.
        if (device.empty())
            m_pane->appendLines("No se pudo abrir la terminal del programa: usa la de gdb.");
        m_waitingForTerminal->terminal = device;
        m_debugger->start(*m_waitingForTerminal);
        m_waitingForTerminal.reset();
    });
    m_panel->hide();
    // Documents already open are watched here, later ones through the opened signal.
    for (DocumentTab *document : m_documents->documents())
        watchDocument(document);
    connect(m_documents, &DocumentSet::opened, this, &DebugController::watchDocument);
    connect(m_documents, &DocumentSet::closing, this, [this](DocumentTab *document) {
        if (!isActive() || document->isUntitled())
            return;
        // A document's breakpoints go with it.
        for (int line : m_breakpoints[breakpointFile(document)])
            m_debugger->removeBreakpoint(breakpointFile(document), line);
        m_breakpoints.erase(breakpointFile(document));
    });
    connect(m_panel, &DebugPanel::watchAdded, this, [this](const QString &expression) {
        if (m_debugger)
            m_debugger->addWatch(expression.toStdString());
    });
    connect(m_panel, &DebugPanel::watchRemoved, this, [this](const QString &expression) {
        if (m_debugger)
            m_debugger->removeWatch(expression.toStdString());
    });
    connect(m_panel, &DebugPanel::frameChosen, this, [this](int level) {
        if (!isStopped())
            return;
        // Set before the request, so that the snapshot answering it finds the flag however soon it
        // comes.
        m_frameChosen = true;
        m_debugger->selectFrame(level);
    });
}

DebugController::~DebugController()
{
    // The session's destructor ends gdb and the program and waits for its
    // readers; their lines still queued are dropped with this object.
    m_gdb.reset();
}

bool DebugController::isActive() const
{
    return m_gdb != nullptr;
}

// Both views must agree: m_stopped follows the callbacks this object has handled, and the debugger
// has a state of its own. The stepping commands rely on this check before they use m_debugger.
bool DebugController::isStopped() const
{
    return isActive() && m_stopped && m_debugger->isStopped();
}

bool DebugController::checkGdb()
{
    if (!QStandardPaths::findExecutable("gdb").isEmpty())
        return true;
    m_pane->appendLines("No se puede depurar: falta gdb (instale el paquete gdb).");
    return false;
}

bool DebugController::start(const Launch &launch)
{
    if (isActive() || !checkGdb())
        return false;
    const QString gdb = QStandardPaths::findExecutable("gdb");
    // The callbacks below carry a copy of this number. A line queued by session 1 that is handled
    // after session 2 has begun no longer matches m_session and is dropped.
    const unsigned session = ++m_session;
    m_programFolder = QFileInfo(launch.sourcePath).absolutePath();
    m_debugger = std::make_unique<GdbDebugger>(GdbDebugger::Callbacks{
        .send = [this](std::string command) { m_gdb->write(command); },
        .stopped = [this](const DebugSnapshot &snapshot) { showStop(snapshot); },
        .running = [this] { showRunning(); },
        .exited = [this](int exitCode) { showExit(exitCode); },
        .failed = [this](std::string message) { m_pane->appendLines(text(message)); },
    });
    // Each line crosses to this object's thread on its own, in order.
    m_gdb = std::make_unique<ProcessSession>(ProcessSession::Events{
        .line =
            [this, session](ProcessSession::Stream stream, std::string line) {
                if (stream != ProcessSession::Stream::Output)
                    return;
                QMetaObject::invokeMethod(
                    this, [this, session, line = std::move(line)] { lineFromGdb(session, line); },
                    Qt::QueuedConnection);
            },
        .finished =
            [this, session](std::optional<int>) {
                // Queued so that endSession() destroys the session from outside its own callback.
                // gdb's own exit code is ignored; the program's arrives through the exited
                // callback.
                QMetaObject::invokeMethod(this, [this, session] { gdbFinished(session); }, Qt::QueuedConnection);
            },
    });
    zelkated::ProcessLaunch process;
    process.argv.push_back(nativePath(gdb));
    for (std::string &argument : GdbDebugger::gdbArguments(nativePath(launch.program)))
        process.argv.push_back(std::move(argument));
    process.workingDirectory = nativePath(m_programFolder);
    if (!m_gdb->start(process)) {
        // Both are dropped so that isActive() is false again and a later start can succeed.
        // activeChanged is not emitted, as no session began.
        m_gdb.reset();
        m_debugger.reset();
        m_pane->appendLines("No se puede depurar: gdb no arranca.");
        return false;
    }
    m_stopped = false;
    // Makes the first snapshot count as a fresh stop, which moves the caret and the current line
    // mark.
    m_awaitingStop = true;
    m_frameChosen = false;
    m_stopRequested = false;
    m_firstStop = true;
    // Emptied here and filled again by collectBreakpoints() below, so it describes what this gdb
    // is told and nothing from an earlier session.
    m_breakpoints.clear();
    for (const QString &expression : m_panel->watches())
        m_debugger->addWatch(expression.toStdString());
    GdbDebugger::Start start;
    start.arguments = nativePath(launch.arguments);
    start.workingDirectory = nativePath(m_programFolder);
    start.programFolders = {nativePath(m_programFolder)};
    start.breakpoints = collectBreakpoints();
    // The program's typing and output go to a window of its own where there
    // is one to open; gdb opens the program as soon as it is up.
    if (m_terminal->open(QFileInfo(launch.program).fileName().toStdString()))
        m_waitingForTerminal = start;
    else
        m_debugger->start(start);
    m_panel->clear();
    m_panel->showRunning();
    m_panel->show();
    emit activeChanged(true);
    return true;
}

void DebugController::continueRunning()
{
    if (isStopped())
        m_debugger->continueRunning();
}

void DebugController::stepOver()
{
    if (isStopped())
        m_debugger->stepOver();
}

void DebugController::stepInto()
{
    if (isStopped())
        m_debugger->stepInto();
}

void DebugController::stepOut()
{
    if (isStopped())
        m_debugger->stepOut();
}

void DebugController::runToCursor()
{
    DocumentTab *document = m_documents->active();
    if (!isStopped() || !document || document->isUntitled())
        return;
    int line = 0;
    int index = 0;
    document->editor()->getCursorPosition(&line, &index);
    m_debugger->runToLine(breakpointFile(document), line + 1);
}

void DebugController::stop()
{
    if (!isActive())
        return;
    // Remembered for endSession(), which runs later, once gdb has finished, and then reports that
    // the user stopped the debugging.
    m_stopRequested = true;
    m_debugger->quit();
    // gdb ends the program as it quits; the session's stop makes sure of
    // both, by force once its grace has passed.
    m_gdb->stop();
}

void DebugController::lineFromGdb(unsigned session, const std::string &line)
{
    if (session == m_session && m_debugger)
        m_debugger->lineFromGdb(line);
}

void DebugController::gdbFinished(unsigned session)
{
    if (session == m_session && isActive())
        endSession();
}

// The first snapshot after the program ran is a fresh stop and moves the caret and the mark. Later
// ones of the same stop refresh the panel alone, unless the user chose a frame, so the caret is
// not pulled away from where the user put it.
void DebugController::showStop(const DebugSnapshot &snapshot)
{
    const bool freshStop = m_awaitingStop;
    m_awaitingStop = false;
    m_stopped = true;
    m_panel->showSnapshot(snapshot);
    if (freshStop) {
        if (snapshot.stop.reason == DebugStop::Reason::RuntimeError
            || snapshot.stop.reason == DebugStop::Reason::Signal)
            m_pane->appendLines(text(snapshot.stop.message));
        // When the frame has no document to show, showFrame() gives null and the mark is only
        // cleared.
        markCurrentLine(showFrame(snapshot.stop.frame), snapshot.stop.frame.line);
    } else if (m_frameChosen) {
        m_frameChosen = false;
        // Moves the caret to the chosen frame's line; the current line mark stays where the
        // program stopped.
        for (const DebugFrame &frame : snapshot.frames) {
            if (frame.level == snapshot.selectedFrame)
                showFrame(frame);
        }
    }
}

// Also forgets a frame choice not yet answered, so that it cannot affect a later stop. The mark
// goes because a running program has no current line.
void DebugController::showRunning()
{
    m_stopped = false;
    m_awaitingStop = true;
    m_frameChosen = false;
    m_panel->showRunning();
    markCurrentLine(nullptr, 0);
}

// The program's end is not the session's: isActive() stays true until gdb itself has finished and
// endSession() runs.
void DebugController::showExit(int exitCode)
{
    m_stopped = false;
    m_pane->appendLines(QString("Fin de la depuración: código %1.").arg(exitCode));
}

void DebugController::endSession()
{
    // Called from a queued call, never from inside the debugger or the
    // session: both may go.
    if (m_stopRequested)
        m_pane->appendLines("Depuración detenida por el usuario.");
    // The session goes before the debugger, as its readers may still be delivering lines. Lines
    // already queued then find m_debugger null, or a newer session number, and are dropped.
    m_gdb.reset();
    m_debugger.reset();
    m_terminal->close();
    m_waitingForTerminal.reset();
    m_stopped = false;
    m_awaitingStop = false;
    m_breakpoints.clear();
    markCurrentLine(nullptr, 0);
    m_panel->clear();
    m_panel->hide();
    // Emitted last, when isActive() is already false and the state is reset, so a receiver sees
    // the session as over.
    emit activeChanged(false);
}

DocumentTab *DebugController::showFrame(const DebugFrame &frame)
{
    if (frame.file.empty() || frame.line <= 0)
        return nullptr;
    const QString path = fromNativePath(frame.file);
    // Paths are compared as text first and resolved only when they differ, so a program folder
    // reached through a symbolic link still counts as inside. A subfolder counts as outside: with
    // the program in /p, a file in /p/lib opens read-only.
    const bool outside = QFileInfo(path).absolutePath() != m_programFolder
                         && QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath()
                                != QFileInfo(m_programFolder).canonicalFilePath();
    // Read before show(), which changes the active document.
    DocumentTab *from = m_documents->active();
    DocumentTab *document = m_documents->show(path, {.readOnly = outside, .caption = {}});
    if (!document)
        return nullptr;
    // Recorded before placeCaret() below, so that a first stop in the document already active
    // still remembers the caret's old place.
    if (m_firstStop || document != from)
        m_history->record(from);
    // Cleared only once a frame has been shown: a first stop without source leaves the next one to
    // count as the first.
    m_firstStop = false;
    m_documents->placeCaret(document, frame.line, 1);
    return document;
}

// Keeps at most one mark in the window: the old one is cleared before the new one is set. A null
// document only clears. line counts from 1, the editor's from 0. The pointer turns null by itself
// if the marked document is destroyed.
void DebugController::markCurrentLine(DocumentTab *document, int line)
{
    if (m_currentLineDocument)
        m_currentLineDocument->editor()->clearCurrentLine();
    m_currentLineDocument = document;
    if (document)
        document->editor()->setCurrentLine(line - 1);
}

std::vector<std::pair<std::string, int>> DebugController::collectBreakpoints()
{
    std::vector<std::pair<std::string, int>> breakpoints;
    for (DocumentTab *document : m_documents->documents()) {
        if (document->isUntitled())
            continue;
        // Filled together with the list for gdb, so that followBreakpoints() later sends only the
        // differences.
        std::set<int> &told = m_breakpoints[breakpointFile(document)];
        for (int line : document->editor()->breakpointLines()) {
            told.insert(line + 1);
            breakpoints.emplace_back(breakpointFile(document), line + 1);
        }
    }
    return breakpoints;
}

// Compares the editor's lines with those gdb was told. With 10 and 20 told and 20 and 30 now set,
// it removes 10, sets 30 and leaves 20 alone.
void DebugController::followBreakpoints(DocumentTab *document)
{
    if (!isActive() || document->isUntitled())
        return;
    const std::string file = breakpointFile(document);
    std::set<int> now;
    for (int line : document->editor()->breakpointLines())
        now.insert(line + 1);
    std::set<int> &told = m_breakpoints[file];
    for (int line : told) {
        if (!now.contains(line))
            m_debugger->removeBreakpoint(file, line);
    }
    for (int line : now) {
        if (!told.contains(line))
            m_debugger->setBreakpoint(file, line);
    }
    // Replaced only after both loops, which need the old set to find the differences.
    told = std::move(now);
}

// Connected whether or not a session runs; followBreakpoints() does nothing without one, and the
// next start collects the lines afresh.
void DebugController::watchDocument(DocumentTab *document)
{
    connect(document->editor(), &DocumentEditor::breakpointsChanged, this,
            [this, document] { followBreakpoints(document); });
}
