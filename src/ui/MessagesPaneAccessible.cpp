// The messages pane as assistive technology sees it: a text box it can read, move through and edit.
#include "ui/MessagesPaneAccessible.h"

#include "ui/MessagesPane.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

// Answers assistive technology in character offsets, which it turns into the pane's
// line-and-column places and back. Reading goes through itemAt(), which finds the bounds of a
// character, word or line, and text(int, int), which fetches a range. Edits all end in
// replaceText(), while changes of caret or selection end in the pane's moveCaret(). No text, caret
// or selection is kept here, so each answer is worked out from the pane as it stands at the call.
// Qt makes these objects through the factory that install() registers.
void MessagesPaneAccessible::install()
{
    // The comma expression gives the static a value to hold; its initializer runs once, even when
    // threads get here together.
    static const bool installed = (QAccessible::installFactory(create), true);
    Q_UNUSED(installed);
}

MessagesPaneAccessible::MessagesPaneAccessible(MessagesPane *pane)
    : QAccessibleWidget(pane, QAccessible::EditableText)
{
}

QAccessibleInterface *MessagesPaneAccessible::create(const QString &className, QObject *object)
{
    // Qt tries an object's class name and then those of its base classes, so a class derived from
    // the pane is answered here too. Null leaves the object to other factories.
    if (className == QLatin1String("MessagesPane") && object && object->isWidgetType())
        return new MessagesPaneAccessible(static_cast<MessagesPane *>(object));
    return nullptr;
}

MessagesPane *MessagesPaneAccessible::pane() const
{
    // The constructor takes nothing but a MessagesPane, so the cast needs no check.
    return static_cast<MessagesPane *>(widget());
}

void *MessagesPaneAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each base class has its own address inside this object, and the caller casts the void
    // pointer straight back to the interface it asked for. The cast to that very base must
    // therefore come before the conversion to void *.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MessagesPaneAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString MessagesPaneAccessible::text(QAccessible::Text which) const
{
    if (which == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(which);
}

void MessagesPaneAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Both offsets are already 0 here, so a caller gets an empty range for a wrong index or no
    // selection.
    if (selectionIndex != 0 || !pane()->hasSelectedText())
        return;
    *startOffset = pane()->offsetOf(pane()->selectionStart());
    *endOffset = pane()->offsetOf(pane()->selectionEnd());
}

int MessagesPaneAccessible::selectionCount() const
{
    return pane()->hasSelectedText() ? 1 : 0;
}

// The pane has one selection: adding one replaces it.
void MessagesPaneAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MessagesPaneAccessible::removeSelection(int selectionIndex)
{
    // Moving the caret to its own place without extending drops the selection and leaves the caret
    // where it was.
    if (selectionIndex == 0)
        pane()->moveCaret(pane()->m_caret, false);
}

void MessagesPaneAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The anchor goes first, because moveCaret() with true stretches the selection from it. The
    // caret ends at endOffset, even when that lies before startOffset.
    pane()->m_anchor = pane()->placeOf(startOffset);
    pane()->moveCaret(pane()->placeOf(endOffset), true);
}

int MessagesPaneAccessible::cursorPosition() const
{
    return pane()->offsetOf(pane()->m_caret);
}

void MessagesPaneAccessible::setCursorPosition(int position)
{
    pane()->moveCaret(pane()->placeOf(position), false);
}

QString MessagesPaneAccessible::text(int startOffset, int endOffset) const
{
    if (endOffset <= startOffset)
        return {};
    // A range of 3,000,000 characters is cut to 1,048,576 (1 << 20), one of 10 asks for 10.
    return pane()->textBetween(pane()->placeOf(startOffset), pane()->placeOf(endOffset),
                               std::min<qsizetype>(MaxText, qsizetype(endOffset) - startOffset));
}

std::pair<int, int> MessagesPaneAccessible::itemAt(int offset, QAccessible::TextBoundaryType boundaryType) const
{
    const MessagesPane *p = pane();
    const int count = characterCount();
    offset = std::clamp(offset, 0, count);
    if (boundaryType == QAccessible::NoBoundary)
        return {0, count};
    // No character stands at the end, so the item is empty. textBeforeOffset() still finds the
    // last item from here, by stepping back to count - 1.
    if (offset == count)
        return {count, count};
    const MessagesPane::Place place = p->placeOf(offset);
    const int length = p->lineLength(place.line);
    // Offset 12 at column 4 puts the line's start at 8; if the line has 6 characters and another
    // follows, its item is {8, 15}, break included.
    const int lineStart = offset - place.column;
    // The break after a line is the last character of the line's item, and
    // an item of its own among characters and words.
    const int withBreak = place.line < p->lastLine() ? 1 : 0;
    switch (boundaryType) {
    // Sentences and paragraphs are answered as whole lines.
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
        return {lineStart, lineStart + length + withBreak};
    default:
        break;
    }
    // The offset is on the line's break. The text's end has returned above, so a line follows and
    // offset + 1 is still within the text.
    if (place.column == length)
        return {offset, offset + 1};
    // At column 10000 of a line of 50000, the slice runs from 5904 to 14096. A word that reaches
    // past the slice is cut at its edge.
    const int from = std::max(0, place.column - WordReach);
    const int to = std::min(length, place.column + WordReach);
    const QString around = p->lineSlice(place.line, from, to);
    const auto type = boundaryType == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
                                                                : QTextBoundaryFinder::Word;
    QTextBoundaryFinder finder(type, around);
    finder.setPosition(place.column - from);
    // A position on a boundary is itself the start. Stepping back moves the finder, so the
    // position is set again before the search for the end. In "foo bar", column 5 gives 4 and 7,
    // the word "bar".
    const qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(place.column - from);
    const qsizetype end = finder.toNextBoundary();
    // The finder counts from the slice's start, hence the added lineStart + from. It gives -1 when
    // it finds no boundary, and the slice's own edge is used instead.
    return {lineStart + from + int(std::max<qsizetype>(start, 0)),
            lineStart + from + int(end < 0 ? around.size() : end)};
}

QString MessagesPaneAccessible::itemText(std::pair<int, int> item, int *startOffset, int *endOffset) const
{
    *startOffset = item.first;
    *endOffset = item.second;
    // The offsets tell the whole item, even where the text returned is cut to MaxText.
    return text(item.first, item.second);
}

QString MessagesPaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                             int *endOffset) const
{
    return itemText(itemAt(offset, boundaryType), startOffset, endOffset);
}

QString MessagesPaneAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int *startOffset, int *endOffset) const
{
    const int start = itemAt(offset, boundaryType).first;
    if (boundaryType == QAccessible::NoBoundary || start == 0)
        return itemText({0, 0}, startOffset, endOffset);
    // The character before an item's start belongs to the item before it. With the lines "ab" and
    // "cd", offset 4 is in {3, 5}, and itemAt(2) gives {0, 3}.
    return itemText(itemAt(start - 1, boundaryType), startOffset, endOffset);
}

QString MessagesPaneAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int *startOffset, int *endOffset) const
{
    const int end = itemAt(offset, boundaryType).second;
    const int count = characterCount();
    if (boundaryType == QAccessible::NoBoundary || end >= count)
        return itemText({count, count}, startOffset, endOffset);
    // An item's end is exclusive, so it is the first offset of the next item.
    return itemText(itemAt(end, boundaryType), startOffset, endOffset);
}

int MessagesPaneAccessible::characterCount() const
{
    return pane()->offsetOf(pane()->endOfText());
}

QRect MessagesPaneAccessible::characterRect(int offset) const
{
    const MessagesPane *p = pane();
    const MessagesPane::Place place = p->placeOf(offset);
    const qreal x = p->xOf(place);
    // A break, or the text's end, is as wide as a space.
    const qreal next = place.column < p->lineLength(place.line)
        ? p->xOf(MessagesPane::Place{place.line, place.column + 1})
        : x + p->fontMetrics().horizontalAdvance(u' ');
    const QRect row = p->lineRect(place.line);
    const QPoint topLeft(p->textLeft() + int(x), row.y());
    // At least one pixel wide, so that a character with no advance of its own, such as a combining
    // mark, still has a rectangle.
    return QRect(p->viewport()->mapToGlobal(topLeft), QSize(std::max(1, int(next - x)), row.height()));
}

int MessagesPaneAccessible::offsetAtPoint(const QPoint &point) const
{
    const MessagesPane *p = pane();
    const QPoint local = p->viewport()->mapFromGlobal(point);
    if (!p->viewport()->rect().contains(local))
        return -1;
    return p->offsetOf(p->placeAt(local));
}

void MessagesPaneAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start is shown last, so that it is what stays in view when the range is too large to
    // fit.
    pane()->ensureVisible(pane()->placeOf(endIndex));
    pane()->ensureVisible(pane()->placeOf(startIndex));
}

// The pane's text has one look throughout.
QString MessagesPaneAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void MessagesPaneAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void MessagesPaneAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void MessagesPaneAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Both places are worked out before the text changes, so both offsets refer to the text as it
    // was. An empty range makes this an insertion, an empty text a deletion.
    pane()->replaceRange(pane()->placeOf(startOffset), pane()->placeOf(endOffset), text);
}
