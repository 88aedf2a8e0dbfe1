// The set of open documents: what each change to it signals, and documents found by their files.
#include "MainWindowFixture.h"

#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

// Checks the set of open documents directly, without dialogs or menu commands. SetUp() takes the
// set from the main window of the base fixture, and the cases call it to open, create, rename,
// save, close and find documents. Results are read back from the signals, the tab captions, the
// editors and the files on disk. All files lie in a temporary folder made anew for each case.
// Since the set and the tab widget show the same documents, a change made through one is checked
// in the other.
class DocumentSetTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        documents = window->documents();
    }

    void TearDown() override
    {
        // Empties the tab widget directly, not through the set, so modified documents left by a
        // case go without a question.
        while (window->PageControl->count() > 0)
            delete window->PageControl->widget(0);
    }

    // Writes the bytes exactly as given and returns the full path, ready to be opened.
    QString file(const QString &name, std::string_view bytes)
    {
        const QString path = folder.filePath(name);
        writeFileBytes(path.toStdString(), bytes);
        return path;
    }

    QString caption(DocumentTab *document) const
    {
        return window->PageControl->tabText(window->PageControl->indexOf(document));
    }

    QTemporaryDir folder;
    // Belongs to the window; null until SetUp() has run.
    DocumentSet *documents = nullptr;
};

TEST_F(DocumentSetTest, EveryChangeOfADocumentIsSignalled)
{
    QSignalSpy opened(documents, &DocumentSet::opened);
    QSignalSpy modified(documents, &DocumentSet::modified);
    QSignalSpy saved(documents, &DocumentSet::saved);
    QSignalSpy renamed(documents, &DocumentSet::renamed);
    QSignalSpy closing(documents, &DocumentSet::closing);
    // The spies only count here; these lists keep which document each signal named.
    QList<DocumentTab *> edited;
    QList<DocumentTab *> closed;
    QObject::connect(documents, &DocumentSet::modified, [&](DocumentTab *document) { edited << document; });
    QObject::connect(documents, &DocumentSet::closing, [&](DocumentTab *document) { closed << document; });

    const QString path = file("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    DocumentTab *document = documents->open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(modified.count(), 0) << "loading is no edit";
    EXPECT_EQ(documents->active(), document);
    EXPECT_EQ(caption(document), "Hola.mod");
    EXPECT_FALSE(document->editor()->isReadOnly());

    QTest::keyClicks(document->editor(), "x");
    // At least one, as a single key press may signal more than once.
    EXPECT_GE(modified.count(), 1);
    EXPECT_EQ(edited.constLast(), document);

    const QString other = folder.filePath("Otro.mod");
    // Renaming changes the path and the caption but writes nothing; the text reaches Otro.mod only
    // with the save below. The signal's second argument is the old path.
    documents->rename(document, other);
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.constFirst().at(1).toString(), path);
    EXPECT_EQ(caption(document), "Otro.mod");

    // An empty optional means success. Both kinds of save write the file and signal it; they
    // differ only in the modified mark.
    EXPECT_EQ(documents->save(document, DocumentSet::AfterSave::KeepModified), std::nullopt);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_TRUE(document->editor()->isModified());
    EXPECT_EQ(documents->save(document, DocumentSet::AfterSave::ClearModified), std::nullopt);
    EXPECT_FALSE(document->editor()->isModified());
    EXPECT_EQ(readFileBytes(other.toStdString()), "xMODULE Hola;\nEND Hola.\n");

    // A failed write is no save.
    documents->rename(document, folder.filePath("falta/Otro.mod"));
    // A value in the result is the failure. The count stays at 2, from the two good saves before.
    EXPECT_NE(documents->save(document, DocumentSet::AfterSave::ClearModified), std::nullopt);
    EXPECT_EQ(saved.count(), 2);

    DocumentTab *second = documents->create();
    EXPECT_EQ(opened.count(), 2) << "a new document comes into the set too";
    EXPECT_TRUE(second->isUntitled());
    documents->close(second);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(closed, QList<DocumentTab *>{second});
    EXPECT_EQ(documents->documents(), QList<DocumentTab *>{document});
}

TEST_F(DocumentSetTest, OpenOptionsAndAFileThatCannotBeRead)
{
    const QString path = file("Pila.def", "DEFINITION MODULE Pila;\nEND Pila.\n");
    // A given caption replaces the file name on the tab, while the path stays that of the real
    // file.
    DocumentTab *library = documents->open(path, {.readOnly = true, .asTemplate = false, .caption = "PILA.DEF"});
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->editor()->isReadOnly());
    EXPECT_EQ(caption(library), "PILA.DEF");
    EXPECT_EQ(library->path(), path);

    // The same file as a template lends only its text: the document has no path, so a save cannot
    // write back over the file.
    DocumentTab *fromTemplate = documents->open(path, {.readOnly = false, .asTemplate = true, .caption = {}});
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_TRUE(fromTemplate->isUntitled());
    EXPECT_EQ(caption(fromTemplate), "");
    EXPECT_EQ(fromTemplate->editor()->documentBytes(), "DEFINITION MODULE Pila;\nEND Pila.\n");

    // Made after the two good opens, so it counts only the failing one, whose empty tab still
    // signals once even though open() returns null.
    QSignalSpy opened(documents, &DocumentSet::opened);
    EXPECT_EQ(documents->open(folder.filePath("Falta.mod")), nullptr);
    EXPECT_EQ(window->PageControl->count(), 3) << "an empty untitled tab is left, as Open leaves it";
    EXPECT_TRUE(documents->active()->isUntitled());
    EXPECT_EQ(documents->active()->editor()->documentBytes(), "");
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(DocumentSetTest, DocumentsAreFoundByTheirFilesWhateverThePathSays)
{
    QDir(folder.path()).mkpath("sub");
    const QString path = file("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    ASSERT_TRUE(QFile::link(path, folder.filePath("enlace.mod")));
    // An untitled document is in the set throughout, so the search for an empty path below has
    // something it could wrongly match.
    documents->create();
    // Opened through a detour, so its stored text differs from the plain path and from the link.
    // The find() calls succeed only if files are compared, not spellings.
    DocumentTab *hola = documents->open(folder.filePath("sub/../Hola.mod"));
    DocumentTab *last = documents->create();

    EXPECT_EQ(documents->find(path), hola);
    EXPECT_EQ(documents->find(folder.filePath("enlace.mod")), hola);
    EXPECT_EQ(documents->find(folder.filePath("Falta.mod")), nullptr);
    EXPECT_EQ(documents->find(QString()), nullptr) << "an untitled document has no file";

    // show() takes the open one rather than opening it again.
    EXPECT_EQ(documents->show(folder.filePath("enlace.mod")), hola);
    EXPECT_EQ(documents->active(), hola);
    EXPECT_EQ(window->PageControl->count(), 3);
    // Makes another tab active, so that placing the caret in the first one would be noticed if it
    // switched tabs.
    documents->activate(last);

    // "END Hola." has 9 characters, so column 40 is cut to 10, the place behind the last one.
    documents->placeCaret(hola, 2, 40);
    EXPECT_EQ(documents->active(), last) << "placing the caret does not choose the tab";
    EXPECT_EQ(hola->editor()->caretLine(), 2);
    EXPECT_EQ(hola->editor()->caretColumn(), 10) << "never past the line's end";
    documents->placeCaret(hola, 9, 0);
    EXPECT_EQ(std::pair(hola->editor()->caretLine(), hola->editor()->caretColumn()), std::pair(2, 1));
}
