// The main window's build commands: compile, link, run, the run parameters, and the jump from a message to its source.
#include "ui/Uzelkated.h"

#include "core/BuildCommands.h"
#include "core/ExecutableDir.h"
#include "core/LibraryPath.h"
#include "core/LineSplit.h"
#include "core/MessagePosition.h"
#include "core/Text1252.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "ui/BusyWait.h"
#include "ui/DocumentTab.h"
#include "ui/Uparam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>

#include <functional>

using namespace zelkated;

namespace {

// The column unit of the toolchain's messages: tabs are shown up to the
// next multiple of eight, as the compiler counts them.
constexpr int MessageTabStop = 8;

std::string osBytes(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString fromOsBytes(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// What a script is made of, read now. The run parameters share the script's
// line with the paths, so they are written in the same encoding as the paths.
ScriptInputs scriptInputs(const QString &sourcePath, const std::string &compilerDir)
{
    const QString parameters = frmParams ? frmParams->edParams->text() : QString();
    return {osBytes(sourcePath), compilerDir, GetLibraryPath(), osBytes(parameters), platform::executablePath()};
}

// The capture file's bytes; nullopt when it is missing or unreadable. Only
// a regular file is opened: opening a FIFO would wait for a writer for ever.
std::optional<std::string> readCaptureFile(const std::string &path)
{
    const QString name = fromOsBytes(path);
    if (!QFileInfo(name).isFile())
        return std::nullopt;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

// A place that a script redirects to but that is not a regular file (a
// FIFO) would hold the script at its redirection for ever.
bool blocksRedirection(const std::string &path)
{
    const QFileInfo info(fromOsBytes(path));
    return info.exists() && !info.isFile();
}

// Hands double-clicks on the messages pane to jump, which tells whether it
// took the click; a click it leaves goes on to the pane.
class DoubleClickFilter : public QObject
{
public:
    using Jump = std::function<bool(QPoint)>;

    DoubleClickFilter(QObject *parent, Jump jump)
        : QObject(parent)
        , m_jump(std::move(jump))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        return mouse->button() == Qt::LeftButton && m_jump(mouse->position().toPoint());
    }

private:
    Jump m_jump;
};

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
    const std::string capturePath = fileBesideExecutable("comp.tmp");
    const auto reportNoCapture = [&] {
        memMensajes->appendPlainText("Problemas al recojer la información del compilador");
        memMensajes->appendPlainText(fromOsBytes(fileBesideExecutable("")));
    };
    if (blocksRedirection(capturePath)) {
        reportNoCapture();
        return;
    }
    bool started = false;
    waitWhileBusy([&] { started = code == 1 ? CompileModule(inputs) : LinkModule(inputs); });
    if (!started) {
        memMensajes->appendPlainText("Error al llamar al compilador");
        return;
    }
    const auto capture = readCaptureFile(capturePath);
    if (!capture) {
        reportNoCapture();
        return;
    }
    QStringList lines;
    for (const std::string &line : splitLines(*capture, NulByte::EndsText).lines)
        lines << QString::fromStdString(toUtf8From1252(line));
    // Added in one piece: an empty pane takes an empty line appended on its
    // own for no line at all, so a leading empty line would be lost.
    if (!lines.isEmpty())
        memMensajes->appendPlainText(lines.join('\n'));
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
    const auto position = parseMessagePosition(to1252FromUtf8(messageLine.toStdString()));
    if (!position || m_buildDir.empty())
        return false;
    const QFileInfo target(fromOsBytes(messageFilePath(position->file, m_buildDir, platform::pathRules())));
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
    std::string lineBytes = to1252FromUtf8(editor->text(line).toStdString());
    if (const auto lineEnd = lineBytes.find_first_of("\r\n"); lineEnd != std::string::npos)
        lineBytes.resize(lineEnd);
    editor->setCursorPosition(line, characterIndexOfColumn(lineBytes, position->column, MessageTabStop));
    editor->ensureCursorVisible();
    editor->setFocus();
    return true;
}

void TfrmZelkatEd::bindBuildCommands()
{
    memMensajes->viewport()->installEventFilter(new DoubleClickFilter(memMensajes, [this](QPoint at) {
        return jumpToMessage(memMensajes->cursorForPosition(at).block().text());
    }));
}
