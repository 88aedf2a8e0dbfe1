// The document editor's diagnostic marks: gutter symbols and squiggles where they belong, following edits, the message on hover.
#include "ShownEditor.h"

#include "editor/MarkNumbers.h"

#include <QSignalSpy>
#include <QToolTip>

#include <functional>
#include <vector>

namespace {

using zelkated::Severity;

// Checks the marks that DocumentEditor lays over its text: gutter symbols, squiggles, breakpoints,
// the current line and the message shown on hover. The tests add marks through the editor and then
// ask Scintilla directly what it holds, through underlined() and hasMarker(), so the editor's own
// records and the visible state are checked against each other. Edits by key or by Scintilla
// message show whether both move together. Lines and columns given to marks count from 0, while
// load() and placeCaret() count from 1.
class DocumentEditorMarks : public ShownEditor
{
protected:
    // The line's characters, each shown as "^" where indicator lies under it.
    std::string underlined(int line, int indicator = MarkNumbers::BuildErrorIndicator) const
    {
        std::string shown;
        // The end position leaves out the line break, so the result has signs for the text alone
        // and is empty for an empty line.
        const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        // Moves on by whole characters, not bytes, so a letter such as "ñ" gives one sign however
        // many bytes it takes, and the string can be compared column by column.
        for (long pos = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line); pos < end;
             pos = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, pos))
            shown += editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, pos) ? '^' : '.';
        return shown;
    }

    // Scintilla returns all the markers of a line as one bit mask, with bit n set for marker n.
    // Other markers on the line therefore don't disturb the answer.
    bool hasMarker(int line, int marker) const
    {
        return editor->SendScintilla(QsciScintillaBase::SCI_MARKERGET, line) & (1L << marker);
    }

    // Where the text area shows position: the middle of its character.
    QPoint pointOf(long position) const
    {
        const int x = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
        const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
        // Scintilla gives the top left of the character. Half a line's height down and a few
        // pixels right avoid the borders with its neighbours, where a pixel could decide which
        // character is hit.
        return {x + 3, y + int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L)) / 2};
    }
};

TEST_F(DocumentEditorMarks, ASquiggleRunsFromTheColumnToTheEndOfTheWordThere)
{
    // The column counts characters from 0, and -1 means that the message named none. In the sample
    // line "W" is column 2, "(" 13, "ñ" 14 and "x_1" starts at 17, so a mark at 17 underlines
    // three characters and one at 13 just the bracket.
    struct Case { const char *line; int column; std::string underlined; };
    const Case cases[] = {
        {"  WriteString(\xC3\xB1, x_1)", 2, "..^^^^^^^^^^^........"},
        {"  WriteString(\xC3\xB1, x_1)", 17, ".................^^^."},
        {"  WriteString(\xC3\xB1, x_1)", 13, ".............^......."}, // not a word: one character
        {"  WriteString(\xC3\xB1, x_1)", 14, "..............^......"},
        {"  WriteString(\xC3\xB1, x_1)", 40, "....................^"}, // past the end: the last character
        {"  WriteString(\xC3\xB1, x_1)", -1, "..^^^^^^^^^^^^^^^^^^^"}, // no column: the text from its first non-blank
        {"\xC3\xB1 x", -1, "^^^"}, // a letter outside ASCII is no blank
        {"", 3, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.column));
        // Setting the text also removes the marks of the previous case. The second line is there
        // to catch a squiggle that runs over the line break.
        editor->setText(QString::fromUtf8(c.line) + "\nEND M.\n");
        const int id = editor->addMark(MarkCategory::Build, Severity::Error, 0, c.column, "mal");
        EXPECT_EQ(underlined(0), c.underlined);
        EXPECT_EQ(underlined(1), "......");
        // The symbol is expected in each case, even on the empty line, where there is no character
        // to underline.
        EXPECT_TRUE(hasMarker(0, MarkNumbers::BuildErrorMarker));
        EXPECT_EQ(editor->markLine(id), 0);
        // Marks are not part of the text, so adding one must not make the document count as
        // changed.
        EXPECT_FALSE(editor->isModified());
    }
}

TEST_F(DocumentEditorMarks, EachSeverityHasItsOwnMarkerAndIndicatorAndLinesAreClamped)
{
    load("uno dos\ntres\n");
    editor->addMark(MarkCategory::Build, Severity::Warning, 0, 4, "aviso");
    editor->addMark(MarkCategory::Build, Severity::Note, 99, 0, "nota");
    EXPECT_TRUE(hasMarker(0, MarkNumbers::BuildWarningMarker));
    EXPECT_FALSE(hasMarker(0, MarkNumbers::BuildErrorMarker));
    EXPECT_EQ(underlined(0, MarkNumbers::BuildWarningIndicator), "....^^^");
    EXPECT_EQ(underlined(0, MarkNumbers::BuildErrorIndicator), ".......");
    EXPECT_TRUE(hasMarker(1, MarkNumbers::BuildNoteMarker)) << "a line past the end is the last one";
    EXPECT_EQ(editor->markText(0), "aviso");
}

TEST_F(DocumentEditorMarks, MarksFollowTheirLinesAndGoWhenCleared)
{
    load("MODULE M;\nBEGIN\n  x := 1\nEND M.\n");
    // Sets bookmark 0 on the caret's line, the first, to show later that clearing the marks leaves
    // it in place.
    editor->toggleBookmark(0);
    const int first = editor->addMark(MarkCategory::Build, Severity::Error, 2, 2, "x no existe");
    const int second = editor->addMark(MarkCategory::Build, Severity::Warning, 2, 7, "aviso");
    // A line typed above them moves them down with their line.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(editor->markLine(first), 3);
    EXPECT_EQ(editor->markLine(second), 3);
    // Only the error's squiggle shows here, under "x". The warning at column 7 has an indicator of
    // its own.
    EXPECT_EQ(underlined(3), "..^.....");
    // Two marks on a line give their messages in the order they were added, with a line break
    // between them.
    EXPECT_EQ(editor->markText(3), "x no existe\naviso");
    EXPECT_EQ(editor->markText(2), "");

    editor->clearMarks(MarkCategory::Build);
    // The id of a removed mark stays valid to ask about and gives -1.
    EXPECT_EQ(editor->markLine(first), -1);
    EXPECT_EQ(editor->markText(3), "");
    EXPECT_EQ(underlined(3), "........");
    EXPECT_FALSE(hasMarker(3, MarkNumbers::BuildErrorMarker));
    EXPECT_EQ(editor->bookmarkLine(0), 0) << "bookmarks are no marks";

    // Replacing the text takes them away too.
    editor->addMark(MarkCategory::Build, Severity::Error, 0, 1, "x");
    editor->setText("otro\n");
    EXPECT_EQ(editor->markText(0), "");
}

// Every category has its own markers and indicators, and its own records:
// clearing one leaves the others where they were.
TEST_F(DocumentEditorMarks, EachCategoryIsClearedAlone)
{
    using namespace MarkNumbers;
    // One mark of each category with the marker and indicator it should show. An indicator of -1
    // means the category draws no squiggle, and an empty text means it adds nothing to the line's
    // message.
    struct Placed {
        MarkCategory category;
        Severity severity;
        int marker;
        int indicator;
        std::string text;
    };
    const Placed placed[] = {
        {MarkCategory::Build, Severity::Error, BuildErrorMarker, BuildErrorIndicator, "compilar"},
        {MarkCategory::Runtime, Severity::Error, RuntimeErrorMarker, RuntimeErrorIndicator, "ejecutar"},
        {MarkCategory::Check, Severity::Warning, CheckWarningMarker, CheckWarningIndicator, "comprobar"},
        {MarkCategory::Breakpoint, Severity::Note, BreakpointMarker, -1, ""},
        {MarkCategory::CurrentLine, Severity::Note, CurrentLineMarker, -1, ""},
    };
    // Each round loads the text again, puts all five marks on the same line and clears one
    // category. Had two categories shared a marker or an indicator, clearing one would change what
    // is seen of the other.
    for (const Placed &cleared : placed) {
        SCOPED_TRACE("cleared " + std::to_string(int(cleared.category)));
        load("MODULE M;\nBEGIN\n  x := 1\nEND M.\n");
        for (const Placed &p : placed)
            editor->addMark(p.category, p.severity, 2, 2, p.text);
        editor->clearMarks(cleared.category);
        // Collects the messages that should remain, in the order of adding: with the Runtime marks
        // cleared, "compilar" and "comprobar".
        QStringList texts;
        for (const Placed &p : placed) {
            const bool kept = p.category != cleared.category;
            EXPECT_EQ(hasMarker(2, p.marker), kept) << int(p.category);
            if (p.indicator >= 0) {
                EXPECT_EQ(underlined(2, p.indicator), kept ? "..^....." : "........") << int(p.category);
            }
            if (kept && !p.text.empty())
                texts << QString::fromStdString(p.text);
        }
        EXPECT_EQ(editor->markText(2), texts.join('\n'));
        EXPECT_EQ(editor->breakpointLines().size(), cleared.category == MarkCategory::Breakpoint ? 0u : 1u);
        EXPECT_EQ(editor->currentLine(), cleared.category == MarkCategory::CurrentLine ? -1 : 2);
        // The current line has a second marker for its background. It is not in the table, so it
        // is checked here.
        EXPECT_EQ(hasMarker(2, CurrentLineBackground), cleared.category != MarkCategory::CurrentLine);
    }
}

// A check reports the same error as the build, at the same place. Clearing the check's marks must
// drop its copy and keep the build's, so the marks can't be told apart by message and position
// alone.
TEST_F(DocumentEditorMarks, ANewChecksMarksReplaceTheLastChecksAndLeaveTheBuildsAlone)
{
    load("MODULE M;\nBEGIN\n  x := y\nEND M.\n");
    editor->addMark(MarkCategory::Build, Severity::Error, 2, 2, "x no existe");
    editor->addMark(MarkCategory::Check, Severity::Error, 2, 2, "x no existe");
    editor->addMark(MarkCategory::Check, Severity::Error, 1, -1, "falta ;");
    editor->clearMarks(MarkCategory::Check);
    editor->addMark(MarkCategory::Check, Severity::Error, 2, 7, "y no existe");
    // The message of the first check would show up here as a second "x no existe" if it had been
    // left behind.
    EXPECT_EQ(editor->markText(2), "x no existe\ny no existe");
    EXPECT_EQ(editor->markText(1), "");
    EXPECT_EQ(underlined(2, MarkNumbers::CheckErrorIndicator), ".......^");
    EXPECT_EQ(underlined(2, MarkNumbers::BuildErrorIndicator), "..^.....");
    EXPECT_FALSE(hasMarker(1, MarkNumbers::CheckErrorMarker));
}

TEST_F(DocumentEditorMarks, AClickInTheGutterOrTheEditorsCallSetsAndRemovesABreakpoint)
{
    load("MODULE M;\nBEGIN\n  x := 1\nEND M.\n", 4);
    QSignalSpy changed(editor, &DocumentEditor::breakpointsChanged);
    const auto clickGutter = [&](int line) {
        // The height comes from the first character of the line, and the small x puts the click in
        // the gutter, left of the text.
        const QPoint at(5, pointOf(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line)).y());
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, at);
    };
    clickGutter(2);
    EXPECT_EQ(editor->breakpointLines(), std::vector<int>{2});
    EXPECT_TRUE(hasMarker(2, MarkNumbers::BreakpointMarker));
    editor->toggleBreakpoint(); // on the caret's line
    EXPECT_EQ(editor->breakpointLines(), (std::vector<int>{2, 3}));
    clickGutter(2);
    EXPECT_EQ(editor->breakpointLines(), std::vector<int>{3});
    EXPECT_FALSE(hasMarker(2, MarkNumbers::BreakpointMarker));
    // One signal for each of the three toggles, whether it set a breakpoint or removed one.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(editor->markText(3), "") << "a breakpoint says nothing on hover";
}

TEST_F(DocumentEditorMarks, BreakpointsFollowTheirLinesUntilTheTextIsReplaced)
{
    load("MODULE M;\nBEGIN\n  x := 1;\n  y := 2\nEND M.\n", 3);
    editor->toggleBreakpoint();
    key(Qt::Key_Down);
    editor->toggleBreakpoint();
    // The spy starts after both breakpoints are set, so it counts what the edits below cause and
    // not the toggles above.
    QSignalSpy changed(editor, &DocumentEditor::breakpointsChanged);

    // A line typed above them moves them down with their lines.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_EQ(editor->breakpointLines(), (std::vector<int>{3, 4}));
    // Enter moves two breakpoints at once but announces the change a single time.
    EXPECT_EQ(changed.count(), 1);

    // Joined, their lines hold two dots as one breakpoint; a toggle removes both.
    editor->placeCaret(4, 20);
    key(Qt::Key_Delete);
    EXPECT_EQ(editor->breakpointLines(), std::vector<int>{3});
    editor->toggleBreakpointAt(3);
    EXPECT_EQ(editor->breakpointLines(), std::vector<int>{});
    EXPECT_FALSE(hasMarker(3, MarkNumbers::BreakpointMarker));

    editor->toggleBreakpointAt(0);
    // Forgets the signals so far, so that the count below belongs to setText() alone.
    changed.clear();
    editor->setText("otro\n");
    EXPECT_EQ(editor->breakpointLines(), std::vector<int>{});
    EXPECT_EQ(changed.count(), 1);
}

// Setting the line twice without clearing in between shows that the second call takes the arrow
// and the background away from the first line.
TEST_F(DocumentEditorMarks, TheCurrentLineHasAnArrowAndABackgroundOnOneLineAtATime)
{
    load("MODULE M;\nBEGIN\n  x := 1\nEND M.\n");
    editor->setCurrentLine(1);
    editor->setCurrentLine(2);
    EXPECT_EQ(editor->currentLine(), 2);
    EXPECT_FALSE(hasMarker(1, MarkNumbers::CurrentLineMarker));
    EXPECT_FALSE(hasMarker(1, MarkNumbers::CurrentLineBackground));
    EXPECT_TRUE(hasMarker(2, MarkNumbers::CurrentLineMarker));

    // The background is drawn behind the line, past its text.
    const auto backgroundOf = [&](int line) {
        const QPoint at = pointOf(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
        // Pixel 400 must lie right of the text and inside the view: on a letter the colour would
        // be the letter's, not the background's.
        return editor->viewport()->grab().toImage().pixelColor(400, at.y());
    };
    const QColor plain = backgroundOf(1);
    EXPECT_NE(backgroundOf(2), plain);

    editor->clearCurrentLine();
    EXPECT_EQ(editor->currentLine(), -1);
    EXPECT_FALSE(hasMarker(2, MarkNumbers::CurrentLineBackground));
    EXPECT_EQ(backgroundOf(2), plain);
}

// A line's marks are found through the editor's own index of them, which
// must agree with where Scintilla holds each mark after any edit.
TEST_F(DocumentEditorMarks, ALinesMarksAreFoundWhereverEditsMovedThem)
{
    load("a\nbb\nccc\ndd\ne\nff\ng\nhh\n");
    std::vector<int> ids;
    for (int line : {6, 1, 3, 3, 5, 0, 7, 4})
        ids.push_back(editor->addMark(MarkCategory::Build, Severity::Error, line, -1, "m" + std::to_string(ids.size())));
    const auto at = [&](int line, int column) {
        return editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line) + column;
    };
    // Inserting and deleting go straight to Scintilla, past the editor's key handling, so the
    // index has to follow changes of the text itself and not just keys.
    const auto insert = [&](long position, const char *text) {
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, position, text);
    };
    const auto remove = [&](long from, long to) {
        editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, from, to - from);
    };
    struct Edit {
        const char *what;
        std::function<void()> apply;
    };
    // The edits build on each other: each acts on the text the one before left. Positions are
    // worked out inside the lambdas, when an edit is applied, so they fit the text of that moment.
    // Adding or moving an entry changes what those after it do.
    const Edit edits[] = {
        {"lines typed at a marked line's start", [&] { insert(at(3, 0), "x\ny\n"); }},
        {"a line broken in the middle", [&] { insert(at(2, 1), "\n"); }},
        {"lines joined across marks", [&] { remove(at(1, 1), at(5, 1)); }},
        {"whole lines removed from a line's start", [&] { remove(at(1, 0), at(3, 0)); }},
        {"a CR LF pair split and joined", [&] { insert(at(1, 0), "q\r\n"); insert(at(1, 1), "\r"); remove(at(1, 1), at(1, 1) + 1); }},
        {"undo", [&] { editor->undo(); }},
        {"undo again", [&] { editor->undo(); editor->undo(); }},
        {"redo", [&] { editor->redo(); }},
        {"everything removed", [&] { remove(0, editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)); }},
        {"and back", [&] { editor->undo(); }},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply();
        // Goes one line past the last, where no mark can be and the message must be empty.
        for (int line = 0; line <= editor->lines(); ++line) {
            QStringList expected;
            for (std::size_t i = 0; i < ids.size(); ++i)
                if (editor->markLine(ids[i]) == line)
                    expected << QString("m%1").arg(i);
            // The expected text comes from asking each mark for its line, the actual one from
            // asking the line for its marks. Marks that edits have brought onto one line are still
            // listed in the order they were added.
            EXPECT_EQ(editor->markText(line), expected.join('\n')) << "line " << line;
        }
    }
}

TEST_F(DocumentEditorMarks, TheMouseRestingOnTheSquiggleOrTheSymbolShowsTheMessage)
{
    load("MODULE M;\nBEGIN\n  x := 1\nEND M.\n");
    editor->addMark(MarkCategory::Build, Severity::Error, 2, 2, "unknown symbol 'x'");
    const long squiggle = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2) + 2;
    QTest::mouseMove(editor->viewport(), pointOf(squiggle));
    // The message appears some time after the mouse comes to rest, so the check is repeated until
    // it shows or the time runs out.
    QTRY_COMPARE(QToolTip::text(), QString("unknown symbol 'x'"));
    QToolTip::hideText();
    // Qt hides a tooltip with a delay. Without this wait the old message could still be there when
    // the next step expects none.
    QTRY_VERIFY(QToolTip::text().isEmpty());

    // Elsewhere in the text, nothing.
    QTest::mouseMove(editor->viewport(), pointOf(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1) + 1));
    // That nothing appears can't be polled for. The wait has to be longer than the hover delay, or
    // the check would pass before a wrong message had time to show.
    QTest::qWait(900);
    EXPECT_TRUE(QToolTip::text().isEmpty());

    // On the gutter beside the line.
    QTest::mouseMove(editor->viewport(), QPoint(DocumentEditor::GutterWidth - 5, pointOf(squiggle).y()));
    QTRY_COMPARE(QToolTip::text(), QString("unknown symbol 'x'"));
    QToolTip::hideText();
}

} // namespace
