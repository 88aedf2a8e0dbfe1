// The main window's configuration and about commands.
#include "ui/Uzelkated.h"

#include "core/LibraryPath.h"
#include "core/SettingsFile.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DirectoryListBox.h"
#include "ui/Uacercade.h"
#include "ui/Uconfig.h"

#include <QLineEdit>

#include <exception>

using namespace zelkated;

namespace {

} // namespace

void TfrmZelkatEd::tbConfigClick(QObject *)
{
    try {
        frmConfig->dlbCompilador->setNativeDirectory(CompilerDir);
        frmConfig->dlbLibrerias->setNativeDirectory(GetLibraryPath());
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
    SetLibraryPath(frmConfig->dlbLibrerias->nativeDirectory());
    // Kept as read, whatever whole number; the editors draw it clamped.
    ProgramEdit->setFontPointSize(parseFontSize(to1252(frmConfig->edSize->text())));
}

void TfrmZelkatEd::AcercadeClick(QObject *)
{
    frmAcercaDe->exec();
}
