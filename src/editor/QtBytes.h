// Qt strings to the byte strings of the core and back: paths in the system's encoding, text in Windows-1252.
#pragma once

#include "core/Text1252.h"

#include <QFile>
#include <QString>

#include <string>
#include <string_view>

inline std::string nativePath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

inline QString fromNativePath(std::string_view bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// Characters outside 1252 become "?", as in a document saved to disk.
inline std::string to1252(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return zelkated::to1252FromUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

inline QString from1252(std::string_view bytes)
{
    return QString::fromStdString(zelkated::toUtf8From1252(bytes));
}
