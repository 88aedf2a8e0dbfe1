// Lines, character columns and Scintilla positions of the document editor, and its plain edits.
#include "editor/DocumentEditor.h"

#include "core/Text1252.h"

#include <algorithm>

// Translates between two ways of naming a spot in the text and edits through them. A TextPoint is
// a zero-based line and character column that may lie past the line's end; a Place is a Scintilla
// byte position plus the blanks of virtual space beyond it. Reads go through pointOf, while
// selections and edits given as points go through placeOf before they reach Scintilla. Edits do
// not move the caret to its final place themselves: insertAtCaret and realizeVirtualSpace read it
// first, replace text, then set it again.
int DocumentEditor::lineCount() const
{
    return int(SendScintilla(SCI_GETLINECOUNT));
}

long DocumentEditor::lineStart(int line) const
{
    return SendScintilla(SCI_POSITIONFROMLINE, line);
}

long DocumentEditor::lineEnd(int line) const
{
    return SendScintilla(SCI_GETLINEENDPOSITION, line);
}

// The conversion to 1252 leaves one byte for each character, so an index into the result is a
// character column, which it would not be in UTF-8.
std::string DocumentEditor::lineText(int line) const
{
    const long from = lineStart(line);
    const long to = lineEnd(line);
    std::string utf8(std::size_t(to - from) + 1, '\0'); // room for the terminating NUL
    SendScintilla(SCI_GETTEXTRANGE, from, to, utf8.data());
    utf8.resize(std::size_t(to - from));
    return zelkated::to1252FromUtf8(utf8);
}

// The result is a view that owns no bytes, so it must not be kept across an edit.
std::string_view DocumentEditor::lineUtf8(int line) const
{
    const long from = lineStart(line);
    const long to = lineEnd(line);
    return to > from ? utf8Text().substr(std::size_t(from), std::size_t(to - from)) : std::string_view();
}

int DocumentEditor::lineLength(int line) const
{
    return int(SendScintilla(SCI_COUNTCHARACTERS, lineStart(line), lineEnd(line)));
}

// Columns count characters, not bytes: after a two-byte "é" the column is 1. Virtual space is
// added on top, so a caret 3 blanks past a 5-character line is at column 8.
DocumentEditor::TextPoint DocumentEditor::pointOf(Place place) const
{
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, place.position));
    const long characters = SendScintilla(SCI_COUNTCHARACTERS, lineStart(line), place.position);
    return {line, int(characters + place.virtualSpace)};
}

std::optional<DocumentEditor::TextPoint> DocumentEditor::pointAt(const QPoint &at) const
{
    const long position = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, at.x(), long(at.y()));
    // Scintilla answers -1 when no text is close to the point.
    if (position < 0)
        return std::nullopt;
    return pointOf({position, 0});
}

// The inverse of pointOf, with the line clamped to the document and a negative column taken as 0.
// On a 5-character line, column 5 gives the line's end with no virtual space, and column 8 gives
// the same position with 3.
DocumentEditor::Place DocumentEditor::placeOf(TextPoint point) const
{
    const int line = std::clamp(point.line, 0, lineCount() - 1);
    const int column = std::max(point.column, 0);
    const long start = lineStart(line);
    const long end = lineEnd(line);
    if (column == 0)
        return {start, 0};
    // Within the line, the usual case, its characters need no counting. A
    // move past the document's end gives 0, which no move forward can give.
    const long position = SendScintilla(SCI_POSITIONRELATIVE, start, column);
    if (position > start && position <= end)
        return {position, 0};
    return {end, column - lineLength(line)};
}

DocumentEditor::TextPoint DocumentEditor::caretPoint() const
{
    // A rectangular selection is made of one selection per line, so its corner has to be asked for
    // separately; the main selection would give only one line's part.
    if (SendScintilla(SCI_SELECTIONISRECTANGLE))
        return pointOf({SendScintilla(SCI_GETRECTANGULARSELECTIONCARET),
                        SendScintilla(SCI_GETRECTANGULARSELECTIONCARETVIRTUALSPACE)});
    const long main = SendScintilla(SCI_GETMAINSELECTION);
    return pointOf({SendScintilla(SCI_GETSELECTIONNCARET, main),
                    SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, main)});
}

DocumentEditor::TextPoint DocumentEditor::anchorPoint() const
{
    if (SendScintilla(SCI_SELECTIONISRECTANGLE))
        return pointOf({SendScintilla(SCI_GETRECTANGULARSELECTIONANCHOR),
                        SendScintilla(SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE)});
    const long main = SendScintilla(SCI_GETMAINSELECTION);
    return pointOf({SendScintilla(SCI_GETSELECTIONNANCHOR, main),
                    SendScintilla(SCI_GETSELECTIONNANCHORVIRTUALSPACE, main)});
}

bool DocumentEditor::hasSelection() const
{
    return anchorPoint() != caretPoint();
}

void DocumentEditor::setSelectionPoints(TextPoint anchor, TextPoint caret)
{
    Place from = placeOf(anchor);
    Place to = placeOf(caret);
    if (m_selectionMode == SelectionMode::Column && anchor != caret) {
        SendScintilla(SCI_SETRECTANGULARSELECTIONANCHOR, from.position);
        SendScintilla(SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE, from.virtualSpace);
        SendScintilla(SCI_SETRECTANGULARSELECTIONCARET, to.position);
        SendScintilla(SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, to.virtualSpace);
    } else {
        if (m_selectionMode == SelectionMode::Line && anchor != caret) {
            const bool forward = anchor < caret;
            from = {forward ? lineStart(anchor.line) : lineEnd(anchor.line), 0};
            to = {forward ? lineEnd(caret.line) : lineStart(caret.line), 0};
        }
        // An empty selection first: it also ends any rectangular selection.
        SendScintilla(SCI_SETEMPTYSELECTION, to.position);
        SendScintilla(SCI_SETANCHOR, from.position);
        // Virtual space goes last, since setting a position resets it; selection 0 is the only one
        // left by then.
        SendScintilla(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, to.virtualSpace);
        SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, from.virtualSpace);
    }
    SendScintilla(SCI_SCROLLCARET);
    scheduleStatusReport();
}

void DocumentEditor::setCaretPoint(TextPoint caret)
{
    setSelectionPoints(caret, caret);
}

void DocumentEditor::replaceRange(long from, long to, std::string_view utf8)
{
    SendScintilla(SCI_SETTARGETRANGE, from, to);
    // Scintilla takes no null pointer, not even for no text.
    SendScintilla(SCI_REPLACETARGET, uintptr_t(utf8.size()), utf8.empty() ? "" : utf8.data());
}

// On a 3-character line, text put at column 5 goes in at the line's end behind two blanks. Those
// blanks are inserted even when the text is empty.
void DocumentEditor::replaceRange(TextPoint from, TextPoint to, std::string_view bytes)
{
    const Place start = placeOf(from);
    // Text put past the end of a line is preceded by the blanks that reach it.
    std::string utf8(std::size_t(start.virtualSpace), ' ');
    utf8 += zelkated::toUtf8From1252(bytes);
    replaceRange(start.position, placeOf(to).position, utf8);
}

void DocumentEditor::insertAtCaret(std::string_view bytes)
{
    const TextPoint caret = caretPoint();
    replaceRange(caret, caret, bytes);
    // One byte of 1252 is one column, so the size moves the caret past the text, provided it holds
    // no line break.
    setCaretPoint({caret.line, caret.column + int(bytes.size())});
}

void DocumentEditor::realizeVirtualSpace()
{
    const TextPoint caret = caretPoint();
    if (placeOf(caret).virtualSpace == 0)
        return;
    // Replacing nothing with nothing still inserts the blanks up to the caret. The return above
    // spares a caret within the text an empty edit.
    replaceRange(caret, caret, {});
    setCaretPoint(caret);
}

void DocumentEditor::clampCaretColumn()
{
    if (hasSelection())
        return;
    const TextPoint caret = caretPoint();
    // Only a caret in virtual space is pulled back, to the last allowed column or to the end of
    // the text if that lies further right. Real text beyond the limit stays reachable.
    if (caret.column >= MaxColumn && placeOf(caret).virtualSpace > 0)
        setCaretPoint({caret.line, std::max(MaxColumn - 1, lineLength(caret.line))});
}

// Line and column count from 1 here and are clamped to existing text: column 99 on a 5-character
// line puts the caret at its end, never in virtual space.
void DocumentEditor::placeCaret(int line, int column)
{
    const int index = std::clamp(line - 1, 0, lineCount() - 1);
    setCaretPoint({index, std::clamp(column - 1, 0, lineLength(index))});
}

bool DocumentEditor::placeCaretAt(const QPoint &at)
{
    const std::optional<TextPoint> point = pointAt(at);
    if (point)
        setCaretPoint(*point);
    return point.has_value();
}
