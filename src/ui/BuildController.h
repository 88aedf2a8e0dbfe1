// Compile, link and run of a module, and what the last compile or link said: its diagnostics, marked where they are.
#pragma once

#include "core/Diagnostic.h"
#include "core/ScriptRunner.h"
#include "ui/MessagesPane.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DocumentSet;
class DocumentTab;
class NavigationHistory;

class BuildController : public QObject
{
    Q_OBJECT
public:
    enum class Step { Compile, Link };

    // How a script ended: whether its interpreter started, and whether the
    // user stopped it.
    struct ScriptOutcome {
        bool started = false;
        bool stopped = false;
    };
    // A command's work while the window waits: its script, run with runner,
    // and what follows it. stops counts the user's requests to stop so far,
    // from any thread: the script is ended by the first, and the work after
    // it watches for those that come later. True when the interpreter started.
    using Work = std::function<bool(const zelkated::ScriptRunner &runner, const std::atomic<int> &stops)>;
    // Runs work with a runner of its own while the window waits, doing
    // telling the user what runs.
    using ScriptWaiter = std::function<ScriptOutcome(const QString &doing, const Work &work)>;

    // pane is the messages pane: it shows each compile's or link's output;
    // history remembers the places its jumps leave.
    BuildController(DocumentSet *documents, NavigationHistory *history, MessagesPane *pane, ScriptWaiter waiter,
                    QObject *parent = nullptr);

    // Clears the pane and the last build's diagnostics with their marks, runs
    // the step's script on the source at path with the toolchain in
    // compilerDir, and shows what it captured: its lines in the pane, its
    // diagnostics marked in every document they name, the first error's line
    // in view. The pane says so when the interpreter cannot be started or
    // the capture cannot be read, and ends with a line saying so when the
    // user stopped the script (after what it captured so far).
    void compileOrLink(Step step, const QString &path, const std::string &compilerDir);
    // Runs the module at path with the run parameters. A program that ends
    // with an error (a status other than 0) takes the pane as a compile
    // does: a line saying so, then its error output, whose positions become
    // the diagnostics, of the Runtime kind, in place of the last build's. A
    // normal end leaves the pane and the diagnostics alone; a stop is said
    // below the pane's lines.
    void run(const QString &path, const std::string &compilerDir);

    // The build's diagnostics, in place of the last ones: those of every
    // document that is open or opens later are marked there, until the next
    // compile or link.
    void setDiagnostics(zelkated::Diagnostics diagnostics);
    const zelkated::Diagnostics &diagnostics() const { return m_diagnostics; }
    // The diagnostic gone to last; -1 before the first.
    int current() const { return m_current; }
    // Goes to the next or the previous diagnostic, in the pane's order: its
    // line highlighted in the pane, its place in its file's document (opened
    // when no tab holds it). False, changing nothing, when there is none.
    bool next();
    bool previous();
    // Goes to the place a pane line names, as next() goes to a diagnostic;
    // false when it names none, or a file that is neither open nor on disk.
    bool jumpToMessage(int paneLine, const QString &text);

private:
    // What a diagnostic's file name leads to.
    struct Target {
        QString canonical; // to compare with the open documents' files
        QString path;      // to open, as the message names it, made absolute
    };
    struct Placed {
        QPointer<DocumentTab> document;
        int mark = -1;
    };

    // The one place the build scripts run, waited for with the window painting.
    ScriptOutcome runScript(const QString &doing, const Work &work);
    void showRunError(const std::string &sourcePath, const QString &module, int status, std::string errors);
    // The capture's diagnostics taken as the build's, the first error's
    // (or run-time error's) line brought into view.
    void takeDiagnostics(zelkated::Diagnostics diagnostics);
    void clearDiagnostics();
    std::optional<Target> targetOf(std::string_view file) const;
    // The index into m_targets of diagnostic index's target; -1 for none.
    int targetIndexOf(std::size_t index) const { return m_targetOfFile[m_diagnostics.fileIndex(index)]; }
    void markDocument(DocumentTab *document);
    bool showDiagnostic(int index);
    bool goTo(const zelkated::Diagnostic &diagnostic, const Target &target, const Placed *placed);

    DocumentSet *m_documents;
    NavigationHistory *m_history;
    MessagesPane *m_pane;
    ScriptWaiter m_waiter;
    // The folder, with its separator, of the module built last: relative
    // file names in the messages are found there.
    std::string m_buildDir;
    zelkated::Diagnostics m_diagnostics;
    // Each file's target, an index into m_targets (-1: none), by its index
    // in the diagnostics' files; each diagnostic's mark.
    std::vector<Target> m_targets;
    std::vector<int> m_targetOfFile;
    std::vector<Placed> m_placed;
    // Each diagnostic's message line, tied where it stands in the pane: the
    // user may type there.
    std::vector<MessagesPane::LineTie> m_paneLines;
    int m_current = -1;
};
