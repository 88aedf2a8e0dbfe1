// The main window's debugger commands: start or go on, the steps, run to the caret, breakpoints, and the end of a session.
#include "ui/Uzelkated.h"

#include "core/ProgramSources.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/BusyWait.h"
#include "ui/DebugController.h"
#include "ui/DebugPanel.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"
#include "ui/StatusBar.h"
#include "ui/Uparam.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

// An active session is only continued, with no new offer to build. A fresh start has to get past
// the gdb check, the path, the build offer and the program lookup in that order, and any of them
// can end it before the controller is told to start.
void TfrmZelkatEd::startDebugging(QObject *sender)
{
    if (isWaitingWhileBusy())
        return;
    if (m_debug->isActive()) {
        m_debug->continueRunning();
        return;
    }
    if (!m_debug->checkGdb())
        return;
    const QString path = pathToBuild(sender);
    if (path.isEmpty() || !offerBuildBeforeRunning(path, ProgramUse::Debug))
        return;
    // The lookup can come back empty even after the build offer returned true; the start then ends
    // here.
    const auto program = zelkated::builtProgram(nativePath(path), zelkated::platform::pathRules());
    if (!program)
        return;
    m_debug->start({fromNativePath(*program), path, frmParams ? frmParams->edParams->text() : QString()});
}

void TfrmZelkatEd::stepOver(QObject *)
{
    m_debug->stepOver();
}

void TfrmZelkatEd::stepInto(QObject *)
{
    m_debug->stepInto();
}

void TfrmZelkatEd::stepOut(QObject *)
{
    m_debug->stepOut();
}

void TfrmZelkatEd::runToCursor(QObject *)
{
    m_debug->runToCursor();
}

void TfrmZelkatEd::toggleBreakpoint(QObject *)
{
    if (DocumentTab *document = activeDocument())
        document->editor()->toggleBreakpoint();
    else
        zelkated::platform::informationBeep();
}

// True lets the window go on closing. Nothing is stopped here: closeEvent calls stop() only after
// the modified documents are settled, so a cancelled save leaves the session running.
bool TfrmZelkatEd::askStopDebugging()
{
    if (!m_debug->isActive())
        return true;
    QMessageBox box(QMessageBox::Warning, "Atención...", "Hay una depuración en curso. ¿Detenerla y salir?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("StopDebuggingAndExit");
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

// Needs m_documents and m_history, so bindDocumentCommands has to run first.
void TfrmZelkatEd::bindDebugCommands()
{
    m_debugPanel = new DebugPanel(this);
    // A dock: hidden, it takes no room from the window's own controls.
    addDockWidget(Qt::RightDockWidgetArea, m_debugPanel);
    m_debug = new DebugController(m_documents, m_history, memMensajes, m_debugPanel, this);
    QAction *stop = findChild<QAction *>("miDetener");
    // setShortcuts replaces the whole list, so the action's present shortcut is put back in front
    // of Shift+F5.
    stop->setShortcuts({stop->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5)});
    connect(m_debug, &DebugController::activeChanged, this, [this, stop](bool active) {
        stop->setEnabled(active);
        // Panel 3 says a session is on while it is.
        if (active) {
            // Taken before the panel is overwritten and put back when the session ends, so a text
            // written there meanwhile is lost. A second true in a row would save "Depurando..."
            // itself.
            m_debugStatus = m_statusBar->panelText(3);
            m_statusBar->setPanelText(3, "Depurando...");
        } else {
            m_statusBar->setPanelText(3, m_debugStatus);
        }
    });
}
