// The main window's build commands: compile, link, run and their stop, the run parameters, and the ways from a message to its source.
#include "ui/Uzelkated.h"

#include "core/DefinitionModules.h"
#include "core/LibraryPath.h"
#include "core/ProgramSources.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/BuildController.h"
#include "ui/DocumentSet.h"
#include "ui/BusyWait.h"
#include "ui/DocumentTab.h"
#include "ui/EventHook.h"
#include "ui/MessagesPane.h"
#include "ui/StatusBar.h"
#include "ui/Uparam.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopeGuard>

#include <atomic>

namespace {

// Wraps the BuildController's work in what the window must do around it: the active document is
// put to ConfirmSave(), other modified modules are offered for saving before a compile or link,
// and an outdated program can be rebuilt before it runs. The controller calls back into
// runWhileBusy() to run its scripts. That method shares m_stopScript, m_scriptStopped and
// m_exitAfterStop with stop() and askStopAndExit(), which act while it waits.
QString canonicalFolderOf(const QString &path)
{
    // Links are resolved, so two spellings of one folder compare equal in saveModifiedModules().
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
}

bool isModuleSource(const QString &path)
{
    // What follows the last dot, in either case: "Lists.MOD" counts as a module.
    const QString extension = QFileInfo(path).suffix();
    return extension.compare("mod", Qt::CaseInsensitive) == 0 || extension.compare("def", Qt::CaseInsensitive) == 0;
}

// Whether the program the run script would run for the source at path is
// older than the sources it is built from; false when there is none.
bool programIsStale(const QString &path)
{
    const zelkated::PathRules rules = zelkated::platform::pathRules();
    const std::string source = nativePath(path);
    const auto program = zelkated::builtProgram(source, rules);
    return program
           && zelkated::olderThanAny(
               *program, zelkated::programSources(source, zelkated::libraryFolders(zelkated::GetLibraryPath(), rules),
                                                  rules));
}

} // namespace

// An empty result means there is nothing to build: no document is open, or it is still untitled
// after ConfirmSave(). Callers stop on it.
QString TfrmZelkatEd::pathToBuild(QObject *sender)
{
    DocumentTab *document = activeDocument();
    if (!document)
        return {};
    ConfirmSave(sender);
    // Read after the save, so that a first save lets the build go ahead.
    return document->path();
}

void TfrmZelkatEd::tbCompLinkClick(QObject *sender)
{
    // A timer or a queued call while a script runs starts nothing.
    if (isWaitingWhileBusy())
        return;
    // The sender's Tag property tells the commands apart: 1 compiles, 2 links. No sender, or one
    // without the property, gives 0 and starts nothing.
    const int code = sender ? sender->property("Tag").toInt() : 0;
    if (code != 1 && code != 2)
        return;
    const QString path = pathToBuild(sender);
    if (path.isEmpty())
        return;
    // nullopt means a save failed, so nothing is built. A list lets the build go on, and the names
    // in it are the modules whose edits it will not see.
    const auto leftUnsaved = saveModifiedModules(path);
    if (!leftUnsaved)
        return;
    m_builds->compileOrLink(code == 1 ? BuildController::Step::Compile : BuildController::Step::Link, path, CompilerDir);
    if (!leftUnsaved->isEmpty())
        memMensajes->appendLines("Sin guardar, no cuentan los cambios de: " + leftUnsaved->join(", ") + ".");
}

std::optional<QStringList> TfrmZelkatEd::saveModifiedModules(const QString &path)
{
    QStringList folders{canonicalFolderOf(path)};
    for (const std::string &folder : m_definitions->libraryFolders())
        folders << QFileInfo(fromNativePath(folder)).canonicalFilePath();
    QList<DocumentTab *> modified;
    QStringList names;
    for (DocumentTab *document : m_documents->documents()) {
        // The active document is left out because pathToBuild() has already put it to
        // ConfirmSave(). Modules outside the source's folder and the library folders are not asked
        // about.
        if (document == activeDocument() || document->isUntitled() || !document->editor()->isModified()
            || !isModuleSource(document->path()) || !folders.contains(canonicalFolderOf(document->path())))
            continue;
        modified << document;
        names << QFileInfo(document->path()).fileName();
    }
    if (modified.isEmpty())
        return names;
    QMessageBox box(QMessageBox::Warning, "Atención...",
                    "Hay módulos modificados sin guardar: " + names.join(", ") + ". ¿Guardarlos ahora?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("SaveModifiedModules");
    box.setTextFormat(Qt::PlainText);
    if (box.exec() != QMessageBox::Yes)
        return names;
    // Stops at the first failure without undoing earlier saves: if the second of three fails, the
    // first is on disk and the third is not tried.
    for (DocumentTab *document : modified) {
        if (const auto error = m_documents->save(document, DocumentSet::AfterSave::ClearModified)) {
            showMessage("Fallo al guardar...");
            showMessage(*error);
            showMessage(document->path());
            return std::nullopt;
        }
    }
    return QStringList{};
}

void TfrmZelkatEd::tbRunClick(QObject *sender)
{
    if (isWaitingWhileBusy())
        return;
    const QString path = pathToBuild(sender);
    if (path.isEmpty())
        return;
    if (programIsStale(path)) {
        const QString program =
            fromNativePath(zelkated::ModuleName(nativePath(path), zelkated::platform::pathRules()));
        QMessageBox box(QMessageBox::Warning, "Atención...",
                        "El programa " + program
                            + " es anterior a sus fuentes. ¿Compilar y enlazar antes de ejecutar?",
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName("StaleProgram");
        box.setTextFormat(Qt::PlainText);
        // Any other answer falls through to run() with the program as it stands.
        if (box.exec() == QMessageBox::Yes) {
            // A step succeeded when the user did not stop it and it reported
            // no error; the program must then stand newer than its sources.
            const auto succeeded = [this] {
                const zelkated::Diagnostics &diagnostics = m_builds->diagnostics();
                for (std::size_t i = 0; i < diagnostics.size(); ++i)
                    if (diagnostics[i].severity == zelkated::Severity::Error)
                        return false;
                // Still tells about the step just finished, since runWhileBusy() clears the flag
                // when a script starts, not when it ends.
                return !m_scriptStopped;
            };
            m_builds->compileOrLink(BuildController::Step::Compile, path, CompilerDir);
            if (!succeeded())
                return;
            m_builds->compileOrLink(BuildController::Step::Link, path, CompilerDir);
            // programIsStale() is also false when there is no program, so its existence has to be
            // tested separately.
            if (!succeeded() || !zelkated::builtProgram(nativePath(path), zelkated::platform::pathRules())
                || programIsStale(path))
                return;
        }
    }
    m_builds->run(path, CompilerDir);
}

void TfrmZelkatEd::stop(QObject *)
{
    // Empty unless runWhileBusy() is waiting, so a stop with nothing running has no effect.
    if (!m_stopScript)
        return;
    // Set before the runner is told, so it is already true when the script ends because of the
    // stop.
    m_scriptStopped = true;
    m_stopScript();
}

BuildController::ScriptOutcome TfrmZelkatEd::runWhileBusy(const QString &doing, const BuildController::Work &work)
{
    const zelkated::ScriptRunner runner;
    // Counts the stop requests made during this call; being atomic, it may be raised here while
    // another thread reads it.
    std::atomic<int> stops = 0;
    BuildController::ScriptOutcome outcome;
    const QString message = m_statusBar->panelText(3);
    m_statusBar->setPanelText(3, doing);
    m_scriptStopped = false;
    m_exitAfterStop = false;
    // Refers to runner and stops, which are locals, so it must not be called once this method has
    // returned.
    m_stopScript = [&runner, &stops] {
        ++stops;
        runner.stop();
    };
    // Declared after runner and stops, so it runs before they are destroyed, and does so on an
    // exception too.
    const auto done = qScopeGuard([&] {
        m_stopScript = nullptr;
        // The panel says what runs only while it runs.
        m_statusBar->setPanelText(3, message);
        // Queued: the exit comes once the caller's handler has finished.
        if (m_exitAfterStop)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    waitWhileBusy([&] { outcome.started = work(runner, stops); },
                  {this, findChild<QAction *>("miDetener"), [this] { askStopAndExit(); }});
    outcome.stopped = m_scriptStopped;
    return outcome;
}

void TfrmZelkatEd::askStopAndExit()
{
    // Once the answer was Yes, the exit is on its way: a later request (the
    // system's shutdown, say) has nothing more to ask.
    if (m_exitAfterStop)
        return;
    QMessageBox box(QMessageBox::Warning, "Atención...", "Hay una orden en curso. ¿Detenerla y salir?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("StopAndExit");
    box.setTextFormat(Qt::PlainText);
    if (box.exec() != QMessageBox::Yes)
        return;
    // The close itself comes from the guard in runWhileBusy(), which looks at this flag when the
    // wait is over; stop() only brings that moment nearer.
    m_exitAfterStop = true;
    stop(this);
}

void TfrmZelkatEd::Parmetros2Click(QObject *)
{
    if (!frmParams)
        return;
    // show() does nothing for a window already visible; the next two calls bring it forward and
    // give it the keyboard.
    frmParams->show();
    frmParams->raise();
    frmParams->activateWindow();
}

void TfrmZelkatEd::nextError(QObject *)
{
    // With no document open there is not even a beep: next() is not called then.
    if (activeDocument() && !m_builds->next())
        zelkated::platform::informationBeep();
}

void TfrmZelkatEd::previousError(QObject *)
{
    if (activeDocument() && !m_builds->previous())
        zelkated::platform::informationBeep();
}

void TfrmZelkatEd::bindBuildCommands()
{
    // The documents, the history and the messages pane are handed over here, so they must be set
    // up before this runs.
    m_builds = new BuildController(
        m_documents, m_history, memMensajes,
        [this](const QString &doing, const auto &script) { return runWhileBusy(doing, script); }, this);
    // A double-click on a line with no position goes on to the pane.
    new EventHook(memMensajes->viewport(), [this](QEvent *event) {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const int line = memMensajes->lineAt(mouse->position().toPoint());
        // True consumes the double-click, so the pane does not see it. A negative line is never
        // looked up.
        return line >= 0 && m_builds->jumpToMessage(line, memMensajes->lineText(line));
    });
}
