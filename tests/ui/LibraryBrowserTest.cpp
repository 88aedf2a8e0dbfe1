// The library browser on a real window: Enter in the search box, F1 in a document, double-click on a hit.
#include "MainWindowFixture.h"

#include "core/LibraryPath.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "support/SavedVariables.h"
#include "ui/DocumentTab.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>


namespace {

const char *const kInOut = "DEFINITION MODULE InOut;\r\nPROCEDURE WriteString(s: ARRAY OF CHAR);\r\nEND InOut.\r\n";
const char *const kStrIO = "DEFINITION MODULE StrIO;\r\n(* writestring, en un comentario *)\r\nEND StrIO.\r\n";
const char *const kOtro = "DEFINITION MODULE Otro;\r\nEND Otro.\r\n";

} // namespace

class LibraryBrowserTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(m_library.isValid());
        writeFileBytes(libraryFile("InOut.DEF").toStdString(), kInOut);
        writeFileBytes(libraryFile("StrIO.def").toStdString(), kStrIO);
        writeFileBytes(libraryFile("Otro.Def").toStdString(), kOtro);
        zelkated::SetLibraryPath(QFile::encodeName(m_library.path()).toStdString());
    }
    void TearDown() override
    {
        while (window->PageControl->count() > 0)
            delete window->PageControl->widget(0);
    }

    QString libraryFile(const QString &name) const { return m_library.path() + "/" + name; }

    // The library's files among names, in the order its listing gives them.
    QStringList inListingOrder(const QStringList &names) const
    {
        QStringList ordered;
        for (const auto &name : zelkated::platform::listVisibleFiles(QFile::encodeName(m_library.path()).toStdString())) {
            if (names.contains(QString::fromStdString(name)))
                ordered << QString::fromStdString(name);
        }
        return ordered;
    }

    QStringList entries() const
    {
        QStringList items;
        for (int i = 0; i < window->lbDef->count(); ++i)
            items << window->lbDef->item(i)->text();
        return items;
    }

    void search(const QString &text)
    {
        window->edFindDef->setFocus();
        window->edFindDef->setText(text);
        QTest::keyClick(window->edFindDef, Qt::Key_Return);
    }

    // A new document holding line, the caret moved there by keys: Home, then
    // Right column times (past the end of the line, into virtual space).
    DocumentEditor *documentWithCaret(const QString &line, int column)
    {
        window->tbNewClick(nullptr);
        DocumentEditor *editor = window->activeDocument()->editor();
        editor->setText(line);
        QTest::keyClick(editor, Qt::Key_Home);
        for (int i = 0; i < column; ++i)
            QTest::keyClick(editor, Qt::Key_Right);
        return editor;
    }

    void doubleClickEntry(int row)
    {
        QListWidget *list = window->lbDef;
        const QPoint at = row < 0 ? list->viewport()->rect().center() : list->visualItemRect(list->item(row)).center();
        // As a mouse sends it: a click, then the second press as a double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Nothing may show a box here.
    ModalAnswerer answerer;

private:
    QTemporaryDir m_library;
    SavedVariables m_savedLibrary{"M2LIB"};
};

TEST_F(LibraryBrowserTest, EnterSearchesTextsOfTwoCharactersOrMore)
{
    const QStringList both = inListingOrder({"InOut.DEF", "StrIO.def"});
    struct Case {
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {}},
        {"E", {}},                                                    // one character is not searched
        {"E ", inListingOrder({"InOut.DEF", "StrIO.def", "Otro.Def"})}, // a blank counts, and is matched
        {"WRITESTRING", both},
        {"Nunca", {}},
    };
    for (const Case &c : cases) {
        window->lbDef->addItem("anterior");
        search(c.text);
        EXPECT_EQ(entries(), c.expected) << c.text.toStdString();
        EXPECT_EQ(window->edFindDef->text(), c.text) << "Enter inserts nothing";
    }
}

TEST_F(LibraryBrowserTest, F1LooksUpTheIdentifierAtTheCaret)
{
    struct Case {
        QString line;
        int column;
        QString word;
    };
    const Case cases[] = {
        {"WriteString", 11, "WriteString"},                     // after the word, at the end of the line
        {"WriteString x", 11, "WriteString"},                   // between the word and a blank
        {"x WriteString", 2, "WriteString"},                    // between a blank and the word
        {"x  WriteString", 2, ""},                              // blanks on both sides
        {"WriteString", 13, ""},                                // beyond the end of the line
        {"", 0, ""},
        {"  WriteString(", 5, "WriteString"},                   // as the run "WriteString(" without its "("
        {"  WriteString(", 14, "WriteString"},
        {"x;", 0, "x"},                                         // too short to search
        {"x;", 2, "x"},
        // Not the run of non-blanks: the identifier under the caret.
        {"InOut.WriteString('x');", 10, "WriteString"},
        {"InOut.WriteString('x');", 3, "InOut"},
        {"WriteString('Hello')", 4, "WriteString"},
        {"Foo();", 1, "Foo"},
        {";", 0, ""},
    };
    for (const Case &c : cases) {
        DocumentEditor *editor = documentWithCaret(c.line, c.column);
        window->lbDef->addItem("anterior");
        QTest::keyClick(editor, Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_EQ(window->edFindDef->text(), c.word) << c.line.toStdString() << " at " << c.column;
        const QStringList expected = c.word == "WriteString" ? inListingOrder({"InOut.DEF", "StrIO.def"})
                                     : c.word == "InOut"     ? QStringList{"InOut.DEF"}
                                                             : QStringList();
        EXPECT_EQ(entries(), expected) << c.line.toStdString() << " at " << c.column;
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_EQ(editor->text(), c.line) << "F1 types nothing";
    }
}

TEST_F(LibraryBrowserTest, DoubleClickOpensTheEntryReadOnlyWithTheWordSelected)
{
    search("writestring");
    const int row = int(entries().indexOf("InOut.DEF"));
    ASSERT_GE(row, 0);
    const int tabs = window->PageControl->count();
    doubleClickEntry(row);

    ASSERT_EQ(window->PageControl->count(), tabs + 1);
    DocumentTab *document = window->activeDocument();
    DocumentEditor *editor = document->editor();
    EXPECT_EQ(window->PageControl->tabText(window->PageControl->currentIndex()), "InOut.DEF");
    EXPECT_EQ(document->path(), libraryFile("InOut.DEF"));
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(editor->selectedText(), "WriteString");
    EXPECT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, "xyz");
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->documentBytes(), kInOut) << "a library file cannot be typed into";
}

// A name in Windows-1252 on a UTF-8 system: shown with the replacement
// character, opened by its own bytes.
TEST_F(LibraryBrowserTest, AnEntryWhoseNameIsNoValidTextOpensByItsBytes)
{
    const QByteArray name = "A\xf1o.def";
    writeFileBytes((QFile::encodeName(libraryFile("")) + name).toStdString(), kOtro);
    search("otro");
    const int row = int(entries().indexOf(QString::fromUtf8("A\xEF\xBF\xBDo.def")));
    ASSERT_GE(row, 0) << entries().join(' ').toStdString();
    doubleClickEntry(row);
    EXPECT_EQ(window->activeDocument()->editor()->documentBytes(), kOtro);
    EXPECT_TRUE(window->activeDocument()->editor()->isReadOnly());
}

TEST_F(LibraryBrowserTest, FailedOpeningsLeaveOneEmptyEditableTab)
{
    auto expectEmptyTab = [&](const char *what) {
        DocumentTab *document = window->activeDocument();
        ASSERT_NE(document, nullptr) << what;
        EXPECT_TRUE(document->isUntitled()) << what;
        EXPECT_TRUE(document->editor()->text().isEmpty()) << what;
        EXPECT_FALSE(document->editor()->isReadOnly()) << what;
        EXPECT_TRUE(window->PageControl->tabText(window->PageControl->currentIndex()).isEmpty()) << what;
    };

    doubleClickEntry(-1);
    EXPECT_EQ(window->PageControl->count(), 1);
    expectEmptyTab("empty list");

    search("writestring");
    QFile::remove(libraryFile(entries().front()));
    doubleClickEntry(0);
    EXPECT_EQ(window->PageControl->count(), 2);
    expectEmptyTab("deleted file");
    EXPECT_TRUE(answerer.seen().isEmpty());
}

TEST_F(LibraryBrowserTest, EnterInTheListOpensNothing)
{
    search("writestring");
    window->lbDef->setCurrentRow(0);
    window->lbDef->setFocus();
    QTest::keyClick(window->lbDef, Qt::Key_Return);
    EXPECT_EQ(window->PageControl->count(), 0);
}
