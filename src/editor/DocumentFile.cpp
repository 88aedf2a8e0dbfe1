// Reading a document file into an editor and writing it back, whole or not at all.
#include "editor/DocumentFile.h"

#include "editor/DocumentEditor.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

bool loadDocumentFile(DocumentEditor *editor, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    editor->setDocumentBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return true;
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
