// The document editor's word rule: word moves, word deletion, double-click; and the identifier at the caret.
#include "editor/DocumentEditor.h"

#include "core/IdentifierAtCaret.h"
#include "editor/EditingRules.h"

#include <QMouseEvent>

#include <algorithm>

using namespace zelkated::editing;

// Past the end of a line the move goes on to the first word of the next line.
DocumentEditor::TextPoint DocumentEditor::wordRightOf(TextPoint from) const
{
    const std::string line = lineText(from.line);
    if (from.column < int(line.size()))
        return {from.line, wordRight(line, from.column)};
    if (from.line + 1 >= lineCount())
        return from;
    return {from.line + 1, firstWordColumn(lineText(from.line + 1))};
}

// From the start of a line the move goes back to the end of the line above.
DocumentEditor::TextPoint DocumentEditor::wordLeftOf(TextPoint from) const
{
    const std::string line = lineText(from.line);
    const int column = std::min(from.column, int(line.size()));
    if (column > 0)
        return {from.line, wordLeft(line, column)};
    if (from.line == 0)
        return {0, 0};
    return {from.line - 1, lineLength(from.line - 1)};
}

void DocumentEditor::deleteLastWord()
{
    deleteSelectionOr([this] {
        const TextPoint caret = caretPoint();
        const TextPoint target = wordLeftOf(caret);
        const TextPoint end = std::min(caret, TextPoint{caret.line, lineLength(caret.line)});
        if (target < end)
            replaceRange(target, end, {});
        setCaretPoint(target);
    });
}

// Joining the next line from past the end of this one first fills the gap
// with blanks, as Delete does.
void DocumentEditor::deleteWord()
{
    deleteSelectionOr([this] {
        const TextPoint caret = caretPoint();
        const TextPoint target = wordRightOf(caret);
        if (target == caret)
            return;
        UndoGroup group(this);
        realizeVirtualSpace();
        replaceRange(caret, target, {});
        setCaretPoint(caret);
    });
}

QByteArray DocumentEditor::identifierAtCaret() const
{
    const TextPoint caret = caretPoint();
    const std::string line = lineText(caret.line);
    const auto [first, last] = zelkated::identifierAround(line, caret.column);
    return QByteArray(line.data() + first, last - first);
}

void DocumentEditor::replaceBeforeCaret(int length, std::string_view word, const std::optional<Insertion> &also)
{
    if (isReadOnly())
        return;
    UndoGroup group(this);
    const TextPoint caret = caretPoint();
    const TextPoint from{caret.line, std::max(caret.column - length, 0)};
    replaceRange(from, caret, word);
    TextPoint after{caret.line, from.column + int(word.size())};
    if (also) {
        const TextPoint at{also->line, also->column};
        replaceRange(at, at, also->bytes);
        if (at.line == after.line && at.column <= from.column)
            after.column += int(also->bytes.size());
    }
    setCaretPoint(after);
}

void DocumentEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    QsciScintilla::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<TextPoint> point = pointAt(event->position().toPoint());
    if (!point)
        return;
    const auto [first, last] = wordAround(lineText(point->line), point->column);
    if (first < last)
        setSelectionPoints({point->line, first}, {point->line, last});
}
