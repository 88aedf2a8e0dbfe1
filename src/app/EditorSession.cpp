// The editor's run: its windows built in order, the files named, the copies a crash left, the message loop.
#include "app/EditorSession.h"

#include "app/CommandLine.h"
#include "app/StartupFiles.h"
#include "core/RecoveryFolder.h"
#include "ui/RecoveryKeeper.h"
#include "ui/StatusBar.h"
#include "ui/Uacercade.h"
#include "ui/Uconfig.h"
#include "ui/Uparam.h"
#include "ui/Uzelkated.h"

#include <QApplication>

#include <memory>

void runEditorSession(const QByteArrayList &files, const QDir &startFolder, const QString &program)
{
    auto mainWindow = std::make_unique<TfrmZelkatEd>();
    frmZelkatEd = mainWindow.get();
    frmAcercaDe = new TfrmAcercaDe(mainWindow.get());
    frmConfig = new TfrmConfig(mainWindow.get());
    frmParams = new TfrmParams(mainWindow.get());
    // Declared after the window, so it ends first: its last writes finish
    // while the documents still exist.
    RecoveryKeeper recovery(mainWindow->documents(), zelkated::RecoveryFolder(zelkated::recoveryFolderPath()));
    StatusBar *status = mainWindow->statusPanels();
    QObject::connect(&recovery, &RecoveryKeeper::problem, status,
                     [status](const QString &message) { status->setPanelText(3, message); });
    mainWindow->show();
    for (const QString &file : openStartupFiles(*mainWindow, files, startFolder))
        printText(stderr, commandLineUnreadableFile(program, file));
    // After the files named, so that recovered documents follow them.
    recovery.offerLeftovers(mainWindow.get());
    QApplication::exec();
    recovery.endSession();
}
