// Files too large for the editor refused, and large ones opened only when the user agrees, before a byte is read.
#pragma once

#include <QString>

#include <string>

class QWidget;

namespace LargeFileGate {

// Scintilla addresses a document with 32-bit positions and keeps a style
// byte beside each byte of its UTF-8, into which a byte of Windows-1252 may
// grow to three: a file above RefuseAbove cannot be held, whatever the
// memory. One above AskAbove can, at a cost in time and memory worth a
// question.
inline constexpr long long AskAbove = 100LL << 20;
inline constexpr long long RefuseAbove = 512LL << 20;

// True when the file at systemPath (the system's own bytes) may be read: it
// is no larger than AskAbove, it is not there to measure (its reading then
// fails as it would), or it is no larger than RefuseAbove and the user says
// Yes. A file above RefuseAbove is refused with a box naming it and its size.
bool mayOpen(QWidget *parent, const std::string &systemPath);

// The same for a file of the given size shown as shownName; note, when
// given, follows the refusal on a line of its own.
bool mayOpen(QWidget *parent, const QString &shownName, long long size, const QString &note = {});

} // namespace LargeFileGate
