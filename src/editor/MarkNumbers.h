// Every marker and indicator number of the document editor, handed out in this one place.
#pragma once

#include <Qsci/qsciscintillabase.h>

namespace MarkNumbers {

// Markers: symbols in the gutter that follow their lines. The bookmarks
// keep the numbers of their digits. Scintilla draws higher numbers over
// lower ones: a breakpoint's dot over a bookmark, the current line's arrow
// over both.
enum Marker : int {
    FirstBookmark = 0,
    LastBookmark = FirstBookmark + 9,
    BuildErrorMarker,
    BuildWarningMarker,
    BuildNoteMarker,
    RuntimeErrorMarker,
    RuntimeWarningMarker,
    RuntimeNoteMarker,
    CheckErrorMarker,
    CheckWarningMarker,
    CheckNoteMarker,
    BreakpointMarker,
    CurrentLineMarker,
    // The current line's background: drawn in the text, in no margin.
    CurrentLineBackground,
    MarkerEnd,
};

// Indicators: styles drawn over runs of text that follow the text. Those
// below INDIC_CONTAINER belong to lexers.
enum Indicator : int {
    BuildErrorIndicator = QsciScintillaBase::INDIC_CONTAINER,
    BuildWarningIndicator,
    BuildNoteIndicator,
    RuntimeErrorIndicator,
    RuntimeWarningIndicator,
    RuntimeNoteIndicator,
    CheckErrorIndicator,
    CheckWarningIndicator,
    CheckNoteIndicator,
    IndicatorEnd,
};

// Scintilla keeps the markers from 25 up for folding, and the indicators
// from INDIC_IME up for input methods.
static_assert(int(MarkerEnd) <= int(QsciScintillaBase::SC_MARKNUM_FOLDEREND));
static_assert(int(IndicatorEnd) <= int(QsciScintillaBase::INDIC_IME));

// The bits of the markers, or of the indicators, from first to last, both included.
constexpr long maskOf(int first, int last)
{
    return ((1L << (last + 1)) - 1) & ~((1L << first) - 1);
}

} // namespace MarkNumbers
