// The document editor's smart editing: Tab stops, auto-indented line breaks, trimming, block indent.
#include "editor/DocumentEditor.h"

#include "editor/EditingRules.h"

#include <algorithm>
#include <climits>
#include <vector>

// QsciScintilla has an indentation() of its own, so that one is named in full.
using namespace zelkated::editing;

// A selection over several lines is a block to indent: replacing it with
// spaces would lose the code.
bool DocumentEditor::selectsSeveralLines() const
{
    return hasSelection() && anchorPoint().line != caretPoint().line;
}

void DocumentEditor::tabKey()
{
    if (isReadOnly())
        return;
    if (selectsSeveralLines()) {
        shiftSelectedLines(true);
        return;
    }
    UndoGroup group(this);
    if (hasSelection())
        deleteSelectionTrimmed();
    const TextPoint caret = caretPoint();
    std::string above;
    for (int line = caret.line - 1; line >= 0; --line) {
        // A line of no more bytes than the column cannot hold more characters.
        if (lineEnd(line) - lineStart(line) <= caret.column)
            continue;
        std::string text = lineText(line);
        if (int(text.size()) > caret.column) {
            above = std::move(text);
            break;
        }
    }
    insertAtCaret(std::string(std::size_t(smartTabSpaces(above, caret.column, tabWidth())), ' '));
}

void DocumentEditor::shiftTabKey()
{
    if (selectsSeveralLines())
        shiftSelectedLines(false);
}

void DocumentEditor::breakLine(bool caretFollows)
{
    if (isReadOnly())
        return;
    UndoGroup group(this);
    if (hasSelection())
        deleteSelectionTrimmed();
    const TextPoint caret = caretPoint();
    const std::string line = lineText(caret.line);
    TextPoint next;
    if (line.empty()) {
        // The new line is indented like the nearest text above, without blanks
        // of its own: the caret stands past its end.
        int indent = 0;
        for (int above = caret.line - 1; above >= 0; --above) {
            const std::string text = lineText(above);
            if (!text.empty()) {
                indent = zelkated::editing::indentation(text);
                break;
            }
        }
        replaceRange(lineEnd(caret.line), lineEnd(caret.line), "\n");
        next = {caret.line + 1, indent};
    } else if (caret.column == 0) {
        replaceRange(lineStart(caret.line), lineStart(caret.line), "\n");
        next = {caret.line + 1, 0};
    } else {
        const int indent = zelkated::editing::indentation(line);
        const int split = std::min(caret.column, int(line.size()));
        const int kept = split - trailingBlanks(std::string_view(line).substr(0, std::size_t(split)));
        std::string newLine(std::size_t(indent) + 1, ' ');
        newLine.front() = '\n';
        replaceRange(TextPoint{caret.line, kept}, TextPoint{caret.line, split}, newLine);
        next = {caret.line + 1, indent};
    }
    setCaretPoint(caretFollows ? next : caret);
}

void DocumentEditor::shiftSelectedLines(bool indent)
{
    if (isReadOnly() || !hasSelection())
        return;
    const TextPoint anchor = anchorPoint();
    const TextPoint caret = caretPoint();
    const TextPoint first = std::min(anchor, caret);
    const TextPoint last = std::max(anchor, caret);
    const int lastLine = last.column == 0 && last.line > first.line ? last.line - 1 : last.line;
    std::vector<int> shifts;
    {
        UndoGroup group(this);
        for (int line = first.line; line <= lastLine; ++line) {
            const long start = lineStart(line);
            if (indent) {
                replaceRange(start, start, std::string(BlockIndent, ' '));
                shifts.push_back(BlockIndent);
            } else {
                const std::string text = lineText(line);
                int spaces = 0;
                while (spaces < BlockIndent && spaces < int(text.size()) && text[std::size_t(spaces)] == ' ')
                    ++spaces;
                replaceRange(start, start + spaces, {});
                shifts.push_back(-spaces);
            }
        }
    }
    // The selection keeps its text; an end in column 1 keeps the whole line.
    const auto shifted = [&](TextPoint point) {
        if (point.line > lastLine || point.column == 0)
            return point;
        return TextPoint{point.line, std::max(0, point.column + shifts[std::size_t(point.line - first.line)])};
    };
    setSelectionPoints(shifted(anchor), shifted(caret));
}

void DocumentEditor::editTrimmingLines(const std::function<void()> &edit)
{
    UndoGroup group(this);
    m_trackingLines = true;
    m_firstTouched = INT_MAX;
    m_lastTouched = -1;
    edit();
    m_trackingLines = false;
    if (m_lastTouched >= 0)
        trimLines(m_firstTouched, m_lastTouched);
}

// The caret keeps its column, past the end of its line if the blanks it
// stood after are gone.
void DocumentEditor::trimLines(int first, int last)
{
    const TextPoint caret = caretPoint();
    const TextPoint anchor = anchorPoint();
    bool trimmed = false;
    for (int line = first; line <= std::min(last, lineCount() - 1); ++line) {
        const long end = lineEnd(line);
        std::string utf8(std::size_t(end - lineStart(line)) + 1, '\0');
        SendScintilla(SCI_GETTEXTRANGE, lineStart(line), end, utf8.data());
        utf8.pop_back();
        const int blanks = trailingBlanks(utf8);
        if (blanks > 0) {
            replaceRange(end - blanks, end, {});
            trimmed = true;
        }
    }
    if (trimmed)
        setSelectionPoints(anchor, caret);
}

void DocumentEditor::deleteSelectionTrimmed()
{
    editTrimmingLines([this] { SendScintilla(SCI_CLEAR); });
}

void DocumentEditor::cut()
{
    if (hasSelection())
        editTrimmingLines([this] { QsciScintilla::cut(); });
}

void DocumentEditor::paste()
{
    // Scintilla would drop the selection of a read-only document it refuses to change.
    if (isReadOnly())
        return;
    editTrimmingLines([this] { QsciScintilla::paste(); });
}
