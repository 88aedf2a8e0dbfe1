// The files named on the command line, opened in tabs once the window is built.
#include "app/StartupFiles.h"

#include "ui/Uzelkated.h"

#include <QFileInfo>

QStringList openStartupFiles(TfrmZelkatEd &window, const QByteArrayList &files, const QDir &startFolder)
{
    QStringList unreadable;
    for (const QByteArray &file : files) {
        const QFileInfo info(startFolder, QFile::decodeName(file));
        const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
        if (!info.exists() && !info.isSymLink() && info.absoluteDir().exists()) {
            window.newDocumentFile(path);
            continue;
        }
        // No sender: as for Open, the new tab gets no template.
        if (!window.openDocumentFile(path, nullptr))
            unreadable.append(QFile::decodeName(file));
    }
    return unreadable;
}
