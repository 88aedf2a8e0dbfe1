// The editing commands on real tabs: cut, copy, paste, undo, find, find again and print.
#include "MainWindowFixture.h"

#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "ui/DocumentPrinter.h"
#include "ui/DocumentTab.h"
#include "ui/FindDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Drives the window's actions and key presses on freshly made tabs, then checks the document's
// bytes, the clipboard, the selection and the caret. The platform's beep hook is swapped for one
// that counts here, so a search that finds nothing can be told from one that hits. Tests speak in
// places counted from 1, which the fixture's helpers convert for the editor. The print tests build
// on the same fixture: they print into a PDF in a temporary folder and count its page objects, or
// make the printer fail and read the box that appears.
int beeps = 0;

struct Place {
    int line;   // from 1, as the status bar counts
    int column; // from 1
    bool operator==(const Place &) const = default;
};

// GoogleTest prints a failed comparison through this operator, as 150:13 for example; without it
// the message would show raw bytes.
std::ostream &operator<<(std::ostream &out, const Place &place)
{
    return out << place.line << ':' << place.column;
}

// Pages of a PDF file as Qt writes it: one page object each.
int pdfPageCount(const QString &path)
{
    // Latin-1 turns each byte into one character, so the compressed streams in the file cannot
    // upset the decoding before the search.
    const QString pdf = QString::fromLatin1(QByteArray::fromStdString(readFileBytes(path.toStdString())));
    // The page tree's own node is of type /Pages and must not be counted: between "Page" and "s"
    // there is no word boundary, so \b rejects it. Blanks between the two names are optional.
    return int(pdf.count(QRegularExpression("/Type\\s*/Page\\b(?!s)")));
}

} // namespace

class EditingCommandsTest : public MainWindowTest
{
protected:
    // The counter outlives a test, being at namespace scope, so it is zeroed here. The system's
    // hook is saved before it is replaced; in the other order TearDown would put the counting one
    // back.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        beeps = 0;
        m_systemBeep = zelkated::platform::informationBeep;
        // The hook is a plain function pointer, so this lambda can capture nothing and has to
        // count in a namespace variable.
        zelkated::platform::informationBeep = [] { ++beeps; };
    }

    // Puts the system's beep back for whatever test runs next. Deleting a page also takes it out
    // of the tab widget, which is what makes the loop end.
    void TearDown() override
    {
        zelkated::platform::informationBeep = m_systemBeep;
        EXPECT_TRUE(answerer.done());
        // No modified tab is left to be asked about when the window closes.
        while (window->PageControl->count() > 0)
            delete window->PageControl->widget(0);
    }

    // A new tab holding text (Windows-1252 bytes), the caret at 1,1.
    DocumentEditor *document(std::string_view bytes)
    {
        action("tbNew")->trigger();
        // Relies on the command having made the new tab the active one.
        DocumentEditor *editor = window->activeDocument()->editor();
        editor->setDocumentBytes(bytes);
        return editor;
    }

    // The editor counts lines and columns from 0 and the end is exclusive: {1, 7} to {1, 12}
    // becomes columns 6 to 11 and covers five characters.
    static void select(DocumentEditor *editor, Place from, Place to)
    {
        editor->setSelection(from.line - 1, from.column - 1, to.line - 1, to.column - 1);
    }

    // The editor's caretLine and caretColumn already count from 1, so nothing is converted here,
    // unlike in select().
    static Place caret(DocumentEditor *editor) { return {editor->caretLine(), editor->caretColumn()}; }

    // Searches for the find box's current text, whether or not the box is on screen.
    void findAgain() { action("RepetirBusqueda")->trigger(); }

    // Answers must be queued before the command that opens a modal box, because the command does
    // not return until the box closes.
    ModalAnswerer answerer;

private:
    void (*m_systemBeep)() = nullptr;
};

// Each sender is run on a fresh tab with "beta " selected; undo goes back
// through the other route's undo control, one step for the whole command.
TEST_F(EditingCommandsTest, MenuItemsAndToolButtonsActAlike)
{
    // One command as sent by one control, with the undo control of the other route and the state
    // expected after the command.
    struct Sender {
        const char *name;
        const char *undo;
        const char *text;      // after the command
        const char *clipboard; // after the command
    };
    const Sender senders[] = {
        {"tbCut", "Deshacer1", "alpha gamma\r\n", "beta "},
        {"Cortar1", "tbUndo", "alpha gamma\r\n", "beta "},
        {"tbCopy", "Deshacer1", "alpha beta gamma\r\n", "beta "},
        {"Copiar1", "tbUndo", "alpha beta gamma\r\n", "beta "},
        {"tbPaste", "Deshacer1", "alpha XY gamma\r\n", "XY "},
        {"Pegar1", "tbUndo", "alpha XY gamma\r\n", "XY "},
    };
    for (const Sender &sender : senders) {
        DocumentEditor *editor = document("alpha beta gamma\r\n");
        // Columns 7 to 11 of the line are "beta ", with its trailing blank, so cutting it leaves a
        // single blank between the other words.
        select(editor, {1, 7}, {1, 12});
        // Gives paste something to insert, and lets cut and copy prove that they replaced what was
        // there.
        QApplication::clipboard()->setText("XY ");
        action(sender.name)->trigger();
        EXPECT_EQ(editor->documentBytes(), sender.text) << sender.name;
        EXPECT_EQ(QApplication::clipboard()->text(), sender.clipboard) << sender.name;
        // After a copy there is nothing to undo, so for those senders this also checks that undo
        // does not take back the text the tab was filled with.
        action(sender.undo)->trigger();
        EXPECT_EQ(editor->documentBytes(), "alpha beta gamma\r\n") << sender.name;
    }
}

TEST_F(EditingCommandsTest, CutAndCopyWithoutSelectionAndUntaggedSendersDoNothing)
{
    DocumentEditor *editor = document("alpha\r\n");
    // A known text on the clipboard shows up a cut or copy that would overwrite it with an empty
    // selection.
    QApplication::clipboard()->setText("before");
    action("tbCut")->trigger();
    action("Copiar1")->trigger();
    // The slot is called directly here, with a sender that carries no command and then with none
    // at all; both must be ignored.
    QObject untagged;
    window->evClipBoard(&untagged);
    window->evClipBoard(nullptr);
    EXPECT_EQ(editor->documentBytes(), "alpha\r\n");
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_FALSE(editor->isModified());
}

TEST_F(EditingCommandsTest, ReadOnlyDocumentsAreCopiedButNeverChanged)
{
    DocumentEditor *editor = document("DEFINITION MODULE InOut;\r\n");
    editor->setReadOnly(true);
    // "DEFINITION " takes eleven columns, so MODULE runs from 12 to 17 and 18 is the exclusive
    // end.
    select(editor, {1, 12}, {1, 18});
    QApplication::clipboard()->setText("pegado");
    for (const char *name : {"tbCut", "Pegar1", "tbUndo"})
        action(name)->trigger();
    EXPECT_EQ(editor->documentBytes(), "DEFINITION MODULE InOut;\r\n");
    EXPECT_FALSE(editor->isModified());
    // Copy comes last, so it also shows that the refused commands left the selection in place.
    action("tbCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "MODULE");
}

TEST_F(EditingCommandsTest, WithoutATabEveryCommandIsSilent)
{
    for (const char *name :
         {"tbCut", "Copiar1", "tbPaste", "tbUndo", "RepetirBusqueda", "tbPrint", "Imprimir1", "tbSearch", "Buscar1"})
        action(name)->trigger();
    // The shortcut is tried as well as the actions, since it too must not bring up the find box
    // when there is nothing to search.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(window->FindDialog->isVisible());
    // With a text to look for, the silence that follows comes from the missing tab and not from an
    // empty find text.
    window->FindDialog->setFindText("begin");
    window->FindDialogFind(window.get());
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(window->PageControl->count(), 0);
}

TEST_F(EditingCommandsTest, FindSelectsTheFirstOccurrenceFromTheCaretOrBeeps)
{
    struct Case {
        const char *name;
        const char *text; // Windows-1252
        Place caret;
        const char *find; // UTF-8, as typed
        Place from;       // the selection; {0, 0} for a beep
        Place to;
    };
    // Hits are looked for from the caret downwards, ignoring case, accented letters included. In
    // "begin; begin" with the caret at column 3 the first word has already begun above it, so the
    // hit is 8 to 13. The character outside 1252 must not be turned into "?" on the way: "5?"
    // stands at column 3 and would be a false hit, while the euro sign has its own byte and is
    // found at 6 to 8.
    const Case cases[] = {
        {"empty find text", "begin\r\n", {1, 1}, "", {0, 0}, {0, 0}},
        {"empty document", "", {1, 1}, "begin", {0, 0}, {0, 0}},
        {"capitals", "x\r\nBEGIN\r\n", {1, 1}, "begin", {2, 1}, {2, 6}},
        {"capital first", "x Begin\r\n", {1, 1}, "begin", {1, 3}, {1, 8}},
        {"accented capitals", "a\xF1o A\xD1O\r\n", {1, 2}, "año", {1, 5}, {1, 8}},
        {"caret inside a matching word", "begin; begin\r\n", {1, 3}, "begin", {1, 8}, {1, 13}},
        {"caret at an occurrence", "x begin\r\n", {1, 3}, "BEGIN", {1, 3}, {1, 8}},
        {"caret past the line's end", "begin\r\nbegin\r\n", {1, 9}, "begin", {2, 1}, {2, 6}},
        {"only above the caret", "begin\r\nend\r\n", {2, 2}, "begin", {0, 0}, {0, 0}},
        {"plain substring, no word test", "BEGINNING\r\n", {1, 1}, "ginn", {1, 3}, {1, 7}},
        {"a line break is never matched", "be\r\ngin\r\n", {1, 1}, "begin", {0, 0}, {0, 0}},
        {"a find text holding a line break", "be\r\ngin\r\n", {1, 1}, "be\ngin", {0, 0}, {0, 0}},
        {"a character outside 1252", "x 5? 5\x80\r\n", {1, 1}, "5漢", {0, 0}, {0, 0}},
        {"the euro sign is in 1252", "x 5? 5\x80\r\n", {1, 1}, "5€", {1, 6}, {1, 8}},
    };
    for (const Case &c : cases) {
        DocumentEditor *editor = document(c.text);
        // The caret is walked from the line's start with the Right key because one case needs
        // column 9 on a line that ends at column 6, out in virtual space. Column 3 takes two
        // presses.
        editor->setCursorPosition(c.caret.line - 1, 0);
        for (int column = 1; column < c.caret.column; ++column)
            QTest::keyClick(editor, Qt::Key_Right);
        // Stops the test if the caret did not get there, as the expectations below would then mean
        // nothing.
        ASSERT_EQ(caret(editor), c.caret) << c.name;
        window->FindDialog->setFindText(QString::fromUtf8(c.find));
        // The counter runs on through all the cases, so each compares with its own start.
        const int beepsBefore = beeps;
        findAgain();
        if (c.from.line == 0) {
            EXPECT_EQ(beeps, beepsBefore + 1) << c.name;
            EXPECT_EQ(caret(editor), c.caret) << c.name;
            EXPECT_FALSE(editor->hasSelectedText()) << c.name;
        } else {
            EXPECT_EQ(beeps, beepsBefore) << c.name;
            int lineFrom, indexFrom, lineTo, indexTo;
            editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
            // The inner parentheses are needed: the macro would otherwise split its arguments at
            // the comma inside the braces.
            EXPECT_EQ((Place{lineFrom + 1, indexFrom + 1}), c.from) << c.name;
            // The caret must end behind the hit, so that the next search goes on from there and
            // does not find the same one again.
            EXPECT_EQ(caret(editor), c.to) << c.name;
            // Counted in characters, not bytes: AÑO from column 5 to 8 gives 3.
            EXPECT_EQ(editor->selectedText().size(), c.to.column - c.from.column) << c.name;
        }
    }
}

// F3 from anywhere in the window and the find box's button both search on,
// never wrapping; each hit is scrolled into view.
TEST_F(EditingCommandsTest, FindAgainWalksEveryOccurrenceBelowThenBeeps)
{
    std::string text = "BEGIN x\r\n";
    for (int line = 2; line <= 400; ++line)
        text += line == 150 ? "begin; Begin\r\n" : line == 390 ? "  bEgIn\r\n" : "x\r\n";
    DocumentEditor *editor = document(text);
    editor->setCursorPosition(0, 2);
    window->FindDialog->setFindText("begin");

    // The focus is put outside the editor to show that F3 works from the messages pane too.
    window->memMensajes->setFocus();
    QTest::keyClick(window->memMensajes, Qt::Key_F3);
    EXPECT_EQ(caret(editor), (Place{150, 6}));
    action("tbSearch")->trigger();
    ASSERT_TRUE(window->FindDialog->isVisible());
    // The box must not be modal, since the editor is typed into below while it is still open.
    EXPECT_FALSE(window->FindDialog->isModal());
    window->FindDialog->findChild<QPushButton *>("bbtFindNext")->click();
    // The second hit on the line starts at column 8, after "begin; ", and ends before 13.
    EXPECT_EQ(caret(editor), (Place{150, 13}));
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(caret(editor), (Place{390, 8}));
    const long firstVisible = editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long linesOnScreen = editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    EXPECT_LE(firstVisible, 389);
    EXPECT_GT(firstVisible + linesOnScreen, 389);
    EXPECT_EQ(beeps, 0);

    // Both searches fail: each gives its own beep and leaves the last hit selected.
    findAgain();
    findAgain();
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(caret(editor), (Place{390, 8}));
    EXPECT_EQ(editor->selectedText(), "bEgIn");
}

// Far below the caret, past accented letters that take two bytes each in the editor.
TEST_F(EditingCommandsTest, FindReachesAHitMegabytesBelow)
{
    std::string text;
    // The literal is split after \xF1 because the "a" that follows is a hexadecimal digit and
    // would be read as part of the escape.
    for (int line = 0; line < 200000; ++line)
        text += "\xF1" "and\xFA\r\n";
    text += "x \xC1rbol\r\n";
    DocumentEditor *editor = document(text);
    window->FindDialog->setFindText(QString::fromUtf8("árbol"));
    findAgain();
    EXPECT_EQ(editor->selectedText(), QString::fromUtf8("Árbol"));
    // The 200000 filler lines put the hit on the next one; it starts at column 3 and has five
    // letters. The two accents on each filler line would throw the place off by 400000 if
    // characters were taken for bytes.
    EXPECT_EQ(caret(editor), (Place{200001, 8}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(EditingCommandsTest, TheFindBoxIsShownOnceAndSearchesTheActiveTab)
{
    DocumentEditor *first = document("uno dos\r\n");
    action("Buscar1")->trigger();
    action("tbSearch")->trigger();
    EXPECT_TRUE(window->FindDialog->isVisible());
    // Both controls must share one box; a second one would show up among the window's children.
    EXPECT_EQ(window->findChildren<FindDialog *>().size(), 1);

    // The new tab becomes the active one while the box stays open, so the box has to look up its
    // target when the button is pressed.
    DocumentEditor *second = document("dos uno\r\n");
    window->FindDialog->setFindText("uno");
    window->FindDialog->findChild<QPushButton *>("bbtFindNext")->click();
    EXPECT_EQ(second->selectedText(), "uno");
    EXPECT_FALSE(first->hasSelectedText());
    EXPECT_TRUE(window->FindDialog->isVisible());

    window->FindDialog->close();
    second->setFocus();
    QTest::keyClick(second, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window->FindDialog->isVisible());
    auto *findEdit = window->FindDialog->findChild<QLineEdit *>("edFindText");
    // The last text is kept and comes up selected, so typing replaces it.
    EXPECT_EQ(findEdit->selectedText(), "uno");
}

// Adds printing to the editing fixture; with an output file set, the printer writes a PDF there
// and needs no real device.
class PrintTest : public EditingCommandsTest
{
protected:
    // Prints text through the print command into a PDF file; its page count.
    int printedPages(std::string_view text)
    {
        document(text);
        const QString pdf = folder.filePath("salida.pdf");
        // A print that writes nothing would otherwise be measured by the pages of the one before.
        QFile::remove(pdf);
        window->SynEditPrint->printer().setOutputFileName(pdf);
        action("tbPrint")->trigger();
        return pdfPageCount(pdf);
    }

    QTemporaryDir folder;
};

TEST_F(PrintTest, PrintsEveryPageAndWrapsLongLines)
{
    std::string shortLines, longLines;
    for (int i = 0; i < 100; ++i) {
        shortLines += "WriteString('hola');\r\n";
        // Forty words of eight characters make a line of 320, far wider than a page.
        for (int word = 0; word < 40; ++word)
            longLines += "palabra ";
        longLines += "\r\n";
    }
    const int shortPages = printedPages(shortLines);
    // More than one page is needed for the comparison below to say something; with 2 pages here
    // the long lines must fill at least 6.
    EXPECT_GE(shortPages, 2);
    // Each long line is four printed lines or more when it wraps; cut at
    // the margin, it would take no more room than a short one.
    EXPECT_GE(printedPages(longLines), 3 * shortPages);
    // An empty document still gives a sheet.
    EXPECT_EQ(printedPages(""), 1);
    EXPECT_TRUE(answerer.seen().isEmpty());
}

TEST_F(PrintTest, TheBodyFontIsThePrototypeEditorsOfThePrintTime)
{
    // Printing once before the size changes shows that the font is taken anew at each print and
    // not kept from the first.
    printedPages("MODULE M;\r\n");
    window->ProgramEdit->setFontPointSize(14);
    EXPECT_EQ(printedPages("MODULE M;\r\n"), 1);
    auto *lines = window->findChild<DocumentEditor *>("SynEditPrintLines");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->fontPointSize(), 14);
    EXPECT_EQ(lines->font().family(), window->ProgramEdit->font().family());
}

TEST_F(PrintTest, APrinterThatCannotStartShowsTheFailureBox)
{
    document("MODULE M;\r\n");
    // The folder does not exist, so the PDF cannot be created and the print fails at its start.
    window->SynEditPrint->printer().setOutputFileName(folder.filePath("no/existe/salida.pdf"));
    answerer.pressButton(QMessageBox::Ok);
    action("Imprimir1")->trigger();
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen()[0].text, "Fallo al Imprimir...");
}

TEST_F(PrintTest, WithoutAPrinterTheFailureBoxIsAllTheUserSees)
{
    // Checked before anything is sent, because this test sets no output file and would print on
    // real paper.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: a page would come out";
    document("MODULE M;\r\n");
    answerer.pressButton(QMessageBox::Ok);
    action("tbPrint")->trigger();
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen()[0].text, "Fallo al Imprimir...");
    EXPECT_EQ(answerer.seen()[0].title, QApplication::applicationName());
    // The printer is asked first: the document was not laid out for nothing.
    auto *lines = window->findChild<DocumentEditor *>("SynEditPrintLines");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->documentBytes(), "");
}
