// The document editor's breakpoints and the debugged program's current line, kept as marks of their categories.
#include "editor/DocumentEditor.h"

#include "editor/MarkNumbers.h"
#include "editor/QuietChangeNotices.h"

#include <algorithm>

// Edits that join lines can bring two breakpoints onto one line; the line
// still counts once, and a toggle there removes both.
int DocumentEditor::breakpointMarkAt(int line) const
{
    for (const Mark &mark : m_marks) {
        if (mark.category == MarkCategory::Breakpoint && markLine(mark.handle) == line)
            return mark.handle;
    }
    return -1;
}

void DocumentEditor::toggleBreakpoint()
{
    toggleBreakpointAt(caretPoint().line);
}

void DocumentEditor::toggleBreakpointAt(int line)
{
    if (line < 0 || line >= lineCount())
        return;
    if (!(SendScintilla(SCI_MARKERGET, long(line)) & (1L << MarkNumbers::BreakpointMarker))) {
        addMark(MarkCategory::Breakpoint, zelkated::Severity::Note, line, -1, {});
        return;
    }
    const QuietChangeNotices quiet(this);
    std::vector<int> removed;
    for (int handle = breakpointMarkAt(line); handle >= 0; handle = breakpointMarkAt(line)) {
        SendScintilla(SCI_MARKERDELETEHANDLE, long(handle));
        removed.push_back(handle);
    }
    forgetMarks([&](const Mark &mark) { return std::ranges::find(removed, mark.handle) != removed.end(); });
    emit breakpointsChanged();
}

std::vector<int> DocumentEditor::breakpointLines() const
{
    std::vector<int> lines;
    const long mask = 1L << MarkNumbers::BreakpointMarker;
    for (long line = SendScintilla(SCI_MARKERNEXT, 0UL, mask); line >= 0;
         line = SendScintilla(SCI_MARKERNEXT, (unsigned long)(line + 1), mask))
        lines.push_back(int(line));
    return lines;
}

void DocumentEditor::setCurrentLine(int line)
{
    clearCurrentLine();
    addMark(MarkCategory::CurrentLine, zelkated::Severity::Note, line, -1, {});
}

int DocumentEditor::currentLine() const
{
    return int(SendScintilla(SCI_MARKERNEXT, 0UL, 1L << MarkNumbers::CurrentLineMarker));
}
