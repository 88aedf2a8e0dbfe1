// The files named on the command line, opened in tabs once the window is built.
#include "app/StartupFiles.h"

#include "ui/Uzelkated.h"

#include <QFileInfo>

QStringList openStartupFiles(TfrmZelkatEd &window, const QStringList &files, const QDir &startFolder)
{
    QStringList unreadable;
    for (const QString &file : files) {
        const QString path = QDir::toNativeSeparators(QFileInfo(startFolder, file).absoluteFilePath());
        // No sender: as for Open, the new tab gets no template.
        if (!window.openDocumentFile(path, nullptr))
            unreadable.append(file);
    }
    return unreadable;
}
