// The main window's configuration and about commands.
#include "ui/Uzelkated.h"

#include "core/LibraryPath.h"
#include "core/SettingsFile.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DirectoryListBox.h"
#include "ui/Uacercade.h"
#include "ui/Uconfig.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>
#include <exception>

using namespace zelkated;

void TfrmZelkatEd::tbConfigClick(QObject *)
{
    // The list of library folders is shown whatever the pre-fill below meets.
    QStringList folders;
    for (const std::string &folder : libraryFolders(GetLibraryPath(), platform::pathRules())) {
        if (!folder.empty())
            folders << fromNativePath(folder);
    }
    frmConfig->setLibraryFolders(folders);
    try {
        frmConfig->dlbCompilador->setNativeDirectory(CompilerDir);
        frmConfig->dlbLibrerias->setDirectory(folders.value(0));
        frmConfig->edSize->setText(QString::number(ProgramEdit->fontPointSize()));
    } catch (const std::exception &) {
        // The first step that fails ends the pre-fill silently; the controls
        // after it keep what they showed when the dialog last closed.
    }
    // Only OK applies: backing out must not replace the settings by what
    // the controls happen to show (the start-up folder and 12, say).
    if (frmConfig->exec() != QDialog::Accepted)
        return;
    CompilerDir = frmConfig->dlbCompilador->nativeDirectory();
    // A list the user did not touch stays exactly as it was, unless it
    // names no folder there is: then the library is the folder shown, as
    // with a single library folder.
    const bool noLibrary = std::none_of(folders.begin(), folders.end(), [](const QString &folder) {
        return QFileInfo(folder).isDir();
    });
    if (frmConfig->libraryFoldersTouched()) {
        std::vector<std::string> chosen;
        for (const QString &folder : frmConfig->libraryFolders())
            chosen.push_back(nativePath(folder));
        SetLibraryPath(joinLibraryFolders(chosen, platform::pathRules()));
    } else if (noLibrary) {
        SetLibraryPath(frmConfig->dlbLibrerias->nativeDirectory());
    }
    // Kept as read, whatever whole number; the editors draw it clamped.
    ProgramEdit->setFontPointSize(parseFontSize(to1252(frmConfig->edSize->text())));
}

void TfrmZelkatEd::AcercadeClick(QObject *)
{
    frmAcercaDe->exec();
}
