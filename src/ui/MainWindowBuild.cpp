// The main window's build commands: compile, link, run, the run parameters, and the jump from a message to its source.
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
#include "ui/CapturePane.h"
#include "ui/DocumentTab.h"
#include "ui/EventHook.h"
#include "ui/Uparam.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>

using namespace zelkated;

namespace {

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
// FIFO) would hold the script at its redirection for ever; a link there,
// even a dangling one, would have the tools write into whatever it leads to.
bool blocksRedirection(const std::string &path)
{
    const QFileInfo info(fromNativePath(path));
    return info.isSymLink() || (info.exists() && !info.isFile());
}

// A library file is opened read-only wherever it is reached from, as the
// library browser opens it: its folder is the library's, by the name given
// or by the folder's real place (a link to the library, say).
bool liesInLibrary(const QFileInfo &file)
{
    const QString library = fromNativePath(GetLibraryPath());
    if (library.isEmpty())
        return false;
    const QFileInfo folder(library);
    return QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(folder.absoluteFilePath())
           || (folder.exists() && QFileInfo(file.absolutePath()).canonicalFilePath() == folder.canonicalFilePath());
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
    bool started = false;
    std::string interpreterErrors;
    waitWhileBusy([&] {
        started = code == 1 ? CompileModule(inputs, ScriptRunner(), &interpreterErrors)
                            : LinkModule(inputs, ScriptRunner(), &interpreterErrors);
    });
    if (!started) {
        memMensajes->appendPlainText("Error al llamar al compilador");
        return;
    }
    if (appendCapture(memMensajes, capturePath))
        platform::deleteFile(capturePath);
    else
        reportNoCapture();
    // What the interpreter itself reported comes after, as its console
    // would have shown it below the tools' lines; it speaks the system's
    // encoding, not 1252.
    QString errors = QString::fromLocal8Bit(interpreterErrors).remove('\r');
    if (errors.endsWith('\n'))
        errors.chop(1);
    if (!errors.isEmpty())
        memMensajes->appendPlainText(errors);
}

void TfrmZelkatEd::tbRunClick(QObject *sender)
{
    if (isWaitingWhileBusy())
        return;
    const QString path = pathToBuild(sender);
    if (path.isEmpty())
        return;
    const ScriptInputs inputs = scriptInputs(path, CompilerDir);
    // Whether the interpreter started is not shown: a run reports nothing.
    waitWhileBusy([&] { RunModule(inputs); });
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
        // Saving it would write into the toolchain's own files.
        if (liesInLibrary(target))
            document->editor()->setReadOnly(true);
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
