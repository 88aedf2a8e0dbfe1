// The document editor's keys, pressed through QTest on a shown editor.
#include "ShownEditor.h"

#include "editor/Modula2Lexer.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>

#include <vector>

namespace {

// Presses keys on a shown DocumentEditor and compares the text, caret and selection they leave. A
// table covers most bindings: the parameterized test loads a case's text, places the caret, plays
// the strokes in order and checks the outcome. The separate tests below cover what a table row
// can't hold, such as focus, bookmarks, window shortcuts, signals, the mouse and read-only mode.
// Caret lines and columns count from 1 here, while the lines the editor gives for bookmarks count
// from 0.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

// One key press. The modifiers default to none, so {Qt::Key_X} in a table row is a plain X.
struct Stroke {
    int key;
    Qt::KeyboardModifiers modifiers = None;
};

// Text in UTF-8 (every character of it a Windows-1252 one), loaded as a file
// is (a final line break opens no line); lines and columns from 1; selected
// is checked when given.
struct KeyCase {
    const char *name;
    const char *text;
    int line;
    int column;
    std::vector<Stroke> keys;
    const char *expected;
    int expectedLine;
    int expectedColumn;
    // Null leaves the selection unchecked, so a row without it says nothing about what is selected
    // afterwards.
    const char *selected = nullptr;
};

// Lets a row say "three times Shift+Right" in one term. The count must not be negative, since the
// cast to std::size_t would turn it into a huge one.
std::vector<Stroke> repeat(Stroke stroke, int times)
{
    return std::vector<Stroke>(std::size_t(times), stroke);
}

// Joins two runs of strokes, a before b, so that a row can select with repeat() and then act on
// the selection. The left side is taken by value and extended, so neither argument of the caller
// changes.
std::vector<Stroke> operator+(std::vector<Stroke> a, const std::vector<Stroke> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These named strokes must stay above keyCases. Objects in one source file are initialized in the
// order they are declared, and the table copies these while it is being built.
const Stroke Tab{Qt::Key_Tab};
const Stroke Enter{Qt::Key_Return};
const Stroke SelectRight{Qt::Key_Right, Shift};
const Stroke SelectDown{Qt::Key_Down, Shift};
const Stroke WordRight{Qt::Key_Right, Ctrl};

// Rows read: name, text, start line and column, strokes, then the text, line and column expected,
// and sometimes the selection. In the first row the caret stands in column 1 under "IF x THEN";
// the next word above, "x", starts in column 4, so Tab adds three blanks and the caret ends at 2,
// 4. Where no line above reaches the caret, the stops are columns 5, 9 and so on: from column 6
// after "abc", Tab goes to 9 and the gap is filled, giving five blanks.
const KeyCase keyCases[] = {
    // Tab: up to the next word of the nearest line above that reaches the caret, else the next stop.
    {"TabBelowIfGoesToTheCondition", "IF x THEN\n\n", 2, 1, {Tab}, "IF x THEN\n   ", 2, 4},
    {"TabBelowEmptyLinesGoesToTheNextStop", "\n\n\n", 3, 1, {Tab}, "\n\n    ", 3, 5},
    {"TabInColumn3BelowShortLines", "ab\n\nxy", 3, 3, {Tab}, "ab\n\nxy  ", 3, 5},
    {"TabSkipsTheWordAndItsBlanks", "BEGIN  WriteLn\n\n", 2, 1, {Tab}, "BEGIN  WriteLn\n       ", 2, 8},
    {"TabPastTheEndFillsTheGap", "abc", 1, 6, {Tab}, "abc     ", 1, 9},
    {"TabReplacesTheSelection", "IF x THEN\nabcdef", 2, 1, repeat(SelectRight, 3) + std::vector{Tab},
     "IF x THEN\n   def", 2, 4},
    {"ShiftTabDoesNothing", "  abc", 1, 3, {{Qt::Key_Tab, Shift}, {Qt::Key_Backtab, Shift}}, "  abc", 1, 3},
    {"ShiftTabWithinOneLineDoesNothing", "    abc", 1, 5, {SelectRight, {Qt::Key_Backtab, Shift}}, "    abc", 1, 6},

    // Tab and Shift+Tab on a selection of several lines: the block moves by the indent step.
    {"TabIndentsThreeSelectedLines", "FOR i := 1 TO 3 DO\nx;\ny\nEND", 2, 1, {SelectDown, SelectDown, SelectRight, Tab},
     "FOR i := 1 TO 3 DO\n    x;\n    y\n    END", 4, 6, "    x;\n    y\n    E"},
    {"TabOnABlockIsOneUndoStep", "a\nb\nc", 1, 1, {SelectDown, SelectDown, Tab, {Qt::Key_Z, Ctrl}}, "a\nb\nc", 1, 1},
    {"ShiftTabOnABlockIsOneUndoStep", "    a\n    b", 1, 1, {SelectDown, SelectRight, {Qt::Key_Backtab, Shift}, {Qt::Key_Z, Ctrl}},
     "    a\n    b", 1, 5},
    {"ShiftTabUnindentsThreeSelectedLines", "      a\n  b\n    c\nd", 1, 1,
     {SelectDown, SelectDown, SelectRight, {Qt::Key_Backtab, Shift}}, "  a\nb\nc\nd", 3, 1, "  a\nb\n"},

    // Enter and Ctrl+M: the new line indented like the current one.
    {"EnterSplitsAndIndents", "  abc def", 1, 7, {Enter}, "  abc\n  def", 2, 3},
    {"EnterAtTheEndTrimsAndIndents", "  abc  ", 1, 8, {Enter}, "  abc\n  ", 2, 3},
    {"EnterPastTheEnd", "  abc", 1, 10, {Enter}, "  abc\n  ", 2, 3},
    {"EnterOnEmptyLineIndentsLikeTheTextAbove", "    x\n\n\n", 3, 1, {Enter}, "    x\n\n\n", 4, 5},
    {"EnterInColumn1OpensALineAbove", "abc", 1, 1, {Enter}, "\nabc", 2, 1},
    {"EnterCountsATabAsOneBlank", "\tabc", 1, 5, {Enter}, "\tabc\n ", 2, 2},
    {"EnterReplacesTheSelection", "foo bar baz", 1, 5, repeat(SelectRight, 3) + std::vector{Enter},
     "foo\n baz", 2, 1},
    {"CtrlMIsEnter", "  abc def", 1, 7, {{Qt::Key_M, Ctrl}}, "  abc\n  def", 2, 3},
    {"CtrlNLeavesTheCaret", "  abc def", 1, 7, {{Qt::Key_N, Ctrl}}, "  abc\n  def", 1, 7},

    // Deleting a selection leaves no trailing blanks; the caret keeps its column.
    {"DeleteSelectionTrims", "foo bar", 1, 5, {{Qt::Key_End, Shift}, {Qt::Key_Delete}}, "foo", 1, 5},
    {"BackspaceSelectionTrims", "foo  bar", 1, 6, {{Qt::Key_End, Shift}, {Qt::Key_Backspace}}, "foo", 1, 6},

    // Block indent and unindent.
    {"BlockIndentLeavesALastLineSelectedFromColumn1", "a\nb\nc", 1, 1,
     {SelectDown, SelectDown, {Qt::Key_I, CtrlShift}}, "    a\n    b\nc", 3, 1, "    a\n    b\n"},
    {"BlockIndentKeepsTheSelectedText", "ab\ncd", 1, 2, {SelectDown, {Qt::Key_I, CtrlShift}},
     "    ab\n    cd", 2, 6, "b\n    c"},
    {"BlockUnindentRemovesUpTo4Spaces", "      a\n  b\nc", 1, 1,
     {{Qt::Key_A, Ctrl}, {Qt::Key_U, CtrlShift}}, "  a\nb\nc", 3, 2},
    {"BlockIndentWithoutSelectionDoesNothing", "ab", 1, 1, {{Qt::Key_I, CtrlShift}}, "ab", 1, 1},

    // Words are runs of anything but blanks: punctuation and "¿" included.
    {"WordRightOverPunctuation", "x := a.b¿c  (y);", 1, 1, repeat(WordRight, 3), "x := a.b¿c  (y);", 1, 13},
    {"WordRightToTheEnd", "x := a.b¿c  (y);", 1, 13, {WordRight}, "x := a.b¿c  (y);", 1, 17},
    {"WordRightPastTheEndGoesToTheNextWord", "ab\n  cd", 1, 3, {WordRight}, "ab\n  cd", 2, 3},
    {"WordLeftOverPunctuation", "x := a.b¿c  (y);", 1, 13, {{Qt::Key_Left, Ctrl}}, "x := a.b¿c  (y);", 1, 6},
    {"WordLeftAtLineStartGoesUp", "abc\nx", 2, 1, {{Qt::Key_Left, Ctrl}}, "abc\nx", 1, 4},
    {"SelectWordRight", "a.b¿c d", 1, 1, {{Qt::Key_Right, CtrlShift}}, "a.b¿c d", 1, 7, "a.b¿c "},
    {"CtrlBackspaceDeletesTheWordBefore", "foo a.b¿c", 1, 10, {{Qt::Key_Backspace, Ctrl}}, "foo ", 1, 5},
    {"CtrlTDeletesUpToTheNextWord", "a.b¿c  d", 1, 1, {{Qt::Key_T, Ctrl}}, "d", 1, 1},
    {"CtrlTPastTheEndJoinsAtTheCaret", "ab\n  cd", 1, 5, {{Qt::Key_T, Ctrl}}, "ab  cd", 1, 5},

    // Lines.
    {"CtrlYDeletesTheLine", "a\nb\nc", 2, 2, {{Qt::Key_Y, Ctrl}}, "a\nc", 2, 1},
    {"CtrlYOnTheLastLine", "a\nb", 2, 1, {{Qt::Key_Y, Ctrl}}, "a", 1, 1},
    {"CtrlShiftYDeletesToTheEnd", "abcdef", 1, 3, {{Qt::Key_Y, CtrlShift}}, "ab", 1, 3},

    // Caret movement and modes.
    {"InsertSwitchesToOverwrite", "abc", 1, 1, {{Qt::Key_Insert}, {Qt::Key_X}}, "xbc", 1, 2},
    {"LeftStopsAtColumn1", "a\nb", 2, 1, {{Qt::Key_Left}}, "a\nb", 2, 1},
    {"RightRunsPastTheEnd", "ab", 1, 1, {{Qt::Key_End}, {Qt::Key_Right}, {Qt::Key_Right}}, "ab", 1, 5},
    {"RightStopsAtTheLastColumn", "ab", 1, 1023, repeat({Qt::Key_Right}, 3), "ab", 1, 1024},
    {"DownKeepsTheColumnPastTheEnd", "abcdef\nx\nabcdef", 1, 5, {{Qt::Key_Down}}, "abcdef\nx\nabcdef", 2, 5},
    {"CtrlEndGoesToTheEndOfTheText", "ab\ncde", 1, 2, {{Qt::Key_End, Ctrl}}, "ab\ncde", 2, 4},
    {"MatchBracket", "(a (b) c)", 1, 1, {{Qt::Key_B, CtrlShift}}, "(a (b) c)", 1, 9},
    {"ColumnSelectionDeletesARectangle", "abcd\nefgh", 1, 2,
     {{Qt::Key_C, CtrlShift}, SelectDown, SelectRight, {Qt::Key_Delete}}, "acd\negh", 2, 2},
    {"LineSelectionTakesWholeLines", "ab\ncd\nef", 1, 2, {{Qt::Key_L, CtrlShift}, SelectDown}, "ab\ncd\nef", 2,
     3, "ab\ncd"},

    // Undo and redo.
    {"CtrlZUndoes", "ab", 1, 3, {{Qt::Key_C}, {Qt::Key_Z, Ctrl}}, "ab", 1, 3},
    {"AltBackspaceUndoes", "ab", 1, 3, {{Qt::Key_C}, {Qt::Key_Backspace, Alt}}, "ab", 1, 3},
    {"CtrlShiftZRedoes", "ab", 1, 3, {{Qt::Key_C}, {Qt::Key_Z, Ctrl}, {Qt::Key_Z, CtrlShift}}, "abc", 1, 4},

    // Keys outside the table type nothing.
    {"UnboundKeysTypeNothing", "ab", 1, 2,
     {{Qt::Key_Q, CtrlShift}, {Qt::Key_Q, Ctrl}, {Qt::Key_Q, Alt}, {Qt::Key_S, Ctrl}, {Qt::Key_F7}, {Qt::Key_F1}},
     "ab", 1, 2},
};

// ShownEditor is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class KeyTable : public ShownEditor, public ::testing::WithParamInterface<KeyCase>
{
};

// Runs one row of keyCases. The strokes go to the same editor one after the other, so a later
// stroke acts on what the earlier ones left, as in the rows that type a character and then undo
// it.
TEST_P(KeyTable, GivesTextCaretAndSelection)
{
    const KeyCase &c = GetParam();
    load(c.text, c.line, c.column);
    // Some rows start past the end of their line, such as column 6 of "abc". If the caret could
    // not be placed there, the later checks would mean nothing, so the test stops here.
    ASSERT_EQ(caret(), std::make_pair(c.line, c.column));
    for (const Stroke &stroke : c.keys)
        key(stroke.key, stroke.modifiers);
    EXPECT_EQ(text(), c.expected);
    EXPECT_EQ(caret(), std::make_pair(c.expectedLine, c.expectedColumn));
    // An empty string would still be compared, and so demand that nothing is selected; a null
    // pointer skips the check.
    if (c.selected) {
        EXPECT_EQ(editor->selectedText().toStdString(), c.selected);
    }
}

// The row's name becomes part of the test's name. GoogleTest wants these names unique and made of
// letters, digits and underscores, so a new row needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Editor, KeyTable, ::testing::ValuesIn(keyCases),
                         [](const auto &info) { return std::string(info.param.name); });

using DocumentEditorKeys = ShownEditor;

// The line edit is there to give the focus somewhere to go; without a second widget the test could
// not tell a kept focus from one with no place to move to.
TEST_F(DocumentEditorKeys, TabKeysNeverMoveTheFocus)
{
    auto *other = new QLineEdit(window.get());
    other->show();
    editor->setFocus();
    load("  abc", 1, 3);
    // The plain Tab takes the caret from column 3 to the stop at 5 and so adds two blanks.
    // Shift+Tab adds none, which leaves the four blanks expected below.
    for (const auto modifiers : {None, Shift})
        key(Qt::Key_Tab, modifiers);
    // Qt usually reports Shift+Tab as Key_Backtab, so that form is pressed as well as Key_Tab with
    // Shift.
    key(Qt::Key_Backtab, Shift);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(text(), "    abc");
}

// The counterpart of the test above: with setWantTabs(false) Tab belongs to the window again. It
// must reach the line edit and leave no blanks in the text.
TEST_F(DocumentEditorKeys, WithoutWantTabsTabMovesTheFocus)
{
    auto *other = new QLineEdit(window.get());
    other->show();
    editor->setWantTabs(false);
    editor->setFocus();
    load("abc");
    key(Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(text(), "abc");
}

// Two presses bring the editor back to inserting, the mode it starts in. The table row for Insert
// shows what overwriting does to the text.
TEST_F(DocumentEditorKeys, InsertTogglesTheMode)
{
    EXPECT_FALSE(editor->isOverwriteMode());
    key(Qt::Key_Insert);
    EXPECT_TRUE(editor->isOverwriteMode());
    key(Qt::Key_Insert);
    EXPECT_FALSE(editor->isOverwriteMode());
}

TEST_F(DocumentEditorKeys, BookmarksAreSetMovedVisitedAndRemoved)
{
    load("one\ntwo\nthree", 2, 3);
    key(Qt::Key_1, CtrlShift);
    EXPECT_EQ(editor->bookmarkLine(1), 1);
    key(Qt::Key_Down);
    key(Qt::Key_1, CtrlShift);
    EXPECT_EQ(editor->bookmarkLine(1), 2) << "set on another line, it moves";
    // Going to the start first makes the jump visible. It must end at 3, 3, so the column comes
    // back as well as the line: the caret stood in column 1 just before.
    key(Qt::Key_Home, Ctrl);
    key(Qt::Key_1, Ctrl);
    EXPECT_EQ(caret(), std::make_pair(3, 3));
    key(Qt::Key_1, CtrlShift);
    EXPECT_EQ(editor->bookmarkLine(1), -1) << "set on its own line, it goes";
    // With the bookmark gone, Ctrl+1 must leave the caret where it is, so it is put at 1, 1, away
    // from the line the bookmark had.
    key(Qt::Key_Home, Ctrl);
    key(Qt::Key_1, Ctrl);
    EXPECT_EQ(caret(), std::make_pair(1, 1));
    EXPECT_EQ(text(), "one\ntwo\nthree");
}

#ifndef Q_OS_WIN
// With Shift a digit arrives as the symbol above it: "!" on some layouts, "="
// on others; the key's place on the keyboard still makes it bookmark 1.
TEST_F(DocumentEditorKeys, ShiftedDigitSetsTheBookmarkOfItsKey)
{
    load("one\ntwo", 2, 1);
    const quint32 digitOneScanCode = 10;
    // The event is built by hand to carry a scan code. Its key and its text are both "!", so the
    // scan code is all that ties it to the digit 1.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Exclam, CtrlShift, digitOneScanCode, 0, 0, "!");
    QApplication::sendEvent(editor, &press);
    EXPECT_EQ(editor->bookmarkLine(1), 1);
    EXPECT_EQ(text(), "one\ntwo");
}
#endif

// F7 has no binding in the editor, so the window's action must get it. Ctrl+Y is bound in both
// places and the editor must win. Qt offers a key to the focused widget as a ShortcutOverride
// event before it fires a shortcut, which is what lets a widget keep a key for itself.
TEST_F(DocumentEditorKeys, WindowShortcutsKeepTheirKeysAndBoundKeysStayInTheEditor)
{
    int compiled = 0;
    // Counts how often the window's Ctrl+Y action fires, not lines taken out of the text. It must
    // stay 0 while the editor itself deletes the line "a".
    int deletedLines = 0;
    auto *compile = new QAction(window.get());
    compile->setShortcut(Qt::Key_F7);
    window->addAction(compile);
    QObject::connect(compile, &QAction::triggered, [&] { ++compiled; });
    auto *ctrlY = new QAction(window.get());
    ctrlY->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    window->addAction(ctrlY);
    QObject::connect(ctrlY, &QAction::triggered, [&] { ++deletedLines; });
    load("a\nb");

    key(Qt::Key_F7);
    EXPECT_EQ(compiled, 1);
    key(Qt::Key_Y, Ctrl);
    EXPECT_EQ(deletedLines, 0);
    EXPECT_EQ(text(), "b");
}

// The keyDown signal comes before the editor acts on the key, and a handler that accepts the event
// keeps the key from being typed. B is let through and typed, A is accepted and leaves no trace,
// and F1 types nothing but is still announced.
TEST_F(DocumentEditorKeys, KeyDownComesFirstAndMayStopTheKey)
{
    std::vector<int> seen;
    QObject::connect(editor, &DocumentEditor::keyDown, [&](QKeyEvent *event) {
        seen.push_back(event->key());
        // The key has just been added to the list, so a size of 1 means the first press, when the
        // text is still empty. At the two later presses it holds "b", and A has added nothing.
        EXPECT_EQ(editor->text(), seen.size() == 1 ? "" : "b") << "raised before the editor acts";
        if (event->key() == Qt::Key_A)
            event->accept();
    });
    key(Qt::Key_B);
    key(Qt::Key_A);
    key(Qt::Key_F1);
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_B, Qt::Key_A, Qt::Key_F1}));
    EXPECT_EQ(text(), "b");
}

// The result is in Windows-1252 bytes, so "ñ" is the single byte F1. A caret directly after the
// last letter still counts as on the word, while one column further on does not.
TEST_F(DocumentEditorKeys, IdentifierAtCaretIsTheIdentifierUnderIt)
{
    // Column 10 lies between "W" and "r". The dot ends the identifier on the left and the bracket
    // on the right, so "InOut" is not part of the result.
    load("  InOut.WriteString('¿x');  ", 1, 10);
    EXPECT_EQ(editor->identifierAtCaret(), QByteArray("WriteString"));
    key(Qt::Key_End);
    // The line ends in two blanks. One step left from the end puts the caret between them, with no
    // letter on either side.
    key(Qt::Key_Left);
    EXPECT_EQ(editor->identifierAtCaret(), QByteArray()) << "between blanks";
    load("año", 1, 4);
    EXPECT_EQ(editor->identifierAtCaret(), QByteArray("a\xF1o")) << "just after the word, accented letters included";
    key(Qt::Key_Right);
    EXPECT_EQ(editor->identifierAtCaret(), QByteArray()) << "past the end of the line";
}

TEST_F(DocumentEditorKeys, DoubleClickSelectsTheRunOfNonBlanks)
{
    // The literal is split after \xBF because a hex escape takes in all the hex digits that
    // follow, and "c" is one.
    load("x := a.b\xC2\xBF" "c(y); z");
    const long position = 7; // on "b"
    // Scintilla gives the point where the character starts, at the top of its line. A few pixels
    // right and down put the click inside the "b" and off the border with the dot.
    const QPoint at(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)) + 2,
                    int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 4);
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(editor->selectedText().toStdString(), "a.b¿c(y);");
}

// Drags the mouse first in column mode and then in line mode. The modes are switched on by the
// same keys as in the table, so this shows that they govern the mouse too.
TEST_F(DocumentEditorKeys, MouseSelectionFollowsTheSelectionMode)
{
    load("abcd\nefgh\nijkl");
    // Positions count from the start of the text with one for each line break: "efgh" starts at 5
    // and "ijkl" at 10.
    const auto pointAt = [this](long position) {
        return QPoint(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)) + 1,
                      int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 4);
    };
    const auto drag = [&](long from, long to) {
        QTest::mousePress(editor->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(from));
        QTest::mouseMove(editor->viewport(), pointAt(to));
        QTest::mouseRelease(editor->viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(to));
    };
    key(Qt::Key_C, CtrlShift);
    drag(1, 7); // from after "a" to after "ef"
    EXPECT_TRUE(editor->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));
    // The drag spans column 1 to column 2 on two lines, so the rectangle holds "b" and "f". The
    // text of a rectangle has a line break after each row, the last one included.
    EXPECT_EQ(editor->selectedText().toStdString(), "b\nf\n");

    key(Qt::Key_L, CtrlShift);
    key(Qt::Key_Home, Ctrl);
    drag(6, 12); // from within "efgh" to within "ijkl"
    // Both ends of the drag lie inside their lines, yet the two lines come out whole.
    EXPECT_EQ(editor->selectedText().toStdString(), "efgh\nijkl");
}

TEST_F(DocumentEditorKeys, ReadOnlyRefusesEveryEditingKey)
{
    load("  abc\ndef", 1, 3);
    editor->setReadOnly(true);
    // These strokes change a writable text, by typing, breaking a line or deleting. They run one
    // after the other, and a single comparison at the end covers them all.
    for (const Stroke stroke : {Tab, Enter, Stroke{Qt::Key_Y, Ctrl}, Stroke{Qt::Key_T, Ctrl},
                                Stroke{Qt::Key_Backspace, Ctrl}, Stroke{Qt::Key_Delete}, Stroke{Qt::Key_X},
                                Stroke{Qt::Key_N, Ctrl}, Stroke{Qt::Key_Y, CtrlShift}})
        key(stroke.key, stroke.modifiers);
    // Block indent does nothing without a selection, as the table shows, so all the text is
    // selected first. Otherwise the check would pass even if read-only mode let the indent
    // through.
    key(Qt::Key_A, Ctrl);
    key(Qt::Key_I, CtrlShift);
    EXPECT_EQ(text(), "  abc\ndef");
}

} // namespace

// The view at the end of a long document leaves the lines above it unstyled;
// matching must still pass over the brackets in their comments.
TEST_F(DocumentEditorKeys, MatchBracketSkipsBracketsInCommentsFarAboveTheView)
{
    editor->setLexer(new Modula2Lexer(editor));
    std::string text = "x := (\n";
    for (int i = 0; i < 6000; ++i)
        text += "(* ( *)\n";
    text += ")";
    load(text.c_str());
    key(Qt::Key_End, Ctrl);
    // repaint() paints at once instead of waiting for the event loop, so the end of the text has
    // been shown before the bracket key is pressed.
    editor->viewport()->repaint();
    key(Qt::Key_B, CtrlShift);
    // The caret stood after the closing bracket, the last character, so the match must also work
    // from a bracket just before the caret.
    EXPECT_EQ(caret(), std::make_pair(1, 6));
}
