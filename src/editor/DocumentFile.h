// Reading a document file into an editor and writing it back, whole or not at all.
#pragma once

#include <QString>

#include <optional>
#include <string>

class DocumentEditor;

// False, with the editor untouched, when the file cannot be opened or read,
// or is not a regular file. The path is in the system's own bytes, or text.
bool loadDocumentFile(DocumentEditor *editor, const std::string &nativePath);
bool loadDocumentFile(DocumentEditor *editor, const QString &path);

// The document's bytes, in its own line-break convention, written to a
// temporary file beside path and renamed over it, so a failed save leaves the
// old file whole; where the folder allows no new file, path is rewritten in
// place. The error's text on failure: "Cannot create file <path>" when the
// file cannot be created. The path is in the system's own bytes, or text.
std::optional<QString> saveDocumentFile(const DocumentEditor *editor, const std::string &nativePath);
std::optional<QString> saveDocumentFile(const DocumentEditor *editor, const QString &path);
