// The files named on the command line, opened in tabs once the window is built.
#include "app/StartupFiles.h"

#include "editor/QtBytes.h"
#include "ui/DocumentSet.h"
#include "ui/Uzelkated.h"

#include <filesystem>

QStringList openStartupFiles(TfrmZelkatEd &window, const QByteArrayList &files, const QDir &startFolder)
{
    namespace fs = std::filesystem;
    QStringList unreadable;
    for (const QByteArray &file : files) {
        // Kept in the system's bytes: a name that is no valid text still
        // names its file.
        fs::path path(file.toStdString());
        if (path.is_relative())
            path = fs::path(nativePath(startFolder.absolutePath())) / path;
        path = path.lexically_normal().make_preferred();
        std::error_code ignored;
        DocumentSet *documents = window.documents();
        // A file still to be made: an empty tab under its name, saved there.
        if (!fs::exists(fs::symlink_status(path, ignored)) && fs::is_directory(path.parent_path(), ignored))
            documents->rename(documents->create(), path.string());
        else if (!documents->open(path.string()))
            unreadable.append(QFile::decodeName(file));
    }
    return unreadable;
}
