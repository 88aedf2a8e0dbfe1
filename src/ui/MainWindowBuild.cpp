// The main window's build commands: compile, link, run, the run parameters, and the ways from a message to its source.
#include "ui/Uzelkated.h"

#include "core/platform/Platform.h"
#include "ui/BuildController.h"
#include "ui/BusyWait.h"
#include "ui/DocumentTab.h"
#include "ui/EventHook.h"
#include "ui/Uparam.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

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
    m_builds->compileOrLink(code == 1 ? BuildController::Step::Compile : BuildController::Step::Link, path, CompilerDir);
}

void TfrmZelkatEd::tbRunClick(QObject *sender)
{
    if (isWaitingWhileBusy())
        return;
    const QString path = pathToBuild(sender);
    if (path.isEmpty())
        return;
    m_builds->run(path, CompilerDir);
}

void TfrmZelkatEd::Parmetros2Click(QObject *)
{
    if (!frmParams)
        return;
    frmParams->show();
    frmParams->raise();
    frmParams->activateWindow();
}

void TfrmZelkatEd::Siguienteerror1Click(QObject *)
{
    if (!m_builds->next())
        zelkated::platform::informationBeep();
}

void TfrmZelkatEd::Erroranterior1Click(QObject *)
{
    if (!m_builds->previous())
        zelkated::platform::informationBeep();
}

void TfrmZelkatEd::bindBuildCommands()
{
    m_builds = new BuildController(m_documents, memMensajes, this);
    // A double-click on a line with no position goes on to the pane.
    new EventHook(memMensajes->viewport(), [this](QEvent *event) {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QTextBlock block = memMensajes->cursorForPosition(mouse->position().toPoint()).block();
        return m_builds->jumpToMessage(block.blockNumber(), block.text());
    });
}
