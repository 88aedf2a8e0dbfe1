// A debugging session of the window: gdb on a process session, the conversation with it, and what each stop shows.
#pragma once

#include "core/DebugState.h"
#include "core/GdbDebugger.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace zelkated {
class ProcessSession;
}
class DebugPanel;
class DebugTerminal;
class DocumentSet;
class DocumentTab;
class MessagesPane;
class NavigationHistory;

// Never waits: gdb's lines come on the session's reader threads and are
// handed to this object's thread, where the whole conversation happens. At
// each stop the stop's file opens at its line, marked as the current line,
// and the panel shows the program's state. The breakpoints are those of the
// open documents, followed as the user sets and removes them.
class DebugController : public QObject
{
    Q_OBJECT
public:
    // What to debug: a linked program, with the user's run parameters, run
    // in the folder of its source.
    struct Launch {
        QString program;
        QString sourcePath;
        QString arguments;
    };

    // history is told where the caret was before a stop takes it elsewhere.
    DebugController(DocumentSet *documents, NavigationHistory *history, MessagesPane *pane, DebugPanel *panel,
                    QObject *parent = nullptr);
    ~DebugController() override;

    // Whether gdb is there to start; false, with a line in the pane saying
    // so, when it is not.
    bool checkGdb();
    // Starts gdb on the program and runs it to its first breakpoint. False,
    // with a line in the pane, when gdb cannot be started.
    bool start(const Launch &launch);
    // From the start until gdb has ended.
    bool isActive() const;
    // Stopped at a line, the program's state shown.
    bool isStopped() const;

    // While stopped; nothing while the program runs.
    void continueRunning();
    void stepOver();
    void stepInto();
    void stepOut();
    // Runs to the caret's line of the active document.
    void runToCursor();
    // Ends the program and gdb; the session is over once gdb has exited.
    void stop();

signals:
    // A session began, or ended with nothing of it left running.
    void activeChanged(bool active);

private:
    // One line of gdb's output, on this object's thread; session tells
    // which session it came from, so that a late line of an ended one is
    // dropped.
    void lineFromGdb(unsigned session, const std::string &line);
    void gdbFinished(unsigned session);
    void showStop(const zelkated::DebugSnapshot &snapshot);
    void showRunning();
    void showExit(int exitCode);
    void endSession();
    // The document at frame's file made active with the caret on its line;
    // null when the frame has no source or its file cannot be opened. A file
    // outside the program's folder opens read-only, as F12 opens one. The
    // place left is remembered when the stop is the session's first or lies
    // in another document, so Alt+Left goes back there; steps within one
    // document are not jumps.
    DocumentTab *showFrame(const zelkated::DebugFrame &frame);
    void markCurrentLine(DocumentTab *document, int line);
    // The breakpoints of every open document as gdb is told them.
    std::vector<std::pair<std::string, int>> collectBreakpoints();
    // Tells gdb of the breakpoints of document set or removed since last told.
    void followBreakpoints(DocumentTab *document);
    void watchDocument(DocumentTab *document);

    DocumentSet *m_documents;
    NavigationHistory *m_history;
    MessagesPane *m_pane;
    DebugPanel *m_panel;
    // The program's own window; gdb runs the program once it is up.
    DebugTerminal *m_terminal;
    std::optional<zelkated::GdbDebugger::Start> m_waitingForTerminal;
    // Declared before the session: the session's destructor waits for its
    // readers, whose queued lines may still name the debugger.
    std::unique_ptr<zelkated::GdbDebugger> m_debugger;
    std::unique_ptr<zelkated::ProcessSession> m_gdb;
    unsigned m_session = 0;
    QString m_programFolder;
    bool m_stopped = false;
    // A stop is awaited: the next snapshot moves the current line.
    bool m_awaitingStop = false;
    // The user chose a frame: the next snapshot shows its line.
    bool m_frameChosen = false;
    bool m_stopRequested = false;
    bool m_firstStop = true;
    QPointer<DocumentTab> m_currentLineDocument;
    // The lines (from 1) gdb holds a breakpoint on, by file, as told.
    std::map<std::string, std::set<int>> m_breakpoints;
};
