// The main window's settings: loaded while it is built, saved while it is destroyed.
#include "ui/Uzelkated.h"

#include "core/LibraryPath.h"
#include "core/SettingsFile.h"
#include "editor/DocumentEditor.h"
#include "ui/StatusBar.h"

using namespace zelkated;

void TfrmZelkatEd::LoadSettings()
{
    // Read from where SaveSettings writes it, not the current directory: a
    // start from another folder must not replace the saved settings by defaults.
    const auto text = readSettingsFile(programFolders().settingsFileToRead());
    if (!text) {
        m_statusBar->setPanelText(3, "Abriendo sin configuración");
        return;
    }
    const Settings settings = parseSettings(*text);
    CompilerDir = settings.compilerDir;
    SetLibraryPath(settings.libraryDir);
    ProgramEdit->setFontPointSize(settings.fontSize);
}

void TfrmZelkatEd::SaveSettings()
{
    Settings settings;
    settings.compilerDir = CompilerDir;
    settings.libraryDir = GetLibraryPath();
    settings.fontSize = ProgramEdit->fontPointSize();
    // A file that cannot be written at exit is ignored.
    saveSettingsFile(programFolders(), formatSettings(settings));
}
