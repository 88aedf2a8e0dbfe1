// Find in files, go to a line and go to a procedure from the main window, as a user drives them.
#include "MainWindowFixture.h"

#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "ui/BuildController.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Drives the search and jump commands on files written to a temporary folder, through the modal
// boxes and keys a user would use. Answers are queued first, then run() triggers the menu item,
// and the caret, the active tab and the messages pane are checked. Hits from find in files land in
// the build controller's list of diagnostics, which F6, Shift+F6 and a double-click in the pane
// then use. The platform's beep is replaced by a counter, so refused input and an exhausted
// history can be seen.
int beeps = 0;

class FindAndGoTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        beeps = 0;
        savedBeep = zelkated::platform::informationBeep;
        zelkated::platform::informationBeep = [] { ++beeps; };
    }
    void TearDown() override
    {
        // The hook is global to the process, so it goes back before the base class tears down the
        // window.
        zelkated::platform::informationBeep = savedBeep;
        MainWindowTest::TearDown();
    }

    QString source(const QString &name) const { return QDir(root.path()).filePath(name); }
    void write(const QString &name, std::string_view text) const { writeFileBytes(source(name).toStdString(), text); }

    // Runs a menu item whose modal box the answers given before take.
    void run(const char *item)
    {
        // Does not return until the boxes it opens have closed, so their answers must already be
        // queued.
        action(item)->trigger();
        EXPECT_TRUE(answerer.done());
        // As the desktop does once a box closes; the offscreen platform does not.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Types text into the box's line edit named edit and presses its button named button.
    static void typeAndPress(QWidget *box, const char *edit, const QString &text, const char *button)
    {
        auto *field = box->findChild<QLineEdit *>(edit);
        ASSERT_NE(field, nullptr) << edit;
        // Typing then replaces what the field holds, be it the suggested word or a refused entry
        // from the attempt before.
        field->selectAll();
        QTest::keyClicks(field, text);
        box->findChild<QPushButton *>(button)->click();
    }

    // Lines count from 0 here. The click goes to the pane's viewport, close to the left edge so
    // that it lands on text even in a short line.
    void doubleClickPaneLine(int line)
    {
        MessagesPane *pane = window->memMensajes;
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, QPoint(6, pane->lineRect(line).center().y()));
    }

    QTemporaryDir root;
    ModalAnswerer answerer;
    void (*savedBeep)() = nullptr;
};

// Every use of Apilar across the program, the open document's unsaved text
// included, listed in the pane, walked by F6 and Shift+F6 and by the message
// jump, and marked nowhere.
TEST_F(FindAndGoTest, FindInFilesListsTheHitsThatF6AndTheJumpWalk)
{
    write("Pila.def", "DEFINITION MODULE Pila;\nPROCEDURE Apilar(x: INTEGER);\nEND Pila.\n");
    write("Hola.mod", "MODULE Hola;\nFROM Pila IMPORT Apilar;\nBEGIN\n\tx := 1;\nEND Hola.\n");
    // Holds the word too, yet must not be among the hits: the summary below counts two files.
    write("Notas.txt", "Apilar");
    DocumentTab *hola = window->documents()->open(source("Hola.mod"));
    ASSERT_NE(hola, nullptr);
    // Unsaved: a call typed after the statement that a tab indents.
    hola->editor()->placeCaret(4, 9);
    QTest::keyClicks(hola->editor(), " apilar(1);");
    // Inside Apilar, which spans columns 18 to 23; the box is expected to offer that word.
    hola->editor()->placeCaret(2, 20);

    answerer.answerNextModal([](QWidget *box) {
        EXPECT_EQ(box->objectName(), "FindInFilesDialog");
        EXPECT_EQ(box->findChild<QLineEdit *>("edFindInFiles")->text(), "Apilar") << "the word at the caret";
        EXPECT_FALSE(box->findChild<QCheckBox *>("cbMatchCase")->isChecked());
        typeAndPress(box, "edFindInFiles", "Apilar", "bbtFind");
    });
    run("Buscarenarchivos1");

    const QString hola_ = QDir::toNativeSeparators(source("Hola.mod"));
    const QString pila = QDir::toNativeSeparators(source("Pila.def"));
    // The pane shows column 17 for the typed call: the tab fills 8 columns, "x := 1;" takes 9 to
    // 15 and a blank takes 16. The open document's hits carry the text as edited.
    EXPECT_EQ(window->memMensajes->text().toStdString(),
              (hola_ + ":2:18: FROM Pila IMPORT Apilar;\n" + hola_ + ":4:17: \tx := 1; apilar(1);\n" + pila
               + ":2:11: PROCEDURE Apilar(x: INTEGER);\n" + "3 coincidencias en 2 archivos.")
                  .toStdString());
    EXPECT_EQ(hola->editor()->markText(1), "") << "hits are not marked";
    // The summary line is no diagnostic, so there are three for four lines in the pane.
    ASSERT_EQ(window->builds()->diagnostics().size(), 3u);

    struct Step { Qt::KeyboardModifiers modifiers; int paneLine; QString file; int line, column; };
    // The caret counts the tab as one character, so the hit shown at column 17 is reached at 10.
    // The last step goes back from the third hit to the second.
    const Step steps[] = {
        {Qt::NoModifier, 0, source("Hola.mod"), 2, 18},
        {Qt::NoModifier, 1, source("Hola.mod"), 4, 10}, // the tab counts as eight columns
        {Qt::NoModifier, 2, source("Pila.def"), 2, 11},
        {Qt::ShiftModifier, 1, source("Hola.mod"), 4, 10},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.paneLine);
        // The active editor is looked up at each step, since a jump may open or activate another
        // tab.
        QTest::keyClick(window->activeDocument()->editor(), Qt::Key_F6, step.modifiers);
        EXPECT_EQ(window->memMensajes->highlightedLine(), step.paneLine);
        // Comparing as QFileInfo asks whether it is the same file, not whether the paths are
        // spelled alike.
        EXPECT_EQ(QFileInfo(window->activeDocument()->path()), QFileInfo(step.file));
        EXPECT_EQ(window->activeDocument()->editor()->caretLine(), step.line);
        EXPECT_EQ(window->activeDocument()->editor()->caretColumn(), step.column);
    }
    EXPECT_EQ(beeps, 0);

    doubleClickPaneLine(2);
    EXPECT_EQ(QFileInfo(window->activeDocument()->path()), QFileInfo(source("Pila.def")));
    window->documents()->activate(hola);
    doubleClickPaneLine(0);
    EXPECT_EQ(window->activeDocument(), hola);
    EXPECT_EQ(hola->editor()->caretLine(), 2);
    EXPECT_EQ(hola->editor()->caretColumn(), 18);
    // The last line names no place.
    doubleClickPaneLine(3);
    EXPECT_EQ(window->activeDocument(), hola);
}

// A bad line gives a beep and leaves the box open; a line past the end goes to the last one.
TEST_F(FindAndGoTest, GoToLineTakesALineAndAColumnAndRefusesTheRest)
{
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "linea " + std::to_string(i) + "\n";
    write("Largo.mod", text);
    DocumentTab *document = window->documents()->open(source("Largo.mod"));

    // Six answers for one run of the command: the box stays open after each refusal and the next
    // answer takes it again. Lines and columns count from 1, so "0" and "5:0" fail; "12:" and ":3"
    // each lack a number.
    for (const char *bad : {"abc", "0", "12:", ":3", "5:0", "1 2"})
        answerer.answerNextModal([bad](QWidget *box) { typeAndPress(box, "edLine", bad, "bbtGo"); });
    // The seventh answer is good: blanks around the number are allowed, and without a column the
    // caret goes to column 1.
    answerer.answerNextModal([](QWidget *box) {
        EXPECT_EQ(box->objectName(), "GoToLineDialog");
        typeAndPress(box, "edLine", " 27 ", "bbtGo");
    });
    run("Iralalnea1");
    EXPECT_EQ(beeps, 6);
    EXPECT_EQ(document->editor()->caretLine(), 27);
    EXPECT_EQ(document->editor()->caretColumn(), 1);
    EXPECT_TRUE(document->editor()->hasFocus());

    answerer.answerNextModal([](QWidget *box) { typeAndPress(box, "edLine", "30:4", "bbtGo"); });
    run("Iralalnea1");
    EXPECT_EQ(document->editor()->caretLine(), 30);
    EXPECT_EQ(document->editor()->caretColumn(), 4);

    // Too large for a 32-bit integer, but still a line past the end and not a bad entry.
    answerer.answerNextModal([](QWidget *box) { typeAndPress(box, "edLine", "99999999999999", "bbtGo"); });
    run("Iralalnea1");
    EXPECT_EQ(document->editor()->caretLine(), document->editor()->lines());

    answerer.cancel();
    run("Iralalnea1");
    EXPECT_EQ(document->editor()->caretLine(), document->editor()->lines());
}

// The procedures nested under theirs, narrowed as the user types; Enter goes
// to the heading of the one chosen, Escape changes nothing.
TEST_F(FindAndGoTest, GoToProcedureNarrowsTheListAndGoesToTheHeading)
{
    write("Pila.mod", "MODULE Pila;\n"
                      "PROCEDURE Apilar;\n"
                      "  PROCEDURE Crecer;\n"
                      "  BEGIN END Crecer;\n"
                      "BEGIN END Apilar;\n"
                      "PROCEDURE Vaciar;\n"
                      "BEGIN END Vaciar;\n"
                      "BEGIN\n"
                      "END Pila.\n");
    DocumentTab *document = window->documents()->open(source("Pila.mod"));

    answerer.answerNextModal([](QWidget *box) {
        EXPECT_EQ(box->objectName(), "ProcedureListDialog");
        auto *list = box->findChild<QListWidget *>("lbProcedures");
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        // The module's body comes first, and a nested procedure is indented by four blanks.
        EXPECT_EQ(rows, (QStringList{"Pila (cuerpo del módulo)", "Apilar", "    Crecer", "Vaciar"}));
        auto *filter = box->findChild<QLineEdit *>("edProcedure");
        QTest::keyClicks(filter, "ar");
        rows.clear();
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        // "ar" occurs in these two names; Crecer and the module's row drop out.
        EXPECT_EQ(rows, (QStringList{"Apilar", "Vaciar"}));
        // The key goes to the filter, yet it moves the choice in the list from Apilar to Vaciar.
        QTest::keyClick(filter, Qt::Key_Down);
        QTest::keyClick(filter, Qt::Key_Return);
    });
    run("Iralprocedimiento1");
    EXPECT_EQ(document->editor()->caretLine(), 6);
    // "PROCEDURE " takes ten columns, so the caret is on the first letter of the name.
    EXPECT_EQ(document->editor()->caretColumn(), 11);

    answerer.answerNextModal([](QWidget *box) {
        QTest::keyClicks(box->findChild<QLineEdit *>("edProcedure"), "cre");
        QTest::keyClick(box->findChild<QLineEdit *>("edProcedure"), Qt::Key_Escape);
    });
    run("Iralprocedimiento1");
    EXPECT_EQ(document->editor()->caretLine(), 6);

    answerer.answerNextModal([](QWidget *box) {
        // "pila" is also within Apilar, but the module's row stands first and Enter takes it.
        QTest::keyClicks(box->findChild<QLineEdit *>("edProcedure"), "pila");
        QTest::keyClick(box->findChild<QLineEdit *>("edProcedure"), Qt::Key_Return);
    });
    run("Iralprocedimiento1");
    EXPECT_EQ(document->editor()->caretLine(), 8) << "the module body's BEGIN";
}

// Each jump remembers where the caret was: Alt+Left goes back from a hit
// walked with F6, a line or a procedure chosen, a message's double-click,
// and then through the jumps before them, latest first.
TEST_F(FindAndGoTest, AltLeftGoesBackFromEveryKindOfJump)
{
    write("Pila.def", "DEFINITION MODULE Pila;\nPROCEDURE Apilar(x: INTEGER);\nEND Pila.\n");
    write("Hola.mod", "MODULE Hola;\nFROM Pila IMPORT Apilar;\nPROCEDURE Saludar;\nBEGIN END Saludar;\n"
                      "BEGIN\n  Apilar(1)\nEND Hola.\n");
    DocumentTab *hola = window->documents()->open(source("Hola.mod"));
    // The place the history must end at, when all the jumps have been undone.
    hola->editor()->placeCaret(5, 1);
    answerer.answerNextModal([](QWidget *box) { typeAndPress(box, "edFindInFiles", "Apilar", "bbtFind"); });
    run("Buscarenarchivos1");
    ASSERT_EQ(window->builds()->diagnostics().size(), 3u);

    // The tab, line and column in one string, read from whichever document is active when it is
    // called.
    const auto where = [&] {
        const DocumentEditor *editor = window->activeDocument()->editor();
        return QString("%1 %2:%3")
            .arg(QFileInfo(window->activeDocument()->path()).fileName())
            .arg(editor->caretLine())
            .arg(editor->caretColumn());
    };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window->activeDocument()->editor(), key, modifiers);
    };
    const auto back = [&] { press(Qt::Key_Left, Qt::AltModifier); };

    // The first F6 leaves 5:1 for 2:18, the second leaves 2:18 for 6:3. These two places stay in
    // the history while each later jump is paired with one step back.
    press(Qt::Key_F6);
    press(Qt::Key_F6);
    EXPECT_EQ(where(), "Hola.mod 6:3");
    press(Qt::Key_F6);
    EXPECT_EQ(where(), "Pila.def 2:11");
    // Going back also has to return to the other tab, not just move the caret.
    back();
    EXPECT_EQ(where(), "Hola.mod 6:3");

    answerer.answerNextModal([](QWidget *box) { typeAndPress(box, "edLine", "7", "bbtGo"); });
    run("Iralalnea1");
    EXPECT_EQ(where(), "Hola.mod 7:1");
    back();
    EXPECT_EQ(where(), "Hola.mod 6:3");

    answerer.answerNextModal([](QWidget *box) {
        QTest::keyClicks(box->findChild<QLineEdit *>("edProcedure"), "salu");
        QTest::keyClick(box->findChild<QLineEdit *>("edProcedure"), Qt::Key_Return);
    });
    run("Iralprocedimiento1");
    EXPECT_EQ(where(), "Hola.mod 3:11");
    back();
    EXPECT_EQ(where(), "Hola.mod 6:3");

    doubleClickPaneLine(2);
    EXPECT_EQ(where(), "Pila.def 2:11");
    back();
    EXPECT_EQ(where(), "Hola.mod 6:3");

    // The places the first two F6 left.
    back();
    EXPECT_EQ(where(), "Hola.mod 2:18");
    back();
    EXPECT_EQ(where(), "Hola.mod 5:1");
    EXPECT_EQ(beeps, 0);
    // The history is empty now, so the key beeps and the caret stays.
    back();
    EXPECT_EQ(beeps, 1) << "nothing left to go back to";
    EXPECT_EQ(where(), "Hola.mod 5:1");
}

} // namespace
