// The document editor's keys: exactly the binding table, typing, and the focus rule of Tab.
#include "editor/DocumentEditor.h"

#include "core/Text1252.h"
#include "editor/Modula2Lexer.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// Turns key events into editor commands or typed text. event claims a bound key before the
// window's shortcuts see it; keyPressEvent then offers the key to the listeners of keyDown, next
// to runBinding and last to typeText. Both the claim and the run ask isBound, so they agree on
// which keys are bound. Caret keys compute a target with motionTarget and set it as caret or
// selection, and text typed or pasted passes through keep1252 on its way in.
constexpr int Shift = Qt::ShiftModifier;
constexpr int Ctrl = Qt::ControlModifier;
constexpr int Alt = Qt::AltModifier;

// Only what a Windows-1252 file can hold goes in; other characters become "?".
QByteArray keep1252(const QByteArray &utf8)
{
    const std::string_view text(utf8.constData(), std::size_t(utf8.size()));
    // The way back to UTF-8 is needed because the editor's buffer holds UTF-8: "é" comes in as two
    // bytes, is one byte in 1252 and leaves as the same two.
    return QByteArray::fromStdString(zelkated::toUtf8From1252(zelkated::to1252FromUtf8(text)));
}

} // namespace

const std::unordered_map<int, DocumentEditor::Command> &DocumentEditor::bindings()
{
    using M = Motion;
    // Built at the first call and shared by all editors, which is why a command takes its editor
    // as an argument and captures nothing. The map key is the Qt key code with its modifier bits,
    // in the form bindingKey returns; the match is exact, so Shift with a listed key needs an
    // entry of its own.
    static const std::unordered_map<int, Command> table = {
        {Qt::Key_Up, [](DocumentEditor &e) { e.moveCaret(M::Up, false); }},
        {Shift | Qt::Key_Up, [](DocumentEditor &e) { e.moveCaret(M::Up, true); }},
        {Ctrl | Qt::Key_Up, [](DocumentEditor &e) { e.SendScintilla(SCI_LINESCROLLUP); }},
        {Qt::Key_Down, [](DocumentEditor &e) { e.moveCaret(M::Down, false); }},
        {Shift | Qt::Key_Down, [](DocumentEditor &e) { e.moveCaret(M::Down, true); }},
        {Ctrl | Qt::Key_Down, [](DocumentEditor &e) { e.SendScintilla(SCI_LINESCROLLDOWN); }},
        {Qt::Key_Left, [](DocumentEditor &e) { e.moveCaret(M::Left, false); }},
        {Shift | Qt::Key_Left, [](DocumentEditor &e) { e.moveCaret(M::Left, true); }},
        {Ctrl | Qt::Key_Left, [](DocumentEditor &e) { e.moveCaret(M::WordLeft, false); }},
        {Ctrl | Shift | Qt::Key_Left, [](DocumentEditor &e) { e.moveCaret(M::WordLeft, true); }},
        {Qt::Key_Right, [](DocumentEditor &e) { e.moveCaret(M::Right, false); }},
        {Shift | Qt::Key_Right, [](DocumentEditor &e) { e.moveCaret(M::Right, true); }},
        {Ctrl | Qt::Key_Right, [](DocumentEditor &e) { e.moveCaret(M::WordRight, false); }},
        {Ctrl | Shift | Qt::Key_Right, [](DocumentEditor &e) { e.moveCaret(M::WordRight, true); }},
        {Qt::Key_PageDown, [](DocumentEditor &e) { e.moveCaret(M::PageDown, false); }},
        {Shift | Qt::Key_PageDown, [](DocumentEditor &e) { e.moveCaret(M::PageDown, true); }},
        {Ctrl | Qt::Key_PageDown, [](DocumentEditor &e) { e.moveCaret(M::PageBottom, false); }},
        {Ctrl | Shift | Qt::Key_PageDown, [](DocumentEditor &e) { e.moveCaret(M::PageBottom, true); }},
        {Qt::Key_PageUp, [](DocumentEditor &e) { e.moveCaret(M::PageUp, false); }},
        {Shift | Qt::Key_PageUp, [](DocumentEditor &e) { e.moveCaret(M::PageUp, true); }},
        {Ctrl | Qt::Key_PageUp, [](DocumentEditor &e) { e.moveCaret(M::PageTop, false); }},
        {Ctrl | Shift | Qt::Key_PageUp, [](DocumentEditor &e) { e.moveCaret(M::PageTop, true); }},
        {Qt::Key_Home, [](DocumentEditor &e) { e.moveCaret(M::LineStart, false); }},
        {Shift | Qt::Key_Home, [](DocumentEditor &e) { e.moveCaret(M::LineStart, true); }},
        {Ctrl | Qt::Key_Home, [](DocumentEditor &e) { e.moveCaret(M::EditorTop, false); }},
        {Ctrl | Shift | Qt::Key_Home, [](DocumentEditor &e) { e.moveCaret(M::EditorTop, true); }},
        {Qt::Key_End, [](DocumentEditor &e) { e.moveCaret(M::LineEnd, false); }},
        {Shift | Qt::Key_End, [](DocumentEditor &e) { e.moveCaret(M::LineEnd, true); }},
        {Ctrl | Qt::Key_End, [](DocumentEditor &e) { e.moveCaret(M::EditorBottom, false); }},
        {Ctrl | Shift | Qt::Key_End, [](DocumentEditor &e) { e.moveCaret(M::EditorBottom, true); }},

        {Qt::Key_Insert, [](DocumentEditor &e) { e.setOverwriteMode(!e.isOverwriteMode()); }},
        {Ctrl | Qt::Key_Insert, [](DocumentEditor &e) { e.copy(); }},
        {Ctrl | Qt::Key_C, [](DocumentEditor &e) { e.copy(); }},
        {Shift | Qt::Key_Insert, [](DocumentEditor &e) { e.paste(); }},
        {Ctrl | Qt::Key_V, [](DocumentEditor &e) { e.paste(); }},
        {Shift | Qt::Key_Delete, [](DocumentEditor &e) { e.cut(); }},
        {Ctrl | Qt::Key_X, [](DocumentEditor &e) { e.cut(); }},
        {Qt::Key_Delete, [](DocumentEditor &e) { e.deleteChar(); }},
        {Qt::Key_Backspace, [](DocumentEditor &e) { e.deleteLastChar(); }},
        {Shift | Qt::Key_Backspace, [](DocumentEditor &e) { e.deleteLastChar(); }},
        {Ctrl | Qt::Key_Backspace, [](DocumentEditor &e) { e.deleteLastWord(); }},
        {Ctrl | Qt::Key_T, [](DocumentEditor &e) { e.deleteWord(); }},
        {Ctrl | Qt::Key_Y, [](DocumentEditor &e) { e.deleteLine(); }},
        {Ctrl | Shift | Qt::Key_Y, [](DocumentEditor &e) { e.deleteToLineEnd(); }},
        {Alt | Qt::Key_Backspace, [](DocumentEditor &e) { e.undo(); }},
        {Ctrl | Qt::Key_Z, [](DocumentEditor &e) { e.undo(); }},
        {Alt | Shift | Qt::Key_Backspace, [](DocumentEditor &e) { e.redo(); }},
        {Ctrl | Shift | Qt::Key_Z, [](DocumentEditor &e) { e.redo(); }},
        {Qt::Key_Return, [](DocumentEditor &e) { e.breakLine(true); }},
        {Ctrl | Qt::Key_M, [](DocumentEditor &e) { e.breakLine(true); }},
        {Ctrl | Qt::Key_N, [](DocumentEditor &e) { e.breakLine(false); }},
        {Ctrl | Qt::Key_A, [](DocumentEditor &e) { e.selectEverything(); }},
        {Ctrl | Shift | Qt::Key_I, [](DocumentEditor &e) { e.shiftSelectedLines(true); }},
        {Ctrl | Shift | Qt::Key_U, [](DocumentEditor &e) { e.shiftSelectedLines(false); }},
        {Qt::Key_Tab, [](DocumentEditor &e) { e.tabKey(); }},
        {Shift | Qt::Key_Tab, [](DocumentEditor &e) { e.shiftTabKey(); }},
        {Ctrl | Shift | Qt::Key_B, [](DocumentEditor &e) { e.matchBracket(); }},
        {Ctrl | Shift | Qt::Key_N, [](DocumentEditor &e) { e.setSelectionMode(SelectionMode::Normal); }},
        {Ctrl | Shift | Qt::Key_C, [](DocumentEditor &e) { e.setSelectionMode(SelectionMode::Column); }},
        {Ctrl | Shift | Qt::Key_L, [](DocumentEditor &e) { e.setSelectionMode(SelectionMode::Line); }},
    };
    return table;
}

int DocumentEditor::bindingKey(const QKeyEvent *event)
{
    int key = event->key();
    // Without the keypad bit, an arrow or Enter on the keypad finds the same entry as its twin on
    // the main keyboard. The Meta bit stays in, so a key pressed with it matches nothing in the
    // table.
    int modifiers = int(event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier));
    // Qt reports Shift+Tab as a key of its own, Key_Backtab; here it becomes the table's Shift |
    // Key_Tab.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        modifiers |= Shift;
    }
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    return key | modifiers;
}

// Ctrl with a digit of the main keyboard (the bookmark keys), with or without
// Shift; -1 for any other key. With Shift the key arrives as the symbol above
// the digit, which differs between layouts, so the key's place tells the digit.
int DocumentEditor::bookmarkDigit(const QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::ShiftModifier;
    // Alt rules the key out, and so does the keypad bit, which is not masked here as it is in
    // bindingKey: Ctrl with a keypad digit is no bookmark key.
    if (modifiers != Qt::ControlModifier)
        return -1;
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
#ifdef Q_OS_WIN
    // Windows gives the digit keys the virtual key codes of the characters "0" to "9", whether
    // Shift is down or not.
    const quint32 virtualKey = event->nativeVirtualKey();
    if (virtualKey >= '0' && virtualKey <= '9')
        return int(virtualKey - '0');
#else
    // X11 and Wayland key codes of the digit row, "1" to "9" and then "0".
    const quint32 scanCode = event->nativeScanCode();
    // Code 10 gives 1, code 18 gives 9, and code 19 gives 10 % 10, which is 0.
    if (scanCode >= 10 && scanCode <= 19)
        return int(scanCode - 9) % 10;
#endif
    return -1;
}

bool DocumentEditor::isBound(const QKeyEvent *event) const
{
    const int key = bindingKey(event);
    // An editor that does not want tabs gives up Tab and Shift+Tab even though the table lists
    // them, so they stay free to move the focus. Masking only Shift keeps combinations with Ctrl
    // or Alt out of this test.
    if (!m_wantTabs && (key & ~Shift) == Qt::Key_Tab)
        return false;
    return bookmarkDigit(event) >= 0 || bindings().contains(key);
}

bool DocumentEditor::runBinding(const QKeyEvent *event)
{
    if (!isBound(event))
        return false;
    const int digit = bookmarkDigit(event);
    // Bookmark keys are not in the table, so they must be dealt with before the lookup below. That
    // lookup cannot fail: isBound has already found the same key there.
    if (digit >= 0) {
        if (event->modifiers() & Qt::ShiftModifier)
            toggleBookmark(digit);
        else
            gotoBookmark(digit);
        return true;
    }
    bindings().at(bindingKey(event))(*this);
    return true;
}

bool DocumentEditor::event(QEvent *event)
{
    // A bound key wins over the window's shortcuts; every other key with Ctrl
    // or Alt (F7, Ctrl+S...) is left to them.
    if (event->type() == QEvent::ShortcutOverride && isBound(static_cast<QKeyEvent *>(event))) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of firing a shortcut; the command itself runs later, from keyPressEvent.
        event->accept();
        return true;
    }
    return QsciScintilla::event(event);
}

void DocumentEditor::keyPressEvent(QKeyEvent *event)
{
    // A key event starts out accepted. Clearing that first means that an accepted event after the
    // signal was taken by a listener, and the editor then leaves the key alone. This works only
    // for listeners called directly, within the emit.
    event->ignore();
    emit keyDown(event);
    if (event->isAccepted())
        return;
    // Bound keys stay accepted from here on; typeText takes the acceptance back for keys it does
    // not type.
    event->accept();
    if (runBinding(event))
        return;
    typeText(event);
}

bool DocumentEditor::focusNextPrevChild(bool next)
{
    // Qt asks this before it delivers Tab as a key press; the answer false lets the key go on to
    // keyPressEvent and the table.
    if (m_wantTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Text typed with Ctrl or Alt alone is a command key the table lacks, and
// types nothing (Ctrl and Alt together are AltGr on Windows, and do type).
void DocumentEditor::typeText(QKeyEvent *event)
{
    const QString text = event->text();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Control characters, such as the text of Escape, fail isPrint. Ignoring the event hands the
    // key on to the parent widget instead of swallowing it.
    if (text.isEmpty() || !text.front().isPrint() || ctrl != alt || isReadOnly()) {
        event->ignore();
        return;
    }
    // The base class takes the text to insert from the event, so it gets a copy of the event that
    // carries the filtered text. The lambda below refers to this local copy and must not outlive
    // the call.
    QKeyEvent typed(event->type(), event->key(), event->modifiers(), QString::fromUtf8(keep1252(text.toUtf8())),
                    event->isAutoRepeat(), ushort(event->count()));
    const auto type = [this, &typed] { QsciScintilla::keyPressEvent(&typed); };
    if (hasSelection())
        editTrimmingLines(type);
    else
        type();
    clampCaretColumn();
}

void DocumentEditor::moveCaret(Motion motion, bool extend)
{
    const TextPoint from = caretPoint();
    const TextPoint anchor = extend ? anchorPoint() : TextPoint{};
    const TextPoint to = motionTarget(motion, from);
    if (motion == Motion::PageUp || motion == Motion::PageDown)
        SendScintilla(SCI_LINESCROLL, 0UL, long(to.line - from.line));
    // Without extend both ends are the target, which leaves an empty selection and so drops any
    // earlier one.
    setSelectionPoints(extend ? anchor : to, to);
}

DocumentEditor::TextPoint DocumentEditor::motionTarget(Motion motion, TextPoint from) const
{
    const int lastLine = lineCount() - 1;
    // A window too low for one whole line would give 0, and the page keys would then not move at
    // all.
    const int page = std::max(1, int(SendScintilla(SCI_LINESONSCREEN)));
    // Scintilla counts the first visible line in display lines, which differ from document lines
    // where lines are wrapped or hidden.
    const int topLine = int(SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE)));
    switch (motion) {
    // Vertical moves keep the column even when the new line is shorter, since the caret may stand
    // past a line's end. Only the line is held within the text.
    case Motion::Up:
        return {std::max(0, from.line - 1), from.column};
    case Motion::Down:
        return {std::min(lastLine, from.line + 1), from.column};
    // Left stops at column 0 and does not go on to the line above.
    case Motion::Left:
        return {from.line, std::max(0, from.column - 1)};
    // The bound is the greater of MaxColumn - 1 and the line's own length, so the end of an
    // overlong line can still be reached.
    case Motion::Right:
        // Past the end of the line the caret stops at the last column.
        return {from.line, from.column < std::max(MaxColumn - 1, lineLength(from.line)) ? from.column + 1
                                                                                        : from.column};
    case Motion::WordLeft:
        return wordLeftOf(from);
    case Motion::WordRight:
        return wordRightOf(from);
    case Motion::PageUp:
        return {std::max(0, from.line - page), from.column};
    case Motion::PageDown:
        return {std::min(lastLine, from.line + page), from.column};
    case Motion::PageTop:
        return {topLine, from.column};
    case Motion::PageBottom:
        return {std::min(lastLine, topLine + page - 1), from.column};
    case Motion::LineStart:
        return {from.line, 0};
    case Motion::LineEnd:
        return {from.line, lineLength(from.line)};
    case Motion::EditorTop:
        return {0, 0};
    case Motion::EditorBottom:
        return {lastLine, lineLength(lastLine)};
    }
    return from;
}

// The whole text as a stream selection, the caret at its end.
void DocumentEditor::selectEverything()
{
    SendScintilla(SCI_SETEMPTYSELECTION, 0L);
    // An end of -1 stands for the end of the document in Scintilla.
    SendScintilla(SCI_SETSEL, 0UL, -1L);
}

// From a bracket at the caret, or else just before it, to the bracket that
// matches it: ( ) [ ] { } < >.
void DocumentEditor::matchBracket()
{
    // Brackets in comments and strings are told apart by their styles, which
    // a view far down a long document leaves unwritten above it.
    if (auto *modula2 = qobject_cast<Modula2Lexer *>(lexer()))
        modula2->styleTo(SendScintilla(SCI_GETLENGTH));
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    long match = SendScintilla(SCI_BRACEMATCH, caret, 0L);
    // Scintilla answers -1 both for no bracket and for one without a partner, so either case tries
    // the byte before the caret. In "(a)" with the caret at 3, position 2 holds ")" and the match
    // is 0. If that byte belongs to a longer UTF-8 character it is never ASCII, so it cannot pass
    // for a bracket.
    if (match < 0 && caret > 0)
        match = SendScintilla(SCI_BRACEMATCH, caret - 1, 0L);
    if (match >= 0)
        setCaretPoint(pointOf({match, 0}));
}

// The common frame of the delete keys: nothing happens in a read-only text, a selection is deleted
// in place of the single character, and only without one does the given deletion run.
void DocumentEditor::deleteSelectionOr(const std::function<void()> &deletion)
{
    if (isReadOnly())
        return;
    if (hasSelection())
        deleteSelectionTrimmed();
    else
        deletion();
}

void DocumentEditor::deleteChar()
{
    // With no selection SCI_CLEAR removes the character after the caret; at a line's end that is
    // the line break, which joins the next line on.
    deleteSelectionOr([this] { SendScintilla(SCI_CLEAR); });
}

void DocumentEditor::deleteLastChar()
{
    deleteSelectionOr([this] { SendScintilla(SCI_DELETEBACK); });
}

void DocumentEditor::deleteLine()
{
    if (isReadOnly())
        return;
    const TextPoint caret = caretPoint();
    // A line with another below goes together with its own break. The last line has none, so the
    // break before it goes instead, and a sole line is just emptied. A selection plays no part;
    // the caret's line counts.
    if (caret.line + 1 < lineCount())
        replaceRange(lineStart(caret.line), lineStart(caret.line + 1), {});
    else if (caret.line > 0)
        replaceRange(lineEnd(caret.line - 1), lineEnd(caret.line), {});
    else
        replaceRange(lineStart(0), lineEnd(0), {});
    setCaretPoint({std::min(caret.line, lineCount() - 1), 0});
}

void DocumentEditor::deleteToLineEnd()
{
    if (isReadOnly())
        return;
    const TextPoint caret = caretPoint();
    const int length = lineLength(caret.line);
    // A caret at or past the end, say column 8 of a line of 5, has nothing to its right, and the
    // range would run backwards. The line break is kept in either case.
    if (caret.column < length)
        replaceRange(caret, {caret.line, length}, {});
    setCaretPoint(caret);
}

QByteArray DocumentEditor::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    // Text brought in from the clipboard gets the same filter as typed text, while the base class
    // decides whether it is rectangular.
    return keep1252(QsciScintilla::fromMimeData(source, rectangular));
}
