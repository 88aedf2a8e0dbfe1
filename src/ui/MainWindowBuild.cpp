// The main window's build commands: compile, link, run and their stop, the run parameters, and the jump from a message to its source.
#include "ui/Uzelkated.h"

#include "core/BuildCommands.h"
#include "core/ExecutableDir.h"
#include "core/LibraryPath.h"
#include "core/MessagePosition.h"
#include "core/RegularFile.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/DocumentText.h"
#include "editor/QtBytes.h"
#include "ui/BusyWait.h"
#include "ui/DocumentTab.h"
#include "ui/EventHook.h"
#include "ui/StatusBar.h"
#include "ui/Uparam.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextBlock>

using namespace zelkated;

namespace {

// The pane's last line after a script the user stopped.
const QString StoppedLine = QStringLiteral("Detenido por el usuario.");

// The column unit of the toolchain's messages: tabs are shown up to the
// next multiple of eight, as the compiler counts them.
constexpr int MessageTabStop = 8;

// What a script is made of, read now. The run parameters share the script's
// line with the paths, so they are written in the same encoding as the paths.
ScriptInputs scriptInputs(const QString &sourcePath, const std::string &compilerDir)
{
    const QString parameters = frmParams ? frmParams->edParams->text() : QString();
    return {nativePath(sourcePath), compilerDir, GetLibraryPath(), nativePath(parameters), platform::executablePath()};
}

// A place that a script redirects to but that is not a regular file (a
// FIFO) would hold the script at its redirection for ever.
bool blocksRedirection(const std::string &path)
{
    const QFileInfo info(fromNativePath(path));
    return info.exists() && !info.isFile();
}

} // namespace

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
    const int code = sender ? sender->property("Tag").toInt() : 0;
    if (code != 1 && code != 2)
        return;
    const QString path = pathToBuild(sender);
    if (path.isEmpty())
        return;
    memMensajes->clear();

    const ScriptInputs inputs = scriptInputs(path, CompilerDir);
    m_buildDir = dirWithSeparator(inputs.sourcePath, platform::pathRules());
    const std::string capturePath = zelkated::capturePath(inputs.executablePath, platform::pathRules());
    const auto reportNoCapture = [&] {
        memMensajes->appendPlainText("Problemas al recojer la información del compilador");
        memMensajes->appendPlainText(fromNativePath(fileBesideExecutable("")));
    };
    if (blocksRedirection(capturePath)) {
        reportNoCapture();
        return;
    }
    const QString doing = code == 1 ? "Compilando " + QFileInfo(path).fileName() + "..." : QString("Enlazando...");
    const ScriptOutcome outcome = runWhileBusy(doing, [&](const ScriptRunner &runner) {
        return code == 1 ? CompileModule(inputs, runner) : LinkModule(inputs, runner);
    });
    // A stopped script's capture holds what the tools wrote so far, and is
    // read and deleted as after an end.
    const auto sayStopped = qScopeGuard([&] {
        if (outcome.stopped)
            memMensajes->appendPlainText(StoppedLine);
    });
    if (!outcome.started) {
        memMensajes->appendPlainText("Error al llamar al compilador");
        return;
    }
    // Only a regular file is read: a FIFO would wait for a writer for ever.
    const auto capture = readRegularFile(capturePath);
    if (!capture) {
        reportNoCapture();
        return;
    }
    // Read as a document is, up to its first NUL, and added in one piece: an
    // empty pane takes an empty line appended on its own for no line at all,
    // so a leading empty line would be lost.
    const std::string_view bytes(*capture);
    const EditorText text = editorTextFromFile(bytes.substr(0, bytes.find('\0')));
    if (!text.noLines)
        memMensajes->appendPlainText(QString::fromStdString(text.utf8));
    platform::deleteFile(capturePath);
}

void TfrmZelkatEd::tbRunClick(QObject *sender)
{
    if (isWaitingWhileBusy())
        return;
    const QString path = pathToBuild(sender);
    if (path.isEmpty())
        return;
    const ScriptInputs inputs = scriptInputs(path, CompilerDir);
    const QString module = fromNativePath(ModuleName(inputs.sourcePath, platform::pathRules()));
    // Whether the interpreter started is not shown: a run reports nothing
    // but a stop.
    const ScriptOutcome outcome = runWhileBusy("Ejecutando " + module + "...", [&](const ScriptRunner &runner) {
        return RunModule(inputs, runner);
    });
    if (outcome.stopped)
        memMensajes->appendPlainText(StoppedLine);
}

void TfrmZelkatEd::DetenerClick(QObject *)
{
    if (!m_stopScript)
        return;
    m_scriptStopped = true;
    m_stopScript();
}

TfrmZelkatEd::ScriptOutcome TfrmZelkatEd::runWhileBusy(const QString &doing,
                                                       const std::function<bool(const ScriptRunner &)> &command)
{
    const ScriptRunner runner;
    ScriptOutcome outcome;
    const QString message = m_statusBar->panelText(3);
    m_statusBar->setPanelText(3, doing);
    m_scriptStopped = false;
    m_exitAfterStop = false;
    m_stopScript = [&runner] { runner.stop(); };
    const auto done = qScopeGuard([&] {
        m_stopScript = nullptr;
        // The panel says what runs only while it runs.
        m_statusBar->setPanelText(3, message);
        // Queued: the exit comes once the caller's handler has finished.
        if (m_exitAfterStop)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    waitWhileBusy([&] { outcome.started = command(runner); },
                  {this, findChild<QAction *>("miDetener"), [this] { askStopAndExit(); }});
    outcome.stopped = m_scriptStopped;
    return outcome;
}

void TfrmZelkatEd::askStopAndExit()
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    "Hay una orden en curso. ¿Detenerla y salir?", QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("StopAndExit");
    box.setTextFormat(Qt::PlainText);
    if (box.exec() != QMessageBox::Yes)
        return;
    m_exitAfterStop = true;
    DetenerClick(this);
}

void TfrmZelkatEd::Parmetros2Click(QObject *)
{
    if (!frmParams)
        return;
    frmParams->show();
    frmParams->raise();
    frmParams->activateWindow();
}

bool TfrmZelkatEd::jumpToMessage(const QString &messageLine)
{
    // The pane holds the capture's 1252 bytes decoded one to one, so the
    // file name comes back as the bytes the toolchain wrote.
    const auto position = parseMessagePosition(to1252(messageLine));
    if (!position || m_buildDir.empty())
        return false;
    const QFileInfo target(fromNativePath(messageFilePath(position->file, m_buildDir, platform::pathRules())));
    const QString wanted = target.canonicalFilePath();
    if (wanted.isEmpty())
        return false;

    DocumentTab *document = nullptr;
    for (int i = 0; i < PageControl->count() && !document; ++i) {
        auto *tab = qobject_cast<DocumentTab *>(PageControl->widget(i));
        if (tab && !tab->isUntitled() && QFileInfo(tab->path()).canonicalFilePath() == wanted)
            document = tab;
    }
    if (document) {
        PageControl->setCurrentWidget(document);
    } else {
        if (!target.isFile())
            return false;
        if (!openDocumentFile(QDir::toNativeSeparators(QDir::cleanPath(target.absoluteFilePath())), memMensajes))
            return false;
        document = activeDocument();
    }

    DocumentEditor *editor = document->editor();
    const int line = std::min(position->line, editor->lines()) - 1;
    editor->setCursorPosition(line, characterIndexOfColumn(editor->lineText(line), position->column, MessageTabStop));
    editor->ensureCursorVisible();
    editor->setFocus();
    return true;
}

void TfrmZelkatEd::bindBuildCommands()
{
    // A double-click on a line with no position goes on to the pane.
    new EventHook(memMensajes->viewport(), [this](QEvent *event) {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        return mouse->button() == Qt::LeftButton
               && jumpToMessage(memMensajes->cursorForPosition(mouse->position().toPoint()).block().text());
    });
}
