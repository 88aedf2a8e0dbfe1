// The files named on the command line, opened in tabs once the window is built.
#include "app/StartupFiles.h"

#include "ui/DocumentSet.h"
#include "ui/Uzelkated.h"

#include <QFileInfo>

QStringList openStartupFiles(TfrmZelkatEd &window, const QStringList &files, const QDir &startFolder)
{
    QStringList unreadable;
    for (const QString &file : files) {
        const QString path = QDir::toNativeSeparators(QFileInfo(startFolder, file).absoluteFilePath());
        if (!window.documents()->open(path))
            unreadable.append(file);
    }
    return unreadable;
}
