// The configuration cycle: pre-fill from the settings, OK applies, every way of backing out applies nothing.
#include "DialogWindowFixture.h"

#include "core/LibraryPath.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "ui/DirectoryListBox.h"
#include "ui/DocumentTab.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>

#include <functional>

using namespace zelkated;

namespace {

// Opens the configuration dialog through the main window's commands, works its controls as a user
// would, and checks what reaches the settings. SetUp points the compiler and library settings at a
// temporary folder tree and sets the font size to 10. A test queues its answer on answerer first
// and then calls run(), because the answer works the modal dialog while it is open. Afterwards
// values(), or a single setting, is compared with what was expected. Expected paths go through
// real or native, so both sides are in canonical form and a symbolic link in the temporary path
// cannot make them differ.
QString real(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).canonicalFilePath());
}

// Gives a path as the settings hold it: canonical, in the file system's encoding. QFileInfo
// returns an empty canonical path for something that does not exist, so tests that need a missing
// folder append "/gone" to the native form of an existing one.
std::string native(const QString &path)
{
    return QFile::encodeName(real(path)).toStdString();
}

// The assertion returns from this helper only. The calling answer goes on after a missing entry,
// so later failures in the same test may just follow from this one.
void doubleClick(DirectoryListBox *list, const QString &text)
{
    // value(0) gives null for an empty result, where indexing would go out of range.
    QListWidgetItem *item = list->findItems(text, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << text.toStdString();
    // The click is aimed at viewport coordinates, so the row must be scrolled into view before its
    // rectangle is taken.
    list->scrollToItem(item);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

class ConfigDialogTest : public DialogWindowTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: the lines below already use window.
        DialogWindowTest::SetUp();
        ASSERT_TRUE(tree.isValid());
        // mkpath creates the parents too, so comp and lib each exist with one subfolder to move
        // into.
        for (const char *name : {"comp/bin", "lib/def"})
            ASSERT_TRUE(QDir(tree.path()).mkpath(name));
        window->CompilerDir = native(tree.filePath("comp"));
        SetLibraryPath(native(tree.filePath("lib")));
        // 10 differs from 12, the size OK takes for unreadable text, so a result tells a kept size
        // from a fallback.
        window->ProgramEdit->setFontPointSize(10);
    }

    // The three settings as the running program holds them.
    struct Values {
        std::string compilerDir;
        std::string libraryDir;
        int fontSize;
        // Compares all three settings, so one EXPECT_EQ also catches a change in a setting the
        // test did not mean to touch.
        bool operator==(const Values &) const = default;
    };

    Values values() const
    {
        return {window->CompilerDir, GetLibraryPath(), window->ProgramEdit->fontPointSize()};
    }

    // Answers the dialog: moves both lists one level down, types a size,
    // then closes it the given way.
    void changeEverythingThen(std::function<void(TfrmConfig *)> close)
    {
        // The answer runs later, inside run(), when this function has returned. That is why close
        // is captured by copy: a reference to the parameter would dangle.
        answerer.answerNextModal([close](QWidget *modal) {
            auto *dialog = static_cast<TfrmConfig *>(modal);
            doubleClick(dialog->dlbCompilador, "bin");
            doubleClick(dialog->dlbLibrerias, "def");
            // 20 is neither the 10 from SetUp nor the fallback 12, so it cannot be applied
            // unnoticed.
            dialog->edSize->setText("20");
            close(dialog);
        });
    }

    // Removes the folders from disk when the fixture is destroyed, so they last through the whole
    // test body.
    QTemporaryDir tree;
};

// Reads the dialog without running a command, so these are the values it has before any pre-fill.
TEST_F(ConfigDialogTest, DesignOfTheDialog)
{
    EXPECT_EQ(frmConfig->objectName(), "frmConfig");
    EXPECT_EQ(frmConfig->windowTitle(), "Configuración");
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(frmConfig->minimumSize(), QSize(673, 214));
    EXPECT_EQ(frmConfig->maximumSize(), QSize(673, 214));
    EXPECT_EQ(frmConfig->pos(), QPoint(197, 114));
    EXPECT_TRUE(frmConfig->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(frmConfig->Label2->text(), "Librerías");
    for (QLabel *label : {frmConfig->Label1, frmConfig->Label2, frmConfig->Label3, frmConfig->Label4})
        EXPECT_GE(label->width(), label->sizeHint().width()) << "the whole text is shown";
    EXPECT_EQ(frmConfig->dlbLibrerias->geometry(), QRect(200, 32, 145, 129));
    EXPECT_EQ(frmConfig->edSize->geometry(), QRect(120, 168, 65, 21));
    EXPECT_EQ(frmConfig->lbLibrerias->geometry(), QRect(360, 32, 297, 129));
    EXPECT_EQ(frmConfig->bbtAnadir->y(), frmConfig->bbtOk->y()) << "one row of buttons";
    EXPECT_EQ(frmConfig->bbtAnadir->text(), "Añadir");
    EXPECT_EQ(frmConfig->bbtQuitar->text(), "Quitar");
    EXPECT_TRUE(frmConfig->bbtOk->isDefault());
    // The check mark, as on the run-parameters window's OK.
    EXPECT_EQ(frmConfig->bbtOk->icon().pixmap(16).toImage(),
              frmConfig->style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16).toImage());
    EXPECT_EQ(frmConfig->bbtCancel->text(), "Cancel");

    std::vector<QString> tabOrder;
    // The focus chain is a ring, so the walk needs a fixed starting point for the names to come
    // out in a comparable order.
    QWidget *widget = frmConfig->dlbCompilador;
    for (int i = 0; i < 8; ++i, widget = widget->nextInFocusChain()) {
        // Widgets that take no focus, such as labels, are in the chain as well and are stepped
        // over, leaving the eight stops of the Tab key.
        while (widget->focusPolicy() == Qt::NoFocus)
            widget = widget->nextInFocusChain();
        tabOrder.push_back(widget->objectName());
    }
    EXPECT_EQ(tabOrder, (std::vector<QString>{"dlbCompilador", "dlbLibrerias", "lbLibrerias", "bbtAnadir", "bbtQuitar",
                                              "bbtOk", "bbtCancel", "edSize"}));
}

TEST_F(ConfigDialogTest, PrefillsFromTheSettingsAndOkAppliesWhatItShows)
{
    answerer.answerNextModal([this](QWidget *modal) {
        EXPECT_EQ(modal, frmConfig);
        EXPECT_TRUE(modal->isModal());
        EXPECT_EQ(frmConfig->dlbCompilador->directory(), real(tree.filePath("comp")));
        EXPECT_EQ(frmConfig->dlbLibrerias->directory(), real(tree.filePath("lib")));
        EXPECT_EQ(frmConfig->edSize->text(), "10");
        // The working directory belongs to the whole process and follows the directory lists.
        // Ending in lib shows that the library list was filled after the compiler list.
        EXPECT_EQ(real(QDir::currentPath()), real(tree.filePath("lib"))) << "the list that moved last";
        doubleClick(frmConfig->dlbCompilador, "bin");
        QTest::mouseClick(frmConfig->bbtOk, Qt::LeftButton);
    });
    run("tbConfig");
    // Only the compiler list was moved, from comp to comp/bin; the folder lib and the size 10 must
    // come back unchanged.
    EXPECT_EQ(values(), (Values{native(tree.filePath("comp/bin")), native(tree.filePath("lib")), 10}));
}

// The focus starts in the compiler list: Enter on another folder enters it,
// Enter on the list's own folder is OK.
TEST_F(ConfigDialogTest, EnterEntersAFolderOrIsOk)
{
    answerer.answerNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmConfig *>(modal);
        DirectoryListBox *list = dialog->dlbCompilador;
        list->setFocus();
        list->setCurrentItem(list->findItems("bin", Qt::MatchExactly).value(0));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        // After entering, "bin" is the list's own folder and the current entry, so the same key
        // now means OK.
        EXPECT_EQ(list->currentItem()->text(), "bin");
        QTest::keyClick(list, Qt::Key_Return);
    });
    run("tbConfig");
    EXPECT_FALSE(frmConfig->isVisible());
    EXPECT_EQ(values(), (Values{native(tree.filePath("comp/bin")), native(tree.filePath("lib")), 10}));
}

TEST_F(ConfigDialogTest, EnterPressesAddOrRemoveWhenFocusedAndIsOkInTheSizeBox)
{
    answerer.answerNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmConfig *>(modal);
        dialog->bbtAnadir->setFocus();
        // The focused button must win over the default one: the list grows from the single folder
        // of SetUp to two and the dialog stays open.
        QTest::keyClick(dialog->bbtAnadir, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->lbLibrerias->count(), 2);
        dialog->bbtQuitar->setFocus();
        // Key_Enter is the keypad's key, so both Enter keys are covered.
        QTest::keyClick(dialog->bbtQuitar, Qt::Key_Enter);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->lbLibrerias->count(), 1);
        dialog->edSize->setFocus();
        dialog->edSize->setText("14");
        QTest::keyClick(dialog->edSize, Qt::Key_Return);
    });
    run("tbConfig");
    EXPECT_FALSE(frmConfig->isVisible());
    EXPECT_EQ(window->ProgramEdit->fontPointSize(), 14);
}

TEST_F(ConfigDialogTest, OkWithNoLibraryFolderThereTakesTheFolderShown)
{
    // An empty setting and a folder that does not exist: in neither case is there a library folder
    // to start from.
    for (const std::string &library : {std::string(), native(tree.path()) + "/gone"}) {
        SCOPED_TRACE(library);
        // Set anew in each round, since the OK of the round before has stored lib.
        platform::setEnvironmentVariable("M2LIB", library);
        answerer.answerNextModal([this](QWidget *) {
            // Moves the list from code to a known folder, as the setting offers none to show.
            frmConfig->dlbLibrerias->setDirectory(tree.filePath("lib"));
            QTest::mouseClick(frmConfig->bbtOk, Qt::LeftButton);
        });
        run("tbConfig");
        EXPECT_EQ(GetLibraryPath(), native(tree.filePath("lib")));
    }
}

TEST_F(ConfigDialogTest, OkReadsTheSizeAsAWholeNumberOrTwelve)
{
    // A leading blank is accepted but a trailing one is not, so "14 " falls back to 12. "$10" is
    // read as hexadecimal, giving 16, while "0" and "-3" are numbers and come through unchanged.
    const std::pair<const char *, int> cases[] = {
        {" 14", 14}, {"14 ", 12}, {"$10", 16}, {"abc", 12}, {"0", 0}, {"-3", -3}, {"", 12},
    };
    for (const auto &[text, size] : cases) {
        SCOPED_TRACE(text);
        answerer.answerNextModal([text](QWidget *modal) {
            auto *dialog = static_cast<TfrmConfig *>(modal);
            dialog->edSize->setText(text);
            // Enter in the text box presses the default button.
            QTest::keyClick(dialog->edSize, Qt::Key_Return);
        });
        // A second command that opens the same dialog; the other tests use "tbConfig".
        run("Ruta1");
        EXPECT_EQ(window->ProgramEdit->fontPointSize(), size);
    }
}

TEST_F(ConfigDialogTest, BackingOutAppliesNothing)
{
    // Taken once before the loop, so a change let through by one way of closing also fails the
    // rounds after it.
    const Values before = values();
    const std::pair<const char *, std::function<void(TfrmConfig *)>> ways[] = {
        {"Cancel", [](TfrmConfig *dialog) { QTest::mouseClick(dialog->bbtCancel, Qt::LeftButton); }},
        {"Escape", [](TfrmConfig *dialog) { QTest::keyClick(dialog->edSize, Qt::Key_Escape); }},
        {"close box", [](TfrmConfig *dialog) { dialog->close(); }},
    };
    for (const auto &[way, close] : ways) {
        SCOPED_TRACE(way);
        changeEverythingThen(close);
        run("tbConfig");
        EXPECT_EQ(values(), before);
        EXPECT_FALSE(frmConfig->isVisible());
    }
}

TEST_F(ConfigDialogTest, AMissingCompilerDirectoryEndsThePrefillAndTheDialogStillOpens)
{
    // The folder both lists show before any pre-fill, which is where they must still be when it
    // breaks off.
    const QString startUp = frmConfig->dlbCompilador->directory();
    // The compiler folder is filled in first, so its failure also leaves out the library list and
    // the size.
    window->CompilerDir = native(tree.path()) + "/gone";
    answerer.answerNextModal([&](QWidget *modal) {
        EXPECT_EQ(modal, frmConfig);
        EXPECT_EQ(frmConfig->dlbCompilador->directory(), startUp);
        EXPECT_EQ(frmConfig->dlbLibrerias->directory(), startUp) << "the library list was not moved";
        EXPECT_EQ(frmConfig->edSize->text(), "") << "nor the size filled";
        // OK applies what is shown even so: the start-up folder becomes the compiler folder, and
        // the empty size box gives 12.
        QTest::mouseClick(frmConfig->bbtOk, Qt::LeftButton);
    });
    run("tbConfig");
    // The one modal window seen is the dialog itself.
    EXPECT_EQ(answerer.seen().size(), 1) << "no error was shown";
    // The library list, which the user did not touch, stays.
    EXPECT_EQ(values(), (Values{QFile::encodeName(startUp).toStdString(), native(tree.filePath("lib")), 12}));
}

// "Añadir" copies the folder shown as a new entry that the directory list
// then moves; "Quitar" takes the selected one out; the order is kept.
TEST_F(ConfigDialogTest, FoldersAreAddedAndRemovedAndOkAppliesTheList)
{
    const PathRules rules = platform::pathRules();
    // The list starts as lib, comp.
    SetLibraryPath(joinLibraryFolders({native(tree.filePath("lib")), native(tree.filePath("comp"))}, rules));
    answerer.answerNextModal([this](QWidget *) {
        QListWidget *list = frmConfig->lbLibrerias;
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(frmConfig->dlbLibrerias->directory(), real(tree.filePath("lib")));
        // The copy goes to the end and becomes the selected entry: lib, comp, lib. The double
        // click below then turns that last one into lib/def.
        QTest::mouseClick(frmConfig->bbtAnadir, Qt::LeftButton);
        doubleClick(frmConfig->dlbLibrerias, "def");
        // Selecting comp moves the directory list there but changes no entry; removing it leaves
        // lib, lib/def.
        list->setCurrentRow(1);
        EXPECT_EQ(frmConfig->dlbLibrerias->directory(), real(tree.filePath("comp"))) << "the selected folder is shown";
        QTest::mouseClick(frmConfig->bbtQuitar, Qt::LeftButton);
        QTest::mouseClick(frmConfig->bbtOk, Qt::LeftButton);
    });
    run("tbConfig");
    EXPECT_EQ(GetLibraryPath(), joinLibraryFolders({native(tree.filePath("lib")), native(tree.filePath("lib/def"))}, rules));
}

// A folder whose name holds the separator of M2LIB would become two there:
// neither moving the directory list there nor "Añadir" takes it.
TEST_F(ConfigDialogTest, AFolderNamedWithTheSeparatorIsRefusedWithAMessage)
{
    // Asked of the platform's rules, because the separator is not the same on every system.
    const QString separator(QLatin1Char(libraryFolderSeparator(platform::pathRules())));
    const QString name = "curso" + separator + "2";
    ASSERT_TRUE(QDir(tree.path()).mkpath("lib/" + name));
    const std::string library = GetLibraryPath();
    answerer.answerNextModal([&](QWidget *) {
        doubleClick(frmConfig->dlbLibrerias, name);
        QTest::mouseClick(frmConfig->bbtAnadir, Qt::LeftButton);
        EXPECT_EQ(frmConfig->lbLibrerias->count(), 1);
        EXPECT_EQ(frmConfig->lbLibrerias->item(0)->text(), real(tree.filePath("lib")));
        QTest::mouseClick(frmConfig->bbtOk, Qt::LeftButton);
    });
    // Both messages appear while the dialog's answer is still running, one for the double click
    // and one for the button. Their answers must therefore be queued before run(), after the
    // dialog's own.
    answerer.pressButton(QMessageBox::Ok);
    answerer.pressButton(QMessageBox::Ok);
    run("tbConfig");
    EXPECT_EQ(GetLibraryPath(), library);
    ASSERT_EQ(answerer.seen().size(), 3);
    // Entry 0 is the dialog; 1 and 2 are the messages.
    for (int i : {1, 2}) {
        EXPECT_EQ(answerer.seen()[i].objectName, "LibraryFolderRefused");
        EXPECT_EQ(answerer.seen()[i].title, "Atención...");
        EXPECT_EQ(answerer.seen()[i].text, "La carpeta " + real(tree.filePath("lib/" + name))
                                               + " no puede ser una carpeta de librerías: su nombre contiene \""
                                               + separator + "\".");
    }
}

// Not even a missing folder or an empty entry is tidied away.
TEST_F(ConfigDialogTest, AListTheUserDidNotTouchStaysExactlyAsItWas)
{
    const char separator = libraryFolderSeparator(platform::pathRules());
    // Three entries: lib, an empty one between the two separators, and a missing folder.
    const std::string library = native(tree.filePath("lib")) + separator + separator + native(tree.path()) + "/gone";
    platform::setEnvironmentVariable("M2LIB", library);
    answerer.answerNextModal([this](QWidget *) {
        // The empty entry gets no row. A setting rebuilt from the rows would lose it, so the
        // comparison after OK shows that the original text was kept.
        EXPECT_EQ(frmConfig->lbLibrerias->count(), 2);
        doubleClick(frmConfig->dlbCompilador, "bin");
        QTest::mouseClick(frmConfig->bbtOk, Qt::LeftButton);
    });
    run("tbConfig");
    EXPECT_EQ(GetLibraryPath(), library);
    EXPECT_EQ(window->CompilerDir, native(tree.filePath("comp/bin")));
}

TEST_F(ConfigDialogTest, OpenDocumentsKeepTheirFontNewOnesTakeTheNewSize)
{
    run("tbNew");
    // Kept from before the change, because the second "tbNew" makes another document the active
    // one.
    DocumentEditor *open = window->activeDocument()->editor();
    answerer.answerNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmConfig *>(modal);
        dialog->edSize->setText("14");
        QTest::mouseClick(dialog->bbtOk, Qt::LeftButton);
    });
    run("tbConfig");
    run("tbNew");
    EXPECT_EQ(open->fontPointSize(), 10);
    EXPECT_EQ(window->activeDocument()->editor()->fontPointSize(), 14);
}
