// The messages pane as assistive technology reads it: text, items by line, word and character, caret, selection and edits.
#include "ui/MessagesPane.h"
#include "ui/MessagesPaneAccessible.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shows a real pane and reads it through the interfaces Qt hands to assistive technology, so a
// test can act by key or by interface and compare the answer with the pane's own text. The
// pointers are borrowed: Qt's accessibility cache owns the interface, and nothing here may delete
// it.
class MessagesPaneAccessibleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pane.resize(400, 132);
        pane.show();
        // A failed ASSERT ends SetUp and gtest then skips the test body, which is why the tests
        // use the pointers below unchecked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        pane.setFocus();
        accessible = QAccessible::queryAccessibleInterface(&pane);
        ASSERT_NE(accessible, nullptr);
        text = accessible->textInterface();
        editable = accessible->editableTextInterface();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(editable, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::EditableText);
        EXPECT_TRUE(accessible->state().multiLine);
        EXPECT_TRUE(accessible->state().editable);
    }

    void appendPiece(const std::string &bytes)
    {
        auto piece = std::make_shared<const std::string>(bytes);
        // The line table is worked out from the same bytes that are handed over; the two must
        // match.
        pane.appendCapture(piece, zelkated::PaneText::captureLines(*piece));
    }

    MessagesPane pane;
    QAccessibleInterface *accessible = nullptr;
    QAccessibleTextInterface *text = nullptr;
    QAccessibleEditableTextInterface *editable = nullptr;
};

} // namespace

TEST_F(MessagesPaneAccessibleTest, TextAndItemsAreReadByOffsetAcrossCaptureAndTypedLines)
{
    EXPECT_EQ(text->characterCount(), 0);
    // A capture in Windows-1252 with CR LF, and a line added in UTF-8.
    appendPiece("Fuera.mod:7: error\r\n\xf1u x\n");
    pane.appendLines("fin \xf0\x9f\x99\x82.");
    const QString whole = pane.text();
    ASSERT_EQ(whole, QString::fromUtf8("Fuera.mod:7: error\n\xc3\xb1u x\nfin \xf0\x9f\x99\x82."));
    // Offsets count UTF-16 units, with CR LF as one break: 18 + 1 + 4 + 1 + 7 = 31, the emoji
    // taking two of the last seven.
    EXPECT_EQ(text->characterCount(), whole.size());
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    // The end is exclusive and the range crosses the break at 18: "or", the break, "ñu" and a
    // blank.
    EXPECT_EQ(text->text(16, 22), whole.mid(16, 6));
    EXPECT_EQ(accessible->text(QAccessible::Value), whole);

    struct Case {
        int offset;
        QAccessible::TextBoundaryType type;
        QString at;
        int start;
    };
    const int last = int(whole.indexOf(u"fin"));
    const Case cases[] = {
        {3, QAccessible::LineBoundary, "Fuera.mod:7: error\n", 0},
        // The break ends its line; the last line has none.
        {18, QAccessible::LineBoundary, "Fuera.mod:7: error\n", 0},
        {last + 2, QAccessible::LineBoundary, whole.mid(last), last},
        {2, QAccessible::WordBoundary, "Fuera", 0},
        {20, QAccessible::WordBoundary, QString::fromUtf8("\xc3\xb1u"), 19},
        {18, QAccessible::WordBoundary, "\n", 18},
        {19, QAccessible::CharBoundary, QString::fromUtf8("\xc3\xb1"), 19},
        // A character past the BMP is one item of two units.
        {last + 4, QAccessible::CharBoundary, QString::fromUtf8("\xf0\x9f\x99\x82"), last + 4},
        {int(whole.size()), QAccessible::CharBoundary, "", int(whole.size())},
        {5, QAccessible::NoBoundary, whole, 0},
    };
    for (const Case &c : cases) {
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(c.offset, c.type, &start, &end), c.at) << c.offset;
        EXPECT_EQ(start, c.start) << c.offset;
        // The end is exclusive too: the emoji at 28 ends at 30.
        EXPECT_EQ(end, c.start + c.at.size()) << c.offset;
    }

    int start = -1;
    int end = -1;
    // The offset picks an item and the answer is its neighbour: 3 lies in the first line, so the
    // second one comes back, starting at 19.
    EXPECT_EQ(text->textAfterOffset(3, QAccessible::LineBoundary, &start, &end), QString::fromUtf8("\xc3\xb1u x\n"));
    EXPECT_EQ(start, 19);
    EXPECT_EQ(text->textBeforeOffset(20, QAccessible::LineBoundary, &start, &end), "Fuera.mod:7: error\n");
    EXPECT_EQ(text->textBeforeOffset(2, QAccessible::LineBoundary, &start, &end), "");
    // Offset 25 lies in "fin", and the break at 23 is a word item of its own.
    EXPECT_EQ(text->textBeforeOffset(last + 1, QAccessible::WordBoundary, &start, &end), "\n");
}

TEST_F(MessagesPaneAccessibleTest, CaretAndSelectionAreReadAndSet)
{
    pane.appendLines("uno dos\ntres");
    // The append left the caret at 0. Down takes it to 8, the start of "tres", and Shift+Right
    // selects from there to 9.
    QTest::keyClick(&pane, Qt::Key_Down);
    QTest::keyClick(&pane, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(text->cursorPosition(), 9);
    EXPECT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(8, 9));

    text->setSelection(0, 2, 10);
    EXPECT_EQ(pane.selectedText(), "o dos\ntr");
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setCursorPosition(4);
    EXPECT_EQ(text->cursorPosition(), 4);
    // End stops before the break, at 7, not after it.
    QTest::keyClick(&pane, Qt::Key_End);
    EXPECT_EQ(text->cursorPosition(), 7);

    // Where a character is drawn on the screen, and back.
    for (const int offset : {0, 5, 7, 10}) {
        // Offset 7 is the break itself: it needs a box with some width, or a point there could not
        // be mapped back.
        const QRect box = text->characterRect(offset);
        EXPECT_GT(box.width(), 0);
        EXPECT_EQ(text->offsetAtPoint(box.topLeft() + QPoint(1, box.height() / 2)), offset) << offset;
    }
    EXPECT_EQ(text->offsetAtPoint(pane.mapToGlobal(QPoint(-5, -5))), -1);
}

TEST_F(MessagesPaneAccessibleTest, EditsByAssistiveTechnologyAreTheUsersOwn)
{
    appendPiece("uno\r\ndos");
    // The CR LF goes in as a single break, so "dos" still spans 4 to 7 for the replacement below.
    editable->insertText(7, "\r\ntres");
    EXPECT_EQ(pane.text(), "uno\ndos\ntres");
    editable->replaceText(4, 7, "DOS");
    editable->deleteText(0, 4);
    EXPECT_EQ(pane.text(), "DOS\ntres");
    // Each call is one undo step, the replacement included, and the undo ends at the captured
    // text, which is no edit.
    for (const QString before : {"uno\nDOS\ntres", "uno\ndos\ntres", "uno\ndos"}) {
        QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(pane.text(), before);
    }
}

TEST_F(MessagesPaneAccessibleTest, ALargeCaptureIsReadInPiecesOfBoundedSize)
{
    // Two million lines of ten characters: 22 million characters with breaks.
    constexpr int Lines = 2'000'000;
    std::string capture;
    capture.reserve(std::size_t(Lines) * 12);
    // The number keeps four digits, 1000 to 9999, so line n starts at offset 11 * n.
    for (int line = 0; line < Lines; ++line)
        capture += "error " + std::to_string(1000 + line % 9000) + "\r\n";
    appendPiece(capture);
    const int count = text->characterCount();
    // The break after the last line is not counted.
    EXPECT_EQ(count, Lines * 11 - 1);
    // Asking for the whole range yields only the first MaxText units.
    EXPECT_EQ(text->text(0, count).size(), MessagesPaneAccessible::MaxText);
    EXPECT_EQ(accessible->text(QAccessible::Value).size(), MessagesPaneAccessible::MaxText);
    int start = -1;
    int end = -1;
    // The last line is 1999999, and 1999999 % 9000 = 1999, hence "error 2999".
    EXPECT_EQ(text->textAtOffset(count - 3, QAccessible::LineBoundary, &start, &end), "error 2999");
    EXPECT_EQ(start, count - 10);
    // Line 1234567 holds error 2567.
    EXPECT_EQ(text->textAtOffset(11 * 1234567 + 8, QAccessible::WordBoundary, &start, &end), "2567");
    EXPECT_EQ(start, 11 * 1234567 + 6);
    text->setCursorPosition(count);
    EXPECT_EQ(text->cursorPosition(), count);
    // Setting the caret scrolls the pane until the last line is the last one on screen.
    EXPECT_EQ(pane.firstVisibleLine() + pane.linesOnScreen(), Lines);
    pane.appendLines("fin");
    // Three letters and the break that now separates them from the line above.
    EXPECT_EQ(text->characterCount(), count + 4);
}
