// The messages pane: the toolchain's output, one line per output line, with the message gone to highlighted.
#include "ui/MessagesPane.h"

#include "editor/QtBytes.h"
#include "ui/MessagesPaneAccessible.h"
#include "ui/PaneLineLayout.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using zelkated::PaneText;

namespace {

// Room between the pane's left edge and its text.
constexpr int LeftMargin = 2;

// What a double-click takes together: a run of letters, digits and
// underscores, a run of blanks, or a run of other signs.
int characterClass(QChar c)
{
    if (c.isLetterOrNumber() || c == u'_')
        return 0;
    return c.isSpace() ? 1 : 2;
}

// A width as the scroll bars count it, however wide the line.
int pixels(qreal width)
{
    return int(std::min(std::ceil(width), qreal(std::numeric_limits<int>::max() / 2)));
}

// A line break as the pane keeps it: LF alone.
QString withLineFeeds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

MessagesPane::MessagesPane(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_offsets([this](std::size_t line) { return std::int64_t(lineLength(int(line))); },
                [this] { return m_text.size(); })
{
    MessagesPaneAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    updateScrollBars();
}

// What a build adds or takes away is not the user's edit: it is not undone.

void MessagesPane::appendLines(const QString &lines)
{
    const QByteArray utf8 = lines.toUtf8();
    std::vector<std::string_view> split;
    for (std::string_view rest(utf8.constData(), std::size_t(utf8.size()));;) {
        const std::size_t end = rest.find('\n');
        split.push_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    const Place end = endOfText();
    beforeAppending();
    m_text.appendUtf8Lines(split);
    afterAppending(end);
}

void MessagesPane::appendCapture(std::shared_ptr<const std::string> piece, PaneText::PieceLines lines)
{
    const Place end = endOfText();
    beforeAppending();
    m_text.appendCapture(std::move(piece), std::move(lines));
    afterAppending(end);
}

void MessagesPane::afterAppending(Place oldEnd)
{
    textChanged(oldEnd.line);
    if (QAccessible::isActive())
        announceChange(offsetOf(oldEnd), {}, textBetween(oldEnd, endOfText(), MessagesPaneAccessible::MaxText));
}

// Lines added to an empty pane take the place of its one line, where an
// undo would still look for it.
void MessagesPane::beforeAppending()
{
    if (m_text.lineCount() == 0) {
        m_undo.clear();
        m_redo.clear();
    }
}

void MessagesPane::setText(const QString &text)
{
    clear();
    if (!text.isEmpty())
        appendLines(text);
}

void MessagesPane::clear()
{
    const QString removed = QAccessible::isActive()
        ? textBetween(Place(), endOfText(), MessagesPaneAccessible::MaxText) : QString();
    m_text.clear();
    m_caret = m_anchor = Place();
    m_highlighted = -1;
    m_undo.clear();
    m_redo.clear();
    m_widest = 0;
    m_laidOut.clear();
    horizontalScrollBar()->setValue(0);
    textChanged(0);
    if (!removed.isEmpty())
        announceChange(0, removed, {});
}

int MessagesPane::lastLine() const
{
    return int(m_text.size()) - 1;
}

MessagesPane::Place MessagesPane::endOfText() const
{
    return Place{lastLine(), lineLength(lastLine())};
}

int MessagesPane::lineCount() const
{
    return int(m_text.lineCount());
}

QString MessagesPane::lineString(int line) const
{
    const PaneText::Line stored = m_text.line(std::size_t(line));
    const std::string_view bytes = m_text.bytes(stored);
    if (m_text.encoding(stored) == PaneText::Encoding::Utf8)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return from1252(bytes);
}

int MessagesPane::lineLength(int line) const
{
    const PaneText::Line stored = m_text.line(std::size_t(line));
    const std::string_view bytes = m_text.bytes(stored);
    if (m_text.encoding(stored) == PaneText::Encoding::Cp1252)
        return int(bytes.size());
    // Each character's lead byte counts, twice for those past the BMP.
    int units = 0;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        units += (b & 0xC0) == 0x80 ? 0 : b >= 0xF0 ? 2 : 1;
    }
    return units;
}

const PaneLineLayout &MessagesPane::laidOut(int line) const
{
    const PaneText::Line stored = m_text.line(std::size_t(line));
    for (const LaidOutLine &kept : m_laidOut) {
        if (kept.line == line && kept.stored == stored)
            return *kept.layout;
    }
    if (m_laidOut.size() >= std::size_t(2 * linesOnScreen() + 8))
        m_laidOut.clear();
    m_laidOut.push_back(LaidOutLine{line, stored, std::make_unique<PaneLineLayout>(lineString(line), font())});
    return *m_laidOut.back().layout;
}

QString MessagesPane::lineText(int line) const
{
    return line >= 0 && line < lineCount() ? lineString(line) : QString();
}

QString MessagesPane::text() const
{
    QStringList lines;
    for (int line = 0; line < lineCount(); ++line)
        lines << lineString(line);
    return lines.join(u'\n');
}

bool MessagesPane::hasSelectedText() const
{
    return m_caret != m_anchor;
}

QString MessagesPane::selectedText() const
{
    return textBetween(selectionStart(), selectionEnd(), std::numeric_limits<qsizetype>::max());
}

QString MessagesPane::lineSlice(int line, int from, int to) const
{
    const PaneText::Line stored = m_text.line(std::size_t(line));
    const std::string_view bytes = m_text.bytes(stored);
    // A capture's byte is one character: a slice of a long line costs its own length.
    if (m_text.encoding(stored) == PaneText::Encoding::Cp1252)
        return from1252(bytes.substr(std::size_t(from), std::size_t(std::max(0, to - from))));
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).mid(from, to - from);
}

QString MessagesPane::textBetween(Place from, Place to, qsizetype cap) const
{
    QString text;
    for (int line = from.line; line <= to.line && text.size() < cap; ++line) {
        const int start = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : lineLength(line);
        const qsizetype room = cap - text.size();
        text += lineSlice(line, start, end - start > room ? int(start + room) : end);
        if (line < to.line)
            text += u'\n';
    }
    text.truncate(cap);
    return text;
}

int MessagesPane::offsetOf(Place place) const
{
    const std::int64_t offset = m_offsets.offsetOf({std::size_t(place.line), place.column});
    return int(std::min<std::int64_t>(offset, std::numeric_limits<int>::max()));
}

MessagesPane::Place MessagesPane::placeOf(int offset) const
{
    const zelkated::LineOffsets::Place place = m_offsets.placeOf(offset);
    return Place{int(place.line), int(place.column)};
}

void MessagesPane::highlightLine(int line)
{
    m_highlighted = line >= 0 && line < lineCount() ? line : -1;
    if (m_highlighted >= 0)
        moveCaret(Place{line, 0}, false);
    viewport()->update();
}

int MessagesPane::highlightedLine() const
{
    return m_highlighted;
}

int MessagesPane::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void MessagesPane::setFirstVisibleLine(int line)
{
    verticalScrollBar()->setValue(line);
}

int MessagesPane::linesOnScreen() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

int MessagesPane::lineAt(const QPoint &point) const
{
    if (point.y() < 0 || !viewport()->rect().contains(point))
        return -1;
    const int line = firstVisibleLine() + point.y() / lineHeight();
    return line < lineCount() ? line : -1;
}

QRect MessagesPane::lineRect(int line) const
{
    return rowRect(line, firstVisibleLine(), lineHeight(), viewport()->width());
}

QRect MessagesPane::rowRect(qint64 line, qint64 firstVisible, int lineHeight, int width)
{
    // Far enough to be out of any view, near enough that y + height fits.
    constexpr qint64 Bound = std::numeric_limits<int>::max() / 4;
    const qint64 y = std::clamp((line - firstVisible) * qint64(lineHeight), -Bound, Bound);
    return QRect(0, int(y), width, lineHeight);
}

int MessagesPane::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int MessagesPane::textLeft() const
{
    return LeftMargin - horizontalScrollBar()->value();
}

void MessagesPane::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPalette colours = palette();
    const QRect area = event->rect();
    painter.fillRect(area, colours.base());
    painter.setPen(colours.text().color());
    const Place from = selectionStart();
    const Place to = selectionEnd();
    // Only the rows the event asks for are laid out: the caret's blink
    // repaints one.
    const int first = firstVisibleLine() + std::max(0, area.top()) / lineHeight();
    const int last = std::min(lastLine(), firstVisibleLine() + area.bottom() / lineHeight());
    int widest = m_widest;
    for (int line = first; line <= last; ++line) {
        const QRect row = lineRect(line);
        const PaneLineLayout &layout = laidOut(line);
        const int length = int(layout.text().size());
        widest = std::max(widest, pixels(layout.width()));
        QList<QTextLayout::FormatRange> formats;
        if (line == m_highlighted) {
            painter.fillRect(row, colours.highlight());
            QTextLayout::FormatRange whole{0, length, {}};
            whole.format.setForeground(colours.highlightedText());
            formats << whole;
        }
        if (from != to && line >= from.line && line <= to.line) {
            const int start = line == from.line ? from.column : 0;
            const int end = line == to.line ? to.column : length;
            QTextLayout::FormatRange selected{start, end - start, {}};
            selected.format.setBackground(colours.highlight());
            selected.format.setForeground(colours.highlightedText());
            formats << selected;
            // A selected line break shows as a space's width after the text.
            if (line < to.line) {
                const int x = textLeft() + int(layout.width());
                painter.fillRect(QRect(x, row.y(), fontMetrics().horizontalAdvance(u' '), row.height()),
                                 colours.highlight());
            }
        }
        const QPointF origin(textLeft(), row.y());
        layout.draw(&painter, origin, formats, -textLeft(), viewport()->width() - textLeft());
        if (line == m_caret.line && m_caretShown && hasFocus())
            layout.drawCursor(&painter, origin, m_caret.column);
    }
    // A scroll bar that comes or goes resizes the viewport: not while it
    // paints.
    if (widest != m_widest) {
        m_widest = widest;
        QMetaObject::invokeMethod(this, &MessagesPane::updateScrollBars, Qt::QueuedConnection);
    }
}

void MessagesPane::updateScrollBars()
{
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, int(m_text.size()) - linesOnScreen()));
    vertical->setPageStep(linesOnScreen());
    vertical->setSingleStep(1);
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, m_widest + 2 * LeftMargin - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

void MessagesPane::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void MessagesPane::scrollContentsBy(int, int)
{
    viewport()->update();
}

void MessagesPane::textChanged(int firstChanged)
{
    m_offsets.changedFrom(std::size_t(std::max(0, firstChanged)));
    m_caret = clamped(m_caret);
    m_anchor = clamped(m_anchor);
    if (m_highlighted >= lineCount())
        m_highlighted = -1;
    updateScrollBars();
    viewport()->update();
}

MessagesPane::Place MessagesPane::clamped(Place place) const
{
    place.line = std::clamp(place.line, 0, lastLine());
    place.column = std::clamp(place.column, 0, lineLength(place.line));
    return place;
}

MessagesPane::Place MessagesPane::placeAt(const QPoint &point) const
{
    const int row = point.y() >= 0 ? point.y() / lineHeight() : -1;
    const int line = std::clamp(firstVisibleLine() + row, 0, lastLine());
    return Place{line, columnAtX(line, point.x() - textLeft())};
}

int MessagesPane::columnAtX(int line, qreal x) const
{
    return laidOut(line).columnAt(x);
}

qreal MessagesPane::xOf(Place place, int *width) const
{
    const PaneLineLayout &layout = laidOut(place.line);
    if (width)
        *width = pixels(layout.width());
    return layout.xOf(place.column);
}

void MessagesPane::ensureVisible(Place place)
{
    QScrollBar *vertical = verticalScrollBar();
    if (place.line < vertical->value())
        vertical->setValue(place.line);
    else if (place.line >= vertical->value() + linesOnScreen())
        vertical->setValue(place.line - linesOnScreen() + 1);
    int width = 0;
    const int x = int(xOf(place, &width));
    // The caret's line may be wider than any line seen so far.
    m_widest = std::max(m_widest, width);
    updateScrollBars();
    QScrollBar *horizontal = horizontalScrollBar();
    const int room = viewport()->width() - 2 * LeftMargin;
    if (x < horizontal->value())
        horizontal->setValue(x);
    else if (x > horizontal->value() + room)
        horizontal->setValue(x - room);
}

void MessagesPane::moveCaret(Place to, bool select)
{
    const bool wasSelected = hasSelectedText();
    m_columnX.reset();
    m_caret = clamped(to);
    if (!select)
        m_anchor = m_caret;
    ensureVisible(m_caret);
    restartBlink();
    viewport()->update();
    announceCaret(wasSelected);
}

// The place one character or word before (direction -1) or after (+1),
// going over line breaks.
MessagesPane::Place MessagesPane::neighbour(Place from, int direction, bool byWord) const
{
    if (direction < 0 && from.column == 0)
        return from.line > 0 ? Place{from.line - 1, lineLength(from.line - 1)} : from;
    const PaneLineLayout &layout = laidOut(from.line);
    if (direction > 0 && from.column >= layout.text().size())
        return from.line + 1 < int(m_text.size()) ? Place{from.line + 1, 0} : from;
    const auto mode = byWord ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    return Place{from.line, direction < 0 ? layout.previousPlace(from.column, mode) : layout.nextPlace(from.column, mode)};
}

bool MessagesPane::moveByKey(QKeyEvent *event)
{
    struct Motion {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    static const Motion motions[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    for (const Motion &motion : motions) {
        const bool select = event->matches(motion.select);
        if (!select && !event->matches(motion.move))
            continue;
        Place to = m_caret;
        switch (motion.move) {
        case QKeySequence::MoveToPreviousChar:
        case QKeySequence::MoveToNextChar: {
            const int direction = motion.move == QKeySequence::MoveToNextChar ? 1 : -1;
            // Without Shift, a selection collapses to its own end.
            if (!select && hasSelectedText())
                to = direction > 0 ? selectionEnd() : selectionStart();
            else
                to = neighbour(m_caret, direction, false);
            break;
        }
        case QKeySequence::MoveToPreviousWord:
            to = neighbour(m_caret, -1, true);
            break;
        case QKeySequence::MoveToNextWord:
            to = neighbour(m_caret, 1, true);
            break;
        case QKeySequence::MoveToPreviousLine:
        case QKeySequence::MoveToNextLine:
        case QKeySequence::MoveToPreviousPage:
        case QKeySequence::MoveToNextPage: {
            const bool page = motion.move == QKeySequence::MoveToPreviousPage
                || motion.move == QKeySequence::MoveToNextPage;
            const bool down = motion.move == QKeySequence::MoveToNextLine || motion.move == QKeySequence::MoveToNextPage;
            // Going up and down keeps to the place the caret started from,
            // across shorter lines on the way.
            const qreal x = m_columnX ? *m_columnX : xOf(m_caret);
            to.line = std::clamp(to.line + (down ? 1 : -1) * (page ? linesOnScreen() : 1), 0, lastLine());
            to.column = columnAtX(to.line, x);
            moveCaret(to, select);
            m_columnX = x;
            return true;
        }
        case QKeySequence::MoveToStartOfLine:
            to.column = 0;
            break;
        case QKeySequence::MoveToEndOfLine:
            to.column = lineLength(m_caret.line);
            break;
        case QKeySequence::MoveToStartOfDocument:
            to = Place();
            break;
        default:
            to = endOfText();
            break;
        }
        moveCaret(to, select);
        return true;
    }
    return false;
}

void MessagesPane::selectAll()
{
    m_anchor = Place();
    moveCaret(endOfText(), true);
}

void MessagesPane::cut()
{
    copy();
    replaceSelection(QString());
}

void MessagesPane::paste()
{
    replaceSelection(withLineFeeds(QGuiApplication::clipboard()->text()));
}

void MessagesPane::replaceRange(Place from, Place to, const QString &text)
{
    m_anchor = clamped(from);
    m_caret = clamped(to);
    replaceSelection(withLineFeeds(text));
}

bool MessagesPane::editByKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo)) {
        undoOrRedo(m_undo, m_redo);
    } else if (event->matches(QKeySequence::Redo)) {
        undoOrRedo(m_redo, m_undo);
    } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (!hasSelectedText())
            m_anchor = neighbour(m_caret, event->key() == Qt::Key_Delete ? 1 : -1, false);
        replaceSelection(QString());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\n"));
    } else {
        const QString typed = event->text();
        const QList<uint> characters = typed.toUcs4();
        const bool printable = !characters.isEmpty() && std::all_of(characters.begin(), characters.end(), [](uint c) {
            return QChar::isPrint(char32_t(c)) || c == '\t';
        });
        // Ctrl with Alt is AltGr where a keyboard types with it.
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        const bool command = (modifiers & Qt::MetaModifier)
            || ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier));
        if (!printable || command)
            return false;
        replaceSelection(typed);
    }
    return true;
}

void MessagesPane::contextMenuEvent(QContextMenuEvent *event)
{
    showEditMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : caretMenuPlace());
}

QPoint MessagesPane::caretMenuPlace() const
{
    const QRect row = lineRect(m_caret.line);
    return viewport()->mapToGlobal(QPoint(textLeft() + int(xOf(m_caret)), row.bottom()));
}

void MessagesPane::showEditMenu(const QPoint &at)
{
    QMenu menu(this);
    menu.setObjectName("PaneEditMenu");
    const bool selected = hasSelectedText();
    menu.addAction("Deshacer", this, [this] { undoOrRedo(m_undo, m_redo); })->setEnabled(!m_undo.empty());
    menu.addSeparator();
    menu.addAction("Cortar", this, &MessagesPane::cut)->setEnabled(selected);
    menu.addAction("Copiar", this, &MessagesPane::copy)->setEnabled(selected);
    menu.addAction("Pegar", this, &MessagesPane::paste)->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu.addAction("Borrar", this, [this] { replaceSelection(QString()); })->setEnabled(selected);
    menu.addSeparator();
    menu.addAction("Seleccionar todo", this, &MessagesPane::selectAll);
    menu.exec(at);
}

void MessagesPane::keyPressEvent(QKeyEvent *event)
{
    // The keyboard's ways to the edit menu, which not every platform turns
    // into a context menu request by itself.
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (event->key() == Qt::Key_Menu || shiftF10) {
        showEditMenu(caretMenuPlace());
        event->accept();
        return;
    }
    if (moveByKey(event) || editByKey(event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void MessagesPane::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty())
        replaceSelection(withLineFeeds(event->commitString()));
    event->accept();
}

QVariant MessagesPane::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        const int x = textLeft() + int(xOf(m_caret));
        const QRect row = lineRect(m_caret.line);
        return QRect(viewport()->mapToParent(QPoint(x, row.y())), QSize(1, row.height()));
    }
    return QAbstractScrollArea::inputMethodQuery(query);
}

void MessagesPane::replaceSelection(const QString &text)
{
    const Place from = selectionStart();
    const Place to = selectionEnd();
    if (from == to && text.isEmpty())
        return;
    const bool told = QAccessible::isActive();
    const int offset = told ? offsetOf(from) : 0;
    const QString removed = told ? textBetween(from, to, MessagesPaneAccessible::MaxText) : QString();
    const QString before = lineString(from.line).left(from.column);
    const QString after = lineString(to.line).mid(to.column);
    const QStringList parts = (before + text + after).split(u'\n');
    std::vector<PaneText::Line> lines;
    for (const QString &part : parts) {
        const QByteArray utf8 = part.toUtf8();
        lines.push_back(m_text.storeUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
    }
    Edit edit{std::size_t(from.line), lines.size(), {}, m_caret, m_anchor};
    edit.taken = m_text.replaceLines(std::size_t(from.line), std::size_t(to.line - from.line + 1), std::move(lines));
    m_undo.push_back(std::move(edit));
    m_redo.clear();
    const Place caret{from.line + int(parts.size()) - 1, int(parts.back().size() - after.size())};
    textChanged(from.line);
    if (told)
        announceChange(offset, removed, text.left(MessagesPaneAccessible::MaxText));
    moveCaret(caret, false);
}

void MessagesPane::undoOrRedo(std::vector<Edit> &from, std::vector<Edit> &to)
{
    if (from.empty())
        return;
    Edit edit = std::move(from.back());
    from.pop_back();
    const std::size_t restored = edit.taken.size();
    // Whole lines go and come back, from the start of the first.
    const bool told = QAccessible::isActive();
    const Place first{int(edit.first), 0};
    const auto endOfLines = [this, first](std::size_t count) {
        const int last = first.line + int(count) - 1;
        return last < first.line ? first : Place{last, lineLength(last)};
    };
    const QString removed = told ? textBetween(first, endOfLines(edit.count), MessagesPaneAccessible::MaxText) : QString();
    Edit reverse{edit.first, restored, m_text.replaceLines(edit.first, edit.count, std::move(edit.taken)), m_caret,
                 m_anchor};
    to.push_back(std::move(reverse));
    textChanged(first.line);
    if (told)
        announceChange(offsetOf(first), removed, textBetween(first, endOfLines(restored), MessagesPaneAccessible::MaxText));
    m_anchor = clamped(edit.anchor);
    moveCaret(edit.caret, true);
}

void MessagesPane::copy() const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}

void MessagesPane::selectWordAt(Place place)
{
    const QString line = lineString(place.line);
    if (line.isEmpty())
        return;
    const int at = std::min(place.column, int(line.size()) - 1);
    const int kind = characterClass(line[at]);
    int start = at;
    int end = at + 1;
    while (start > 0 && characterClass(line[start - 1]) == kind)
        --start;
    while (end < line.size() && characterClass(line[end]) == kind)
        ++end;
    m_anchor = Place{place.line, start};
    moveCaret(Place{place.line, end}, true);
}

void MessagesPane::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    moveCaret(placeAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void MessagesPane::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        moveCaret(placeAt(event->position().toPoint()), true);
}

// A double-click selects the word under the mouse, whatever the time since
// the click before it.
void MessagesPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        selectWordAt(placeAt(event->position().toPoint()));
}

void MessagesPane::restartBlink()
{
    m_caretShown = true;
    const int interval = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (hasFocus() && interval > 0)
        m_blink.start(interval, this);
    else
        m_blink.stop();
}

void MessagesPane::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void MessagesPane::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

void MessagesPane::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_blink.timerId())
        return QAbstractScrollArea::timerEvent(event);
    m_caretShown = !m_caretShown;
    viewport()->update(lineRect(m_caret.line));
}

void MessagesPane::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_widest = 0;
        m_laidOut.clear();
        updateScrollBars();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
}

void MessagesPane::announceChange(int offset, const QString &removed, const QString &inserted)
{
    if (removed.isEmpty() && inserted.isEmpty())
        return;
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(this, offset, inserted);
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, offset, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(this, offset, removed, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void MessagesPane::announceCaret(bool wasSelected)
{
    if (!QAccessible::isActive())
        return;
    if (wasSelected || hasSelectedText()) {
        QAccessibleTextSelectionEvent event(this, offsetOf(selectionStart()), offsetOf(selectionEnd()));
        QAccessible::updateAccessibility(&event);
    }
    QAccessibleTextCursorEvent event(this, offsetOf(m_caret));
    QAccessible::updateAccessibility(&event);
}
