// The document commands on real tabs, dialogs and files: New, Open, Close, Save, Save As.
#include "MainWindowFixture.h"

#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"
#include "ui/StatusBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The template is read from beside the running executable.
QString templatePath()
{
    // Asks for the executable's own directory, not the current one, so the result does not depend
    // on where the process stands.
    return QCoreApplication::applicationDirPath() + "/nuevo.txt";
}

// Starts with its line break because the document's path goes in front of it; for an untitled
// document the question stands alone.
const QString kQuestion = QString::fromUtf8("\n\rNo se guardó. ¿Guardar ahora?");

} // namespace

// The cases drive the main window through its actions and let queued answers close the modals that
// appear. An answer must be queued before the command that needs it, in the order the modals open.
// The answerer also records each modal in seen(), and its indexes run through the whole case,
// including the dialogs of openFile().
class DocumentCommandsTest : public MainWindowTest
{
protected:
    // Deleting a page makes QTabWidget drop its tab, so the count falls and the loop ends. It goes
    // past the close command and therefore past its question about unsaved changes.
    void TearDown() override
    {
        // Leave no modified tab behind to be asked about at close, and no
        // template for the cases that do not start from this fixture.
        while (window->PageControl->count() > 0)
            delete window->PageControl->widget(0);
        QFile::remove(templatePath());
    }

    // Triggers a command and waits until every queued answer has been given.
    void run(const char *command)
    {
        // The trigger returns only after the command and its modals are over. The check after it
        // catches answers that no modal asked for, which would otherwise be given to a later one.
        action(command)->trigger();
        EXPECT_TRUE(answerer.done()) << command;
    }

    DocumentTab *active() const { return window->activeDocument(); }
    // Only for use while a tab is open: with none, activeDocument() is null.
    DocumentEditor *editor() const { return active()->editor(); }
    // An editor reports its changes once its update is over: after the events queued now.
    QString panel(int n) const
    {
        QCoreApplication::processEvents();
        return window->statusPanels()->panelText(n);
    }
    // Also empty when no tab is open, since the index is then -1, so an empty caption alone does
    // not prove an untitled tab.
    QString caption() const { return window->PageControl->tabText(window->PageControl->currentIndex()); }

    // Adds one record to seen(), the open dialog, so after a single call the first box of a case
    // stands at index 1.
    DocumentTab *openFile(const QString &path)
    {
        answerer.chooseFile(path);
        run("tbOpen");
        return active();
    }

    QTemporaryDir folder;
    ModalAnswerer answerer;
};

TEST_F(DocumentCommandsTest, OnlyNewFromTheToolBarOrTheMenuLoadsTheTemplate)
{
    writeFileBytes(templatePath().toStdString(), "MODULE Nuevo;\r\nEND Nuevo.\r\n");
    const QString source = folder.filePath("otro.mod");
    writeFileBytes(source.toStdString(), "MODULE Otro;\nEND Otro.\n");

    // The tool button and the menu item each open a tab, which with the file opened afterwards
    // makes the three counted below.
    for (const char *command : {"tbNew", "miNuevo"}) {
        run(command);
        EXPECT_EQ(editor()->documentBytes(), "MODULE Nuevo;\r\nEND Nuevo.\r\n") << command;
        EXPECT_TRUE(active()->isUntitled()) << command;
        EXPECT_FALSE(editor()->isModified()) << command;
        EXPECT_EQ(caption(), "") << command;
        EXPECT_TRUE(editor()->hasFocus()) << command;
    }
    openFile(source);
    EXPECT_EQ(editor()->documentBytes(), "MODULE Otro;\nEND Otro.\n");
    EXPECT_EQ(window->PageControl->count(), 3);
    EXPECT_EQ(panel(3), "Abriendo sin configuración") << "the message line is left alone";
}

TEST_F(DocumentCommandsTest, AMissingTemplateGivesAnEmptyTabAndAMessage)
{
    // The fixture puts no template in place and removes one after each case, so here there is
    // none.
    run("tbNew");
    EXPECT_EQ(window->PageControl->count(), 1);
    EXPECT_EQ(editor()->documentBytes(), "");
    EXPECT_EQ(panel(3), "No se pudo encontrar plantilla");

    // A later good New does not clear the message line.
    writeFileBytes(templatePath().toStdString(), "x\r\n");
    run("miNuevo");
    EXPECT_EQ(panel(3), "No se pudo encontrar plantilla");
}

TEST_F(DocumentCommandsTest, OpeningTheSameFileTwiceGivesTwoIndependentTabs)
{
    const QString path = folder.filePath("pila.mod");
    writeFileBytes(path.toStdString(), "MODULE Pila;\r\nEND Pila.\r\n");
    DocumentTab *first = openFile(path);
    DocumentTab *second = openFile(path);
    ASSERT_NE(first, second);
    EXPECT_EQ(window->PageControl->tabText(0), "pila.mod");
    EXPECT_EQ(window->PageControl->tabText(1), "pila.mod");
    EXPECT_EQ(second->path(), path);
    // The keys go straight to the second editor. Only that one may become modified, which shows
    // that the tabs do not share a document.
    QTest::keyClicks(second->editor(), "x");
    EXPECT_TRUE(second->editor()->isModified());
    EXPECT_FALSE(first->editor()->isModified());
}

TEST_F(DocumentCommandsTest, AFileThatCannotBeReadLeavesAnEmptyUntitledTab)
{
    // The file goes away between the dialog and the read.
    const QString path = folder.filePath("fugaz.mod");
    writeFileBytes(path.toStdString(), "MODULE Fugaz;\r\n");
    // accept() only marks the dialog as finished; its modal loop returns after this callback. So
    // the file exists when the dialog accepts the name and is gone by the time the command reads
    // it.
    answerer.answerNextModal([path](QWidget *modal) {
        modal->findChild<QLineEdit *>("fileNameEdit")->setText(path);
        static_cast<QDialog *>(modal)->accept();
        QFile::remove(path);
    });
    run("tbOpen");
    ASSERT_EQ(window->PageControl->count(), 1);
    EXPECT_TRUE(active()->isUntitled());
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(editor()->documentBytes(), "");
    EXPECT_TRUE(answerer.seen().size() == 1) << "no message";
}

TEST_F(DocumentCommandsTest, EditedFilesKeepTheirLineBreaks)
{
    // The expected bytes keep each file's own line break. The third file lacks a final one, and
    // saving adds it in the style of the rest: "END A." becomes "END A.\n".
    const struct {
        const char *name;
        const char *bytes, *saved;
    } cases[] = {
        {"lf.mod", "MODULE A;\nEND A.\n", "xMODULE A;\nEND A.\n"},
        {"crlf.mod", "MODULE A;\r\nEND A.\r\n", "xMODULE A;\r\nEND A.\r\n"},
        {"sin-final.mod", "MODULE A;\nEND A.", "xMODULE A;\nEND A.\n"},
    };
    for (const auto &c : cases) {
        const QString path = folder.filePath(c.name);
        writeFileBytes(path.toStdString(), c.bytes);
        openFile(path);
        // After opening, the caret is at the start of the text, hence the "x" in front of the
        // first line.
        QTest::keyClicks(editor(), "x");
        run("miGuardar");
        EXPECT_EQ(readFileBytes(path.toStdString()), c.saved) << c.name;
        EXPECT_FALSE(editor()->isModified()) << c.name;
    }
}

TEST_F(DocumentCommandsTest, CloseActivatesThePageBeforeOrTheLastAfterTheFirst)
{
    for (int i = 0; i < 3; ++i)
        run("tbNew");
    QTabWidget *tabs = window->PageControl;
    // Held as pointers because the indexes shift with each close: after the first tab goes, the
    // third page is at index 1.
    QWidget *second = tabs->widget(1);
    QWidget *third = tabs->widget(2);

    tabs->setCurrentIndex(0);
    // Closing the first page has no page before it, so the last one is chosen. Closing that in
    // turn picks the one before, and the final close leaves no active document. The tabs are
    // unmodified, so no question appears.
    run("tbClose");
    EXPECT_EQ(tabs->currentWidget(), third);

    tabs->setCurrentWidget(third);
    run("CerrarArchivo1");
    EXPECT_EQ(tabs->currentWidget(), second);

    run("tbClose");
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_EQ(window->activeDocument(), nullptr);
}

TEST_F(DocumentCommandsTest, WithNoTabOpenEveryDocumentCommandDoesNothing)
{
    writeFileBytes(templatePath().toStdString(), "x\r\n");
    // Each command under both its tool button and its menu item. An unexpected dialog would show
    // up in seen().
    for (const char *command : {"tbClose", "CerrarArchivo1", "tbSave", "miGuardar", "tbSaveAs", "Guardarcomo1"}) {
        run(command);
        EXPECT_EQ(window->PageControl->count(), 0) << command;
        EXPECT_TRUE(answerer.seen().isEmpty()) << command;
    }
    EXPECT_EQ(panel(3), "Abriendo sin configuración");
}

TEST_F(DocumentCommandsTest, ConfirmSaveAsksWithThePathAndTheExactQuestion)
{
    const QString path = folder.filePath("titulado.mod");
    writeFileBytes(path.toStdString(), "A\r\n");
    openFile(path);
    // With no document the answer is true, so a caller may go on.
    EXPECT_TRUE(window->ConfirmSave(nullptr)) << "nothing to ask about";
    EXPECT_EQ(answerer.seen().size(), 1) << "the open dialog only";

    QTest::keyClicks(editor(), "x");
    run("tbNew");
    QTest::keyClicks(editor(), "y");
    // The untitled tab was made last and is the active one, so it is asked about first: seen()
    // holds the open dialog at 0, the untitled question at 1 and the titled one at 2.
    answerer.pressButton(QMessageBox::No);
    run("tbClose");                    // the untitled one
    window->PageControl->setCurrentIndex(0);
    answerer.pressButton(QMessageBox::No);
    run("tbClose");                    // the titled one

    ASSERT_EQ(answerer.seen().size(), 3);
    EXPECT_EQ(answerer.seen()[1].title, "Atención...");
    EXPECT_EQ(answerer.seen()[1].text, kQuestion);
    EXPECT_EQ(answerer.seen()[2].text, path + kQuestion);
    EXPECT_EQ(window->PageControl->count(), 0) << "No discards";
    // The edit was dropped with the tab and the file on disk is unchanged.
    EXPECT_EQ(readFileBytes(path.toStdString()), "A\r\n");
}

TEST_F(DocumentCommandsTest, SaveAsLeavesTheDocumentModifiedAndSaveClearsIt)
{
    run("tbNew");
    QTest::keyClicks(editor(), "a");
    const QString path = folder.filePath("como.mod");
    answerer.chooseFile(path);
    run("tbSaveAs");
    // A text without any line break is written with a final CR LF: "a" becomes "a\r\n".
    EXPECT_EQ(readFileBytes(path.toStdString()), "a\r\n");
    EXPECT_EQ(caption(), "como.mod");
    // Save As writes the file and takes its name but keeps the modified mark; only the Save below
    // clears it.
    EXPECT_TRUE(editor()->isModified());
    EXPECT_EQ(panel(1), "Modificado");

    run("tbSave");
    EXPECT_FALSE(editor()->isModified());
    EXPECT_EQ(panel(1), "");
    EXPECT_EQ(answerer.seen().size(), 1) << "a titled document is saved without a dialog";
}

TEST_F(DocumentCommandsTest, ACancelledSaveAsStillLeavesItsNameInTheSaveDialog)
{
    const QString path = folder.filePath("p.mod");
    writeFileBytes(path.toStdString(), "viejo\r\n");
    openFile(path);
    // Cancels Save As on the titled document, yet its name p.mod is remembered and offered next to
    // a different, untitled one.
    answerer.cancel();
    run("tbSaveAs");

    run("tbNew");
    QTest::keyClicks(editor(), "nuevo");
    QString offered;
    answerer.answerNextModal([&offered](QWidget *modal) {
        offered = modal->findChild<QLineEdit *>("fileNameEdit")->text();
        // Accepts the name as offered, so the new tab takes the path of p.mod and its text
        // replaces the old bytes, although the first tab still has that file open.
        static_cast<QDialog *>(modal)->accept();
    });
    run("tbSave");
    EXPECT_EQ(QFileInfo(offered).fileName(), "p.mod");
    EXPECT_EQ(active()->path(), path);
    EXPECT_EQ(readFileBytes(path.toStdString()), "nuevo\r\n");
}

TEST_F(DocumentCommandsTest, SavingANewModuleOffersTheNameOfItsHeading)
{
    struct Case {
        const char *text;
        const char *offered;
    };
    // A definition module gets .def, the others .mod. The second case has a comment before its
    // heading, which must be skipped, and the last has no heading, so no name is offered.
    const Case cases[] = {
        {"MODULE Media;\nBEGIN\nEND Media.\n", "Media.mod"},
        {"(* pila *) DEFINITION MODULE Pila;\nEND Pila.\n", "Pila.def"},
        {"IMPLEMENTATION MODULE Pila;\nEND Pila.\n", "Pila.mod"},
        {"sin cabecera\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        run("tbNew");
        editor()->setText(c.text);
        // A start value no case expects, so a callback that never ran is not mistaken for an empty
        // offer.
        QString offered = "?";
        answerer.answerNextModal([&offered](QWidget *modal) {
            offered = modal->findChild<QLineEdit *>("fileNameEdit")->text();
            // Rejecting leaves the document untitled, and each round makes a tab of its own, so no
            // name carries over to the next case.
            static_cast<QDialog *>(modal)->reject();
        });
        run("tbSave");
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(active()->isUntitled());
    }
}

TEST_F(DocumentCommandsTest, ANameTypedIntoACancelledSaveDialogIsForgotten)
{
    run("tbNew");
    QTest::keyClicks(editor(), "x");
    QString offered = "?";
    auto typeThenCancel = [](QWidget *modal) {
        modal->findChild<QLineEdit *>("fileNameEdit")->setText("tecleado");
        static_cast<QDialog *>(modal)->reject();
    };
    auto readThenCancel = [&offered](QWidget *modal) {
        offered = modal->findChild<QLineEdit *>("fileNameEdit")->text();
        static_cast<QDialog *>(modal)->reject();
    };
    // Two saves of the same untitled document: the first dialog is cancelled with a typed name,
    // the second shows what is offered after that. The text "x" has no heading, so the field must
    // be empty.
    answerer.answerNextModal(typeThenCancel);
    run("tbSave");
    answerer.answerNextModal(readThenCancel);
    run("tbSave");
    EXPECT_EQ(offered, "");
    EXPECT_TRUE(active()->isUntitled());
}

TEST_F(DocumentCommandsTest, AFailedSaveShowsThreeBoxesAndKeepsWhatWasThere)
{
    const QString path = folder.filePath("doc.mod");
    writeFileBytes(path.toStdString(), "viejo\r\n");
    openFile(path);
    QTest::keyClicks(editor(), "x");

    const QString gone = folder.filePath("no-existe/doc.mod");
    // Points the document at a folder that does not exist. It still has a path, so Save goes
    // straight to writing, without a dialog, and fails.
    active()->setPath(gone);
    for (int i = 0; i < 3; ++i)
        answerer.pressButton(QMessageBox::Ok);
    run("tbSave");
    // The open dialog plus three boxes: the general message, the system error with the path in
    // native form, and the path alone.
    ASSERT_EQ(answerer.seen().size(), 4);
    EXPECT_EQ(answerer.seen()[1].text, "Fallo al guardar...");
    EXPECT_EQ(answerer.seen()[2].text, "Cannot create file " + QDir::toNativeSeparators(gone));
    EXPECT_EQ(answerer.seen()[3].text, gone);
    // A failed save must not clear the modified mark, or the tab could later be closed without a
    // question.
    EXPECT_TRUE(editor()->isModified());
    EXPECT_EQ(panel(1), "Modificado");
    EXPECT_EQ(readFileBytes(path.toStdString()), "viejo\r\n");

    // A target that cannot be replaced (a folder) stays as it was.
    const QString folderTarget = folder.filePath("carpeta.mod");
    QDir().mkdir(folderTarget);
    active()->setPath(folderTarget);
    for (int i = 0; i < 3; ++i)
        answerer.pressButton(QMessageBox::Ok);
    run("tbSave");
    // Four records from before plus the three boxes of this second failure.
    EXPECT_EQ(answerer.seen().size(), 7);
    EXPECT_TRUE(QFileInfo(folderTarget).isDir());
    EXPECT_TRUE(editor()->isModified());

    // Save As reports a failure with one box, and keeps the new name.
    answerer.chooseFile(gone);
    answerer.pressButton(QMessageBox::Ok);
    run("tbSaveAs");
    // Seven from before, then the file dialog and a single box.
    ASSERT_EQ(answerer.seen().size(), 9);
    EXPECT_EQ(answerer.seen().back().text, "Fallo al guardar...");
    EXPECT_EQ(active()->path(), gone);
}

TEST_F(DocumentCommandsTest, StatusPanelsFollowTheEditorThatLastReported)
{
    run("tbNew");
    QTest::keyClicks(editor(), "a");
    // Line and column count from 1, so after one typed character the caret is at column 2.
    EXPECT_EQ(panel(0), "1:2");
    EXPECT_EQ(panel(1), "Modificado");
    EXPECT_EQ(panel(2), "Insert");

    QTest::keyClick(editor(), Qt::Key_Insert);
    EXPECT_EQ(panel(2), "Overwrite");
    // Back to insert mode, so the typing further down does not overwrite.
    QTest::keyClick(editor(), Qt::Key_Insert);

    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(panel(0), "1:1");
    EXPECT_EQ(panel(1), "") << "undoing every edit";

    // Switching tabs leaves the panels until the new editor reports.
    QTest::keyClicks(editor(), "abc");
    run("tbNew");
    window->PageControl->setCurrentIndex(0);
    // Three characters put the first editor at column 4. The second tab keeps showing 1:4 as well,
    // though nothing has been typed in it, until the "z" makes its editor report 1:2.
    EXPECT_EQ(panel(0), "1:4");
    window->PageControl->setCurrentIndex(1);
    EXPECT_EQ(panel(0), "1:4");
    QTest::keyClicks(editor(), "z");
    EXPECT_EQ(panel(0), "1:2");

    const QString path = folder.filePath("s.mod");
    // The active document is untitled, so Save asks for a name here.
    answerer.chooseFile(path);
    run("tbSave");
    EXPECT_EQ(panel(1), "");
}

TEST_F(DocumentCommandsTest, CloseKeepsATabWhoseSaveWasCancelled)
{
    run("tbNew");
    QTest::keyClicks(editor(), "importante");
    // Yes to the question, then the file dialog it leads to is cancelled. Closing has to stop
    // there, or the typed text would be lost.
    answerer.pressButton(QMessageBox::Yes);
    answerer.cancel();
    run("tbClose");
    ASSERT_EQ(window->PageControl->count(), 1);
    EXPECT_EQ(editor()->documentBytes(), "importante\r\n");
    EXPECT_TRUE(editor()->isModified());
}

TEST_F(DocumentCommandsTest, ClosingTheWindowAsksAboutEachModifiedDocumentAndLosesNothing)
{
    run("tbNew");
    QTest::keyClicks(editor(), "uno");
    run("tbNew");
    // The middle tab stays unmodified, so only the first and third may be asked about.
    run("tbNew");
    QTest::keyClicks(editor(), "tres");

    // Yes then cancel on the first keeps the window open.
    answerer.pressButton(QMessageBox::Yes);
    answerer.cancel();
    // close() is called directly, not through run(), so the case checks itself that all answers
    // were used. It returns false when the window refuses to close.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // The refusal leaves the document it asked about as the active tab.
    EXPECT_EQ(window->PageControl->currentIndex(), 0);

    const QString one = folder.filePath("uno.mod");
    const QString three = folder.filePath("tres.mod");
    // Answers are queued in tab order, a Yes and a file for each document. With the two modals of
    // the refused attempt they make the six counted below.
    answerer.pressButton(QMessageBox::Yes);
    answerer.chooseFile(one);
    answerer.pressButton(QMessageBox::Yes);
    answerer.chooseFile(three);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(answerer.done());
    EXPECT_EQ(answerer.seen().size(), 6) << "asked twice, once per modified document";
    EXPECT_EQ(readFileBytes(one.toStdString()), "uno\r\n");
    EXPECT_EQ(readFileBytes(three.toStdString()), "tres\r\n");
}

TEST_F(DocumentCommandsTest, ChoosingATabOrEnteringTheTabControlFocusesTheActiveEditor)
{
    run("tbNew");
    DocumentEditor *first = editor();
    run("tbNew");
    DocumentEditor *second = editor();
    ASSERT_TRUE(second->hasFocus()) << "New focuses its editor";

    // Takes the focus away from the editors first, so it must be the click that brings it to one.
    window->edFindDef->setFocus();
    QTabBar *bar = window->PageControl->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_TRUE(first->hasFocus());

    window->memMensajes->setFocus();
    // Focus is set on the tab bar itself with the reason of a Tab key press; the first editor is
    // expected to have it straight afterwards.
    bar->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(first->hasFocus()) << "the focus coming into the tab control goes on to the editor";

    // Close picks the page before from code and leaves the focus alone.
    window->edFindDef->setFocus();
    window->PageControl->setCurrentIndex(1);
    // Set again because the page change just before may have moved the focus; what follows then
    // tests Close alone.
    window->edFindDef->setFocus();
    run("tbClose");
    EXPECT_TRUE(window->edFindDef->hasFocus());
}
