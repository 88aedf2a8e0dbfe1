// The toolchain's messages that name a source position: FILE:LINE:COL: severity: text.
#pragma once

#include "core/Diagnostics.h"
#include "core/PathRules.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelkated {

// The diagnostic one message line names at its very start, in the line's own
// bytes. FILE is everything before a ":" that is followed by the digits of
// LINE and then a ":" or the line's end; COL, when present, is the run of
// digits after that ":". The first such ":" decides, unless a later one
// starts "LINE:COL: " and a severity word ("error:", "fatal error:",
// "warning:", "note:"), so a folder name holding ":12:" does not end FILE.
// FILE must not be empty and LINE must be at least 1; a LINE too large for
// an int names no position, a COL too large no column. A position without a
// severity word is a note. messageLine is left 0; file and text are views
// into messageLine.
std::optional<Diagnostic> parseDiagnostic(std::string_view messageLine);

// Every diagnostic of a whole capture, in its order. The capture is split
// into lines as the messages pane splits it (CR LF, CR, LF; a NUL ends it).
// A line that starts with a blank or a tab continues the diagnostic before
// it, if any, and names none itself.
Diagnostics parseDiagnostics(std::string_view capture);

// The same, for a capture given piece by piece as it is read: each piece
// ends just after a line feed, but for the last, so no line is cut in two.
// The pieces may be added on one thread and the diagnostics taken on
// another, once the adding is over.
class DiagnosticReader
{
public:
    void add(std::string_view piece);
    // The diagnostics read so far; the reader starts again empty.
    Diagnostics take();

private:
    Diagnostics m_diagnostics;
    int m_lines = 0;
    // Whether the line before continues, or is, the last diagnostic.
    bool m_continuing = false;
};

// The file a message names: itself when absolute under the rules, else
// relative to buildDir, which ends with a separator.
std::string messageFilePath(std::string_view file, std::string_view buildDir, PathRules rules);

// The character index, from 0, of a column the toolchain counts as it is
// displayed: from 1, a tab moving to the next multiple of tabStop. A column
// past the line's end gives the line's end. The line is in UTF-8, the
// editor's bytes, each character one byte of the 1252 file the toolchain read.
int characterIndexOfColumn(std::string_view lineUtf8, int column, int tabStop);

} // namespace zelkated
