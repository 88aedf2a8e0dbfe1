// Reading a document file into an editor and writing it back, whole or not at all.
#include "editor/DocumentFile.h"

#include "core/FileReplace.h"
#include "core/RegularFile.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"

#include <QDir>
#include <QSaveFile>

bool loadDocumentFile(DocumentEditor *editor, const std::string &nativePath)
{
    // Only a regular file is read: a FIFO or a device could hold the window
    // up for ever.
    const auto bytes = zelkated::readRegularFile(nativePath);
    if (!bytes)
        return false;
    editor->setDocumentBytes(*bytes);
    return true;
}

bool loadDocumentFile(DocumentEditor *editor, const QString &path)
{
    return loadDocumentFile(editor, nativePath(path));
}

std::optional<QString> saveDocumentFile(const DocumentEditor *editor, const std::string &nativeName)
{
    const QString path = fromNativePath(nativeName);
    if (nativePath(path) == nativeName)
        return saveDocumentFile(editor, path);
    // Qt names files by text: a name that is no valid text is written by
    // its bytes, or the save would make a new file under the text's name.
    if (!zelkated::replaceFileContents(nativeName, editor->documentBytes()))
        return QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path));
    return std::nullopt;
}

std::optional<QString> saveDocumentFile(const DocumentEditor *editor, const QString &path)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path));
    const std::string bytes = editor->documentBytes();
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
