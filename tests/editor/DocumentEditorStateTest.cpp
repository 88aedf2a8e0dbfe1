// The document editor's modified flag, undo limit and status reports.
#include "ShownEditor.h"

#include "editor/Modula2Lexer.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>

namespace {

using Change = DocumentEditor::StatusChange;

// Drives a shown editor with key presses and direct calls, then checks the modified flag, undo
// history, copied text, caret, font and status reports. The fixture attaches a signal spy once the
// base set-up has run, so it can record each statusChange emission. reports() lets pending events
// run, hands over what the spy gathered and empties it. Tests of reports therefore call it once
// beforehand to discard older emissions, then after each step to see that step's alone.
class DocumentEditorState : public ShownEditor
{
protected:
    void SetUp() override
    {
        ShownEditor::SetUp();
        spy = std::make_unique<QSignalSpy>(editor, &DocumentEditor::statusChange);
    }

    // The reports raised by what ran since the last call, once the editor's
    // update has finished.
    QList<DocumentEditor::StatusChanges> reports()
    {
        // Changes made together come out as one report from the event loop, so it must run before
        // the spy is read; otherwise a late report would be counted with the next step.
        QApplication::processEvents();
        QList<DocumentEditor::StatusChanges> changes;
        // One list element per emission, so comparing with a one-element list checks the number of
        // reports as well as their flags.
        for (const auto &arguments : *spy)
            changes.append(arguments.at(0).value<DocumentEditor::StatusChanges>());
        spy->clear();
        return changes;
    }

    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(DocumentEditorState, ANewEditorIsUnmodifiedAtTheStartInInsertMode)
{
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(caret(), std::make_pair(1, 1));
    EXPECT_FALSE(editor->isOverwriteMode());
    EXPECT_EQ(editor->lineBreak(), zelkated::LineBreak::CrLf);
}

TEST_F(DocumentEditorState, UndoingEveryEditClearsTheFlagAndRedoSetsIt)
{
    QTest::keyClicks(editor, "ab");
    key(Qt::Key_Return);
    key(Qt::Key_Tab);
    EXPECT_TRUE(editor->isModified());
    // Four keys but only three undos: typing "ab" has to count as a single step for the text to
    // end up empty.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(editor->isModified());
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(editor->isModified());
}

TEST_F(DocumentEditorState, LoadingKeepsTheFlagEmptiesTheHistoryAndGoesHome)
{
    QTest::keyClicks(editor, "ab");
    ASSERT_TRUE(editor->isModified());
    editor->setDocumentBytes("one\r\ntwo\r\n");
    // Loading leaves the flag alone, so a caller that wants a freshly loaded document unmodified
    // must clear it itself.
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(caret(), std::make_pair(1, 1));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "one\ntwo") << "nothing left to undo";

    editor->setModified(false);
    // Moves the caret off column 1, so that finding it there after clear() proves something.
    key(Qt::Key_End);
    editor->clear();
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(caret(), std::make_pair(1, 1));
    EXPECT_EQ(editor->documentBytes(), "");
}

TEST_F(DocumentEditorState, AfterSaveAnEditSetsTheFlagUntilTheSavedTextIsBack)
{
    QTest::keyClicks(editor, "a");
    editor->setModified(false);
    QTest::keyClicks(editor, "b");
    EXPECT_TRUE(editor->isModified());
    // The flag follows the undo steps left, not a comparison with the text at setModified(false):
    // this undo brings back "a" with one step remaining, and the next one empties the history.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "a");
    EXPECT_TRUE(editor->isModified()) << "the history still holds the first edit";
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(editor->isModified());
}

TEST_F(DocumentEditorState, TheTextIsCopiedWholeWhereverTheLastEditWas)
{
    // An edit leaves the editor's free space where it was made: the copy joins
    // the text on both sides of it, a NUL byte included.
    using namespace std::string_view_literals;
    struct Case {
        int line, column;
        std::string_view copied;
    };
    // The sv suffix keeps each literal's full length; a plain C string would end at the NUL after
    // "o".
    for (const Case &c : {Case{1, 1, "xo\0ne\ntwo"sv}, Case{1, 3, "o\0xne\ntwo"sv}, Case{2, 4, "o\0ne\ntwox"sv}}) {
        editor->setDocumentBytes("o\0ne\r\ntwo\r\n"sv);
        for (int i = 1; i < c.line; ++i)
            key(Qt::Key_Down);
        for (int i = 1; i < c.column; ++i)
            key(Qt::Key_Right);
        key(Qt::Key_X);
        const zelkated::EditorText text = editor->editorText();
        EXPECT_EQ(text.utf8, c.copied) << c.line << "," << c.column;
        EXPECT_EQ(text.lineBreak, zelkated::LineBreak::CrLf);
        EXPECT_FALSE(text.noLines);
    }
    editor->clear();
    EXPECT_EQ(editor->editorText().utf8, "");
    // Text without its final break is empty for a single empty line too, so noLines is what marks
    // a document with no lines.
    EXPECT_TRUE(editor->editorText().noLines);
}

TEST_F(DocumentEditorState, TheHistoryKeepsTheLast1024StepsAndRemembersDroppingOlderOnes)
{
    // Typing before the character just typed makes every key a step of its own.
    for (int i = 0; i < 1100; ++i) {
        key(Qt::Key_A);
        key(Qt::Key_Left);
    }
    for (int i = 0; i < 1100; ++i)
        key(Qt::Key_Z, Qt::ControlModifier);
    // With a limit of 1024, the last 76 undos find nothing to do and 1100 - 1024 = 76 letters
    // stay.
    EXPECT_EQ(text(), std::string(1100 - DocumentEditor::UndoLimit, 'a'));
    // The history is empty here, but the dropped steps can no longer be undone, so the flag must
    // not clear.
    EXPECT_TRUE(editor->isModified());
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), std::string(1100 - DocumentEditor::UndoLimit + 1, 'a'));
}

TEST_F(DocumentEditorState, OneReportPerKeystroke)
{
    reports();
    QTest::keyClicks(editor, "a");
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::CaretX | Change::Modified});
    key(Qt::Key_Return);
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::CaretX | Change::CaretY});
    key(Qt::Key_Insert);
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::InsertMode});
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::CaretY | Change::Selection});
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::SelectionMode | Change::Selection});
}

TEST_F(DocumentEditorState, FocusIsNoStatusChange)
{
    auto *other = new QLineEdit(window.get());
    other->show();
    reports();
    other->setFocus();
    editor->setFocus();
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(DocumentEditorState, FlagsAndReloadsAreReported)
{
    QTest::keyClicks(editor, "a");
    reports();
    editor->setModified(false);
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::Modified});
    editor->setReadOnly(true);
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::ReadOnly});
    // The caret is at column 2 after the typed "a", so the first load moves it home and adds
    // CaretX. No events run between the two loads, which lets them share a report.
    editor->setDocumentBytes("x");
    editor->setDocumentBytes("y");
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::LinesReloaded | Change::CaretX})
        << "reloads made together are reported once";
    // The same bytes again with the caret already home: a reload is still reported, without
    // CaretX.
    editor->setDocumentBytes("y");
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::LinesReloaded});
}

TEST_F(DocumentEditorState, ScrollingIsReported)
{
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "line\n";
    editor->setDocumentBytes(lines);
    // Takes the caret away from the top line, so that scrolling by one line keeps it in view and
    // does not drag it along, which would add CaretY.
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Down);
    reports();
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(reports(), QList<DocumentEditor::StatusChanges>{Change::Scroll});
}

TEST_F(DocumentEditorState, TheScrollHintShowsTheTopLineWhileTheThumbIsDragged)
{
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "line\n";
    editor->setDocumentBytes(lines);
    QScrollBar *vertical = editor->verticalScrollBar();
    vertical->setSliderDown(true);
    // Scroll bar values count lines from 0 and the hint counts from 1, hence 51. The hint depends
    // on the slider being held down.
    vertical->setValue(50);
    EXPECT_EQ(QToolTip::text(), "Top Line: 51");
    vertical->setSliderDown(false);
    // A tooltip may take a moment to go after it is told to hide, so this polls instead of
    // checking once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

TEST_F(DocumentEditorState, TheCaretIsABlockInOverwriteMode)
{
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETCARETSTYLE), QsciScintillaBase::CARETSTYLE_LINE);
    key(Qt::Key_Insert);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETCARETSTYLE), QsciScintillaBase::CARETSTYLE_BLOCK);
}

// The size setting is kept as set and drawn clamped, with colouring on too.
TEST_F(DocumentEditorState, TheFontReachesTheTextAlsoWithALexer)
{
    const int reservedWord = int(zelkated::Modula2Tokenizer::Attribute::ReservedWord);
    editor->setLexer(new Modula2Lexer(editor));
    editor->setFontPointSize(1000);
    EXPECT_EQ(editor->fontPointSize(), 1000);
    const auto sizeOf = [this](int style) {
        return editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, style);
    };
    EXPECT_EQ(sizeOf(QsciScintillaBase::STYLE_DEFAULT), DocumentEditor::MaxDrawnPointSize);
    QFont font("Courier New");
    font.setPointSize(14);
    editor->setFont(font);
    EXPECT_EQ(editor->fontPointSize(), 14);
    // Lexer styles carry fonts of their own, so changing the default style alone would leave
    // coloured text at the old size.
    for (int style : {int(QsciScintillaBase::STYLE_DEFAULT), 0, reservedWord})
        EXPECT_EQ(sizeOf(style), 14) << "style " << style;
    EXPECT_TRUE(editor->lexer()->font(reservedWord).bold()) << "keywords stay bold";
}

} // namespace
