// The main window's settings: loaded while it is built, saved while it is destroyed.
#include "ui/Uzelkated.h"

#include "core/LibraryPath.h"
#include "core/SettingsFile.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/StatusBar.h"

#include <QStringList>

using namespace zelkated;

namespace {

// What the start says of library folders the settings name but that cannot be used.
QString refusedLibraryMessage(const std::vector<std::string> &folders)
{
    QStringList names;
    for (const std::string &folder : folders)
        names << fromNativePath(folder);
    return QString("Carpeta de librerías no usada, su nombre contiene \"%1\": %2")
        .arg(QString(QLatin1Char(libraryFolderSeparator(platform::pathRules()))), names.join(", "));
}

} // namespace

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
    const PathRules rules = platform::pathRules();
    const LibrarySetting library = readLibrarySetting(settings.libraryDir, rules);
    SetLibraryPath(joinLibraryFolders(library.folders, rules));
    ProgramEdit->setFontPointSize(settings.fontSize);
    if (!library.refused.empty())
        m_statusBar->setPanelText(3, refusedLibraryMessage(library.refused));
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
