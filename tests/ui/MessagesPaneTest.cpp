// The messages pane as a text box: typing, moving and selecting, the clipboard, undo, lines that never wrap.
#include "ui/MessagesPane.h"
#include "ui/PaneLineLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives each test a shown and focused pane that starts empty, with helpers to add a build's raw
// output and to press keys in order. Focus matters because the tests drive the pane as a user
// would and read the outcome from its text, selection and clipboard.
class MessagesPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pane.resize(400, 132);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        pane.setFocus();
    }

    // Adds bytes as a build prints them, not yet decoded. The line table comes from the same
    // string that the pane receives.
    void appendPiece(const std::string &bytes)
    {
        auto piece = std::make_shared<const std::string>(bytes);
        pane.appendCapture(piece, zelkated::PaneText::captureLines(*piece));
    }

    // Presses the keys one after another, each with its own modifiers; an empty pair of braces
    // stands for none.
    void keys(const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> &presses)
    {
        for (const auto &[key, modifiers] : presses)
            QTest::keyClick(&pane, key, modifiers);
    }

    MessagesPane pane;
};

} // namespace

TEST_F(MessagesPaneTest, TypingEditsTheTextAndUndoTakesItBackStepByStep)
{
    QTest::keyClicks(&pane, "ab");
    keys({{Qt::Key_Return, {}}, {Qt::Key_C, {}}});
    EXPECT_EQ(pane.text(), "ab\nc");
    EXPECT_EQ(pane.lineCount(), 2);

    // Backspace at a line's start joins it to the line above.
    keys({{Qt::Key_Home, {}}, {Qt::Key_Backspace, {}}});
    EXPECT_EQ(pane.text(), "abc");
    // The caret stands between "b" and "c" after the join, so Home is needed before Delete can
    // take the "a".
    keys({{Qt::Key_Home, {}}, {Qt::Key_Delete, {}}});
    EXPECT_EQ(pane.text(), "bc");

    // Every key that changed the text is one step, newest first: Delete, Backspace, "c", Return,
    // "b", "a". The Home presses in between left no step.
    const QStringList steps{"abc", "ab\nc", "ab\n", "ab", "a", ""};
    for (const QString &before : steps) {
        QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(pane.text(), before);
    }
    // An empty pane has no lines at all, not one empty line.
    EXPECT_EQ(pane.lineCount(), 0);
    QTest::keyClick(&pane, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pane.text(), "a");

    // What a build adds is no edit: clearing forgets every step, and so do
    // lines added where every character was taken away.
    pane.clear();
    QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pane.text(), "");
    QTest::keyClicks(&pane, "ab");
    keys({{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Delete, {}}});
    pane.appendLines("Detenido");
    QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pane.text(), "Detenido");
}

TEST_F(MessagesPaneTest, EveryPrintableCharacterIsTypedButCommandsAreNot)
{
    // A character past the BMP comes as two halves in one key; AltGr is
    // Ctrl with Alt where a keyboard types with it.
    const struct { Qt::KeyboardModifiers modifiers; QString text; } presses[] = {
        {Qt::NoModifier, QString::fromUtf8("\U0001F600")},
        {Qt::ControlModifier | Qt::AltModifier, "@"},
        {Qt::ControlModifier, "q"},
        {Qt::NoModifier, "\x1b"},
    };
    for (const auto &press : presses) {
        // The key code is 0, so the pane can decide only by the text and the modifiers.
        QKeyEvent key(QEvent::KeyPress, 0, press.modifiers, press.text);
        QApplication::sendEvent(&pane, &key);
    }
    EXPECT_EQ(pane.text(), QString::fromUtf8("\U0001F600@"));
    // The first Left passes the "@"; the second, with Shift, has to take both halves of the emoji
    // in one press.
    QTest::keyClick(&pane, Qt::Key_Left);
    QTest::keyClick(&pane, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QString::fromUtf8("\U0001F600")) << "both halves are one character";
}

TEST_F(MessagesPaneTest, ACapturesLinesAreSelectedCopiedCutAndPastedAsText)
{
    // The byte F1 is not valid UTF-8 here and is read as Windows-1252, which makes it "ñ".
    appendPiece("Modulo.mod:3:1: error: a\xF1o\r\nsegunda\r\n");
    EXPECT_EQ(pane.lineText(0), QString::fromUtf8("Modulo.mod:3:1: error: año"));

    keys({{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_C, Qt::ControlModifier}});
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Modulo.mod:3:1: error: año"));

    // Across the break: the selection holds it as LF.
    keys({{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier}});
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Modulo.mod:3:1: error: año\nsegunda"));
    // Nothing is left behind: the capture's last CR LF did not make a third, empty line.
    EXPECT_EQ(pane.text(), "");

    // CR LF and a lone CR both become one LF when pasted.
    QApplication::clipboard()->setText("x\r\ny\rz");
    QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pane.text(), "x\ny\nz");
    QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pane.selectedText(), "x\ny\nz");
}

TEST_F(MessagesPaneTest, TheMouseAndTheKeyboardShowTheEditMenuActingOnThePane)
{
    appendPiece("uno dos\n");
    keys({{Qt::Key_End, Qt::ShiftModifier}});
    QApplication::clipboard()->setText("antes");
    QStringList shown;
    // Chooses caption in the menu once it shows, after noting what it offers.
    const auto choose = [&shown](const QString &caption) {
        QTimer::singleShot(0, [&shown, caption] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            shown.clear();
            for (QAction *action : menu->actions())
                shown << (action->isSeparator() ? "-" : action->text() + (action->isEnabled() ? "" : " (no)"));
            // Return triggers whichever action is active, so the wanted one is made active first.
            for (QAction *action : menu->actions())
                if (action->text() == caption)
                    menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    };

    choose("Cortar");
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), pane.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(pane.viewport(), &click);
    // Undo is disabled because captured text is no edit; Cut and Copy are enabled by the
    // selection, and Paste by the text put on the clipboard above.
    EXPECT_EQ(shown, (QStringList{"Deshacer (no)", "-", "Cortar", "Copiar", "Pegar", "Borrar", "-", "Seleccionar todo"}));
    EXPECT_EQ(pane.text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "uno dos");

    // The cut made through the menu is an undo step like one made by key, so this entry is enabled
    // now.
    choose("Deshacer");
    QTest::keyClick(&pane, Qt::Key_Menu);
    EXPECT_EQ(pane.text(), "uno dos");

    choose("Seleccionar todo");
    QTest::keyClick(&pane, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), "uno dos");
}

TEST_F(MessagesPaneTest, ClicksPlaceTheCaretAndADoubleClickTakesAWord)
{
    pane.appendLines("uno dos.tres");
    const QRect row = pane.lineRect(0);
    // Six pixels from the left edge falls in the first word, and the double click takes "uno"
    // without the blank after it.
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, QPoint(6, row.center().y()));
    EXPECT_EQ(pane.selectedText(), "uno");

    // A click at the far right puts the caret at the line's end.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, QPoint(390, row.center().y()));
    EXPECT_FALSE(pane.hasSelectedText());
    // Selecting back to the line's start shows where the click put the caret: the whole line is
    // selected only if it stood at the end.
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), "uno dos.tres");
    EXPECT_EQ(pane.lineAt(QPoint(6, row.center().y())), 0);
    // Below the last row there is no line, even though the point is inside the pane.
    EXPECT_EQ(pane.lineAt(QPoint(6, row.bottom() + 2)), -1);
}

TEST_F(MessagesPaneTest, UpAndDownKeepToTheirPlaceAcrossAShortLine)
{
    pane.appendLines("abcdef\nx\nabcdef");
    // The caret leaves column 6, has to stop at column 1 on "x", and returns to column 6 on the
    // third line. The selection starts after the "x", hence the leading break.
    keys({{Qt::Key_End, {}}, {Qt::Key_Down, {}}, {Qt::Key_Down, Qt::ShiftModifier}});
    EXPECT_EQ(pane.selectedText(), "\nabcdef");
    // Up without Shift drops the selection and lands after the "x" again; Shift+Up then goes back
    // to column 6 of the first line.
    keys({{Qt::Key_Up, {}}, {Qt::Key_Up, Qt::ShiftModifier}});
    EXPECT_EQ(pane.selectedText(), "\nx") << "back at the first line's end";
}

TEST_F(MessagesPaneTest, LongLinesNeverWrapAndAHighlightedLineComesIntoView)
{
    std::string capture;
    for (int line = 0; line < 500; ++line)
        capture += std::string(line == 400 ? 300 : 10, 'x') + "\n";
    appendPiece(capture);
    EXPECT_EQ(pane.lineCount(), 500);

    pane.highlightLine(400);
    EXPECT_EQ(pane.highlightedLine(), 400);
    EXPECT_GE(400, pane.firstVisibleLine());
    EXPECT_LT(400, pane.firstVisibleLine() + pane.linesOnScreen());
    // repaint draws at once, where update would wait for the event loop; the scroll bar's range is
    // read right after.
    pane.viewport()->repaint();
    EXPECT_GT(pane.horizontalScrollBar()->maximum(), 0) << "the long line in view widens the pane";

    pane.highlightLine(-1);
    EXPECT_EQ(pane.highlightedLine(), -1);

    // Blanks at a line's end take room too: the caret after them stays in view.
    pane.setText("a" + QString(300, u' '));
    QTest::keyClick(&pane, Qt::Key_End);
    EXPECT_GT(pane.horizontalScrollBar()->value(), 0);
}

TEST_F(MessagesPaneTest, TheHighlightStaysWithItsLineThroughEditsAboveIt)
{
    appendPiece("uno\ndos\ntres\n");
    pane.highlightLine(2);
    keys({{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_X, {}}, {Qt::Key_Return, {}}});
    EXPECT_EQ(pane.highlightedLine(), 3) << "a line typed above";
    // The caret is at the start of "uno", so Shift+Down selects that line with its break and
    // Delete removes exactly one line.
    keys({{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Delete, {}}});
    EXPECT_EQ(pane.text(), "x\ndos\ntres");
    EXPECT_EQ(pane.highlightedLine(), 2) << "a line taken away above";
    // Here only the text of "tres" goes and its line stays, empty, yet the highlight is dropped.
    keys({{Qt::Key_Down, {}}, {Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Delete, {}}});
    EXPECT_EQ(pane.highlightedLine(), -1) << "its own text taken away";
}

// A key typed in a long line keeps the rest of the line where it was read;
// columns past characters outside ASCII and surrogate pairs still land
// where the caret stands.
TEST_F(MessagesPaneTest, EditsInALongLineLandAtTheCaretAndUndoStepByStep)
{
    const QString xs(300, u'x');
    const QString ys(300, u'y');
    appendPiece(xs.toStdString() + "a\xF1o" + ys.toStdString() + "\n");
    QTest::keyClick(&pane, Qt::Key_Home);
    // 300 x's, the "a" and the "ñ" make 302 presses, which puts the caret just before the "o".
    for (int i = 0; i < 302; ++i)
        QTest::keyClick(&pane, Qt::Key_Right);
    QTest::keyClicks(&pane, "QR");
    // The clipboard holds "é" and an emoji: three UTF-16 units, but two presses of Left.
    QApplication::clipboard()->setText(QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80"));
    QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_S);
    const QStringList steps{
        xs + QString::fromUtf8("añQRé😀s") + "o" + ys,
        xs + QString::fromUtf8("añQRé😀") + "o" + ys,
        xs + QString::fromUtf8("añQs😀o") + ys,
    };
    EXPECT_EQ(pane.lineText(0), steps[0]);
    QTest::keyClick(&pane, Qt::Key_Backspace);
    EXPECT_EQ(pane.lineText(0), steps[1]);
    // Two Lefts stop between "R" and "é"; Backspace then takes the "R", Delete the "é", and "s"
    // goes in their place.
    keys({{Qt::Key_Left, {}}, {Qt::Key_Left, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Delete, {}}, {Qt::Key_S, {}}});
    EXPECT_EQ(pane.lineText(0), steps[2]);
    // Three undos for the "s", the Delete and the Backspace; moving the caret adds no step.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pane.lineText(0), steps[1]);
    // Five more: the earlier Backspace, the "s", the paste as one step, "R" and "Q".
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pane.lineText(0), xs + QString::fromUtf8("año") + ys);
}

// A long line is laid out in segments: places and positions still agree
// across them, and over letters outside ASCII.
TEST(PaneLineLayoutTest, PlacesAndPositionsAgreeAcrossTheSegmentsOfALongLine)
{
    // "ñandú" and the tab fill columns 3000 to 3005, so 3003 lies inside the word and 3006 is the
    // first "y".
    const QString text = QString(3000, u'x') + QString::fromUtf8("ñandú\t") + QString(3000, u'y');
    const PaneLineLayout layout(text, QFont());
    EXPECT_NEAR(layout.xOf(int(text.size())), layout.width(), 1.0);
    // Column 0 may lie at x = 0, so the start value has to be below that for the first comparison
    // to hold.
    qreal before = -1;
    for (const int column : {0, 1, 1023, 1024, 1025, 3000, 3003, 3006, 5000, int(text.size())}) {
        const qreal x = layout.xOf(column);
        EXPECT_GT(x, before) << column;
        // Turning a column into a place and back has to give the same column, or a click would
        // land beside the caret drawn there.
        EXPECT_EQ(layout.columnAt(x), column) << column;
        before = x;
    }
    EXPECT_EQ(layout.nextPlace(1023, QTextLayout::SkipCharacters), 1024);
    EXPECT_EQ(layout.previousPlace(1024, QTextLayout::SkipCharacters), 1023);
}

// Rows far below or above the view, as the caret's blink and an input
// method ask for them in 160 million lines of output.
TEST(MessagesPaneGeometry, RowsOfHundredsOfMillionsOfLinesStayInRange)
{
    const int height = 17;
    // Two rows below the first visible one: (12 - 10) * 17 = 34.
    EXPECT_EQ(MessagesPane::rowRect(12, 10, height, 300), QRect(0, 34, 300, height));
    // 160 million rows of 17 pixels are 2.72 thousand million, past the 2147483647 an int holds.
    // The result has to stay far outside the view and still have its top above its bottom.
    const QRect below = MessagesPane::rowRect(160'000'000, 0, height, 300);
    EXPECT_GT(below.top(), 100'000);
    EXPECT_GT(below.bottom(), below.top());
    const QRect above = MessagesPane::rowRect(0, 160'000'000, height, 300);
    EXPECT_LT(above.bottom(), -100'000);
    EXPECT_GT(above.bottom(), above.top());
    EXPECT_FALSE(QRect(0, 0, 300, 400).intersects(below) || QRect(0, 0, 300, 400).intersects(above));
}

// The caret moves and deletes by whole characters as the reader sees them:
// never inside a surrogate pair, nor between a letter and its marks.
TEST_F(MessagesPaneTest, CaretMovesAndDeletesWholeCharacters)
{
    // The cases cover a letter of three UTF-8 bytes, a surrogate pair, a direction mark that must
    // survive beside the emoji, and an "e" with its accent, which Delete takes together.
    const QString emoji = QString::fromUcs4(U"😀");
    struct Case {
        QString text;
        QList<Qt::Key> keys;
        QString after;
    } cases[] = {
        {QString::fromUcs4(U"क😀x"), {Qt::Key_End, Qt::Key_Left, Qt::Key_Left, Qt::Key_Backspace}, emoji + "x"},
        {QString::fromUcs4(U"क😀x"), {Qt::Key_Home, Qt::Key_Right, Qt::Key_Delete}, QString::fromUcs4(U"कx")},
        {QString::fromUcs4(U"a\u202E😀b"), {Qt::Key_End, Qt::Key_Left, Qt::Key_Backspace}, QString::fromUcs4(U"a\u202Eb")},
        {QString::fromUcs4(U"e\u0301😀"), {Qt::Key_Home, Qt::Key_Delete}, emoji},
        {QString::fromUcs4(U"😀😀"), {Qt::Key_End, Qt::Key_Left, Qt::Key_Backspace}, emoji},
    };
    // Each case begins with Home or End, so where the caret stood after the previous one doesn't
    // matter.
    for (const Case &c : cases) {
        pane.setText(c.text);
        for (const Qt::Key key : c.keys)
            QTest::keyClick(&pane, key);
        EXPECT_EQ(pane.text().toStdString(), c.after.toStdString()) << c.text.toStdString();
    }
    // In a long line laid out in pieces too.
    QString longLine;
    // 1400 characters in 2100 UTF-16 units, since each emoji takes two.
    for (int i = 0; i < 700; ++i)
        longLine += QString::fromUcs4(U"क😀");
    pane.setText(longLine);
    QTest::keyClick(&pane, Qt::Key_End);
    for (int i = 0; i < 1000; ++i)
        QTest::keyClick(&pane, Qt::Key_Left);
    QTest::keyClick(&pane, Qt::Key_Backspace);
    const QString text = pane.text();
    // A high half needs a low one after it and a low half a high one before it; other units pass.
    // A half left alone means that the caret had stopped inside a pair.
    for (qsizetype at = 0; at < text.size(); ++at) {
        const bool paired = text[at].isHighSurrogate() ? at + 1 < text.size() && text[at + 1].isLowSurrogate()
                          : text[at].isLowSurrogate()  ? at > 0 && text[at - 1].isHighSurrogate()
                                                       : true;
        ASSERT_TRUE(paired) << at;
    }
    // Exactly one character went: one unit for the letter or two for the emoji.
    EXPECT_TRUE(text.size() == longLine.size() - 1 || text.size() == longLine.size() - 2) << text.size();
}
