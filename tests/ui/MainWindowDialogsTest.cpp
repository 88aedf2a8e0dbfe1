// The main window's open, save and find dialogs, driven as a user drives them.
#include "MainWindowFixture.h"

#include "support/ModalAnswerer.h"
#include "ui/FindDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Each filter's caption, then the patterns it matches, which the dialog hides.
const QStringList designFilters{"Modula 2 (*.mod; *.def) (*.mod *.def)", "Todos (*.*) (*)"};
const QStringList shownFilters{"Modula 2 (*.mod; *.def)", "Todos (*.*)"};

void touch(const QString &path)
{
    // Creates an empty file, or empties one that exists; the destructor closes it. A failed ASSERT
    // leaves this function only, and the test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

class MainWindowDialogsTest : public MainWindowTest
{
protected:
    // Runs the dialog with the answers queued in answerer; the chosen file,
    // or empty when it was cancelled.
    QString run(QFileDialog *dialog)
    {
        // exec() blocks until the dialog closes, so the answers have to be queued before run() is
        // called; nothing after it could answer any more.
        const bool accepted = dialog->exec() == QDialog::Accepted;
        EXPECT_TRUE(answerer.done());
        // value(0) gives an empty string for an empty list, where indexing would be out of range.
        return accepted ? dialog->selectedFiles().value(0) : QString();
    }

    // New for each test and removed with its files afterwards, so no test sees the files of
    // another.
    QTemporaryDir folder;
    ModalAnswerer answerer;
};

TEST_F(MainWindowDialogsTest, BothFileDialogsOfferModulaSourcesFirst)
{
    for (QFileDialog *dialog : {window->OpenDialog.get(), window->SaveDialog.get()}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        EXPECT_EQ(dialog->parent(), window.get());
        EXPECT_EQ(dialog->nameFilters(), designFilters);
        // nameFilters() returns the filters in full, but the selected one is reported as the
        // caption shown in the box.
        EXPECT_EQ(dialog->selectedNameFilter(), shownFilters[0]);
        EXPECT_EQ(dialog->defaultSuffix(), "mod");
        // The other tests look up parts such as "fileTypeCombo" and "fileNameEdit" by name, and
        // these exist in Qt's own dialog, not in the platform's.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    }
    EXPECT_EQ(window->OpenDialog->objectName(), "OpenDialog");
    EXPECT_EQ(window->SaveDialog->objectName(), "SaveDialog");
    EXPECT_EQ(window->OpenDialog.get(), window->findChild<QFileDialog *>("OpenDialog")) << "one dialog, kept";
}

TEST_F(MainWindowDialogsTest, TodosShowsEveryFileAndModula2OnlySources)
{
    for (const char *name : {"prog.mod", "lib.def", "Makefile", "notes.txt"})
        touch(folder.filePath(name));
    QFileDialog *dialog = window->OpenDialog;
    dialog->setDirectory(folder.path());
    // Shown and not run with exec(), so that the test keeps control and can change the filter
    // while the dialog is open.
    dialog->show();

    auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), shownFilters[0]);
    EXPECT_EQ(types->itemText(1), shownFilters[1]);

    auto *list = dialog->findChild<QListView *>("listView");
    ASSERT_NE(list, nullptr);
    // Reads the rows below the list's root, which is the open folder. Sorting makes the result
    // independent of the view's order; it is case sensitive, so "Makefile" comes before "lib.def".
    const auto shown = [list] {
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        names.sort();
        return names;
    };
    // The dialog starts on filter 0, so filter 1 comes first: the list has to grow to four names
    // and then shrink to two, and both steps are real changes.
    const std::pair<int, QStringList> cases[] = {
        {1, {"Makefile", "lib.def", "notes.txt", "prog.mod"}},
        {0, {"lib.def", "prog.mod"}},
    };
    for (const auto &[filter, names] : cases) {
        dialog->selectNameFilter(designFilters[filter]);
        // The file model reads the folder in the background, so the names may arrive late. After a
        // timeout the message tells what was shown instead.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == names; })) << filter << ": "
                                                                        << shown().join(' ').toStdString();
    }
    dialog->hide();
}

TEST_F(MainWindowDialogsTest, SaveDialogAddsModAndNeverAsks)
{
    const QString existing = folder.filePath("old.mod");
    touch(existing);

    // The name has no suffix, so the default one is added: "prog" comes back as "prog.mod".
    answerer.chooseFile(folder.filePath("prog"));
    EXPECT_EQ(run(window->SaveDialog), folder.filePath("prog.mod"));

    // The file exists, yet no question about replacing it may come up; one would add an entry to
    // those counted at the end.
    answerer.chooseFile(existing);
    EXPECT_EQ(run(window->SaveDialog), existing);

    // Nor does it check that the folder exists.
    answerer.chooseFile(folder.filePath("missing/new.mod"));
    EXPECT_EQ(run(window->SaveDialog), folder.filePath("missing/new.mod"));

    // Three runs make three entries, one for each time the dialog was answered.
    EXPECT_EQ(answerer.seen().size(), 3) << "a question was asked";
}

TEST_F(MainWindowDialogsTest, OpenDialogAddsModAndTakesOnlyAnExistingFile)
{
    touch(folder.filePath("prog.mod"));
    answerer.chooseFile(folder.filePath("prog"));
    EXPECT_EQ(run(window->OpenDialog), folder.filePath("prog.mod"));
    EXPECT_EQ(window->OpenDialog->fileMode(), QFileDialog::ExistingFile);

    // A missing file is refused with a message, and the dialog stays open.
    answerer.chooseFile(folder.filePath("missing.mod"));
    // The answers are used in order: the missing name, Ok in the message box, then Cancel in the
    // dialog that is still open.
    answerer.pressButton(QMessageBox::Ok);
    answerer.cancel();
    EXPECT_EQ(run(window->OpenDialog), QString());
    // One entry from the first run and three from the second: dialog, message box, dialog again.
    // Fatal, because entries 2 and 3 are read next.
    ASSERT_EQ(answerer.seen().size(), 4);
    EXPECT_EQ(answerer.seen()[2].className, "QMessageBox");
    EXPECT_EQ(answerer.seen()[3].objectName, "OpenDialog");
}

TEST_F(MainWindowDialogsTest, EnterWhileTheNameIsCompletedLeavesNoListBehind)
{
    touch(folder.filePath("programa.mod"));
    QWidget *popup = nullptr;
    // Runs while run() is blocked in the dialog. It captures by reference, which holds because
    // run() returns before popup goes out of scope.
    answerer.answerNextModal([&](QWidget *modal) {
        auto *nameEdit = modal->findChild<QLineEdit *>("fileNameEdit");
        nameEdit->setFocus();
        QTest::keyClicks(nameEdit, folder.filePath("programa.mod"));
        popup = nameEdit->completer()->popup();
        // The list opens only after typing has been handled. Return has to come while it is
        // visible, or the case would not be tested.
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(nameEdit, Qt::Key_Return);
    });
    EXPECT_EQ(run(window->OpenDialog), folder.filePath("programa.mod"));
    // Still null if the answer never ran, and then the last check would have nothing to look at.
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(MainWindowDialogsTest, FindBoxIsModelessAndReportsEachFindNext)
{
    FindDialog *box = window->FindDialog;
    EXPECT_EQ(box->objectName(), "FindDialog");
    EXPECT_EQ(box->parent(), window.get());
    EXPECT_TRUE(box->findText().isEmpty());
    box->show();
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    auto *label = box->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Buscar:");
    auto *text = box->findChild<QLineEdit *>();
    QPushButton *findNext = nullptr;
    QPushButton *cancel = nullptr;
    // Any button with another caption lands in cancel, so its text is checked below as well.
    for (auto *button : box->findChildren<QPushButton *>())
        (button->text() == "Buscar siguiente" ? findNext : cancel) = button;
    ASSERT_NE(findNext, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancelar");

    QSignalSpy find(box, &FindDialog::find);
    QTest::keyClicks(text, "begin");
    EXPECT_EQ(box->findText(), "begin");
    QTest::mouseClick(findNext, Qt::LeftButton);
    QTest::keyClick(text, Qt::Key_Return);
    // One from the button and one from Return in the text field.
    EXPECT_EQ(find.count(), 2);
    EXPECT_TRUE(box->isVisible()) << "the box stays open after a find";

    // The limit of 255 characters holds for text set by code, which is cut from 300, and for
    // typing: the key pressed at the end of the full field adds nothing.
    box->setFindText(QString(300, 'x'));
    EXPECT_EQ(box->findText(), QString(255, 'x'));
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClick(text, Qt::Key_Y);
    EXPECT_EQ(box->findText().size(), 255);

    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    // Closing the box by Cancel must not count as a find.
    EXPECT_EQ(find.count(), 2);
    EXPECT_EQ(box->findText(), QString(255, 'x')) << "the text outlives the box";
}
