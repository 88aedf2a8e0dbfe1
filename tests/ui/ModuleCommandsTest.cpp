// The module commands on a real window, over a two-module program and a small library: completion, F4, F12, Ctrl+click, Alt+Left.
#include "MainWindowFixture.h"

#include "core/LibraryPath.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "support/SavedVariables.h"
#include "ui/CompletionList.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Lives in the library folder, so it opens read-only. Tests rely on its lines: WriteString is
// declared at 3:11.
const char *const kInOut = "DEFINITION MODULE InOut;\n"
                           "CONST EOL = 36C;\n"
                           "PROCEDURE WriteString (s: ARRAY OF CHAR);\n"
                           "PROCEDURE WriteLn;\n"
                           "PROCEDURE ReadInt (VAR x: INTEGER);\n"
                           "END InOut.\n";
// Type and module share the name Pila: F12 on the module goes to 1:19, on the type to 2:6. Sacar
// is declared here but has no body in kPilaMod, and one test needs that gap.
const char *const kPilaDef = "DEFINITION MODULE Pila;\n"
                             "TYPE Pila;\n"
                             "PROCEDURE Meter (VAR p: Pila; x: INTEGER);\n"
                             "PROCEDURE Sacar (VAR p: Pila): INTEGER;\n"
                             "END Pila.\n";
const char *const kPilaMod = "IMPLEMENTATION MODULE Pila;\n"
                             "PROCEDURE Meter (VAR p: Pila; x: INTEGER);\n"
                             "BEGIN\n"
                             "END Meter;\n"
                             "END Pila.\n";
const char *const kHola = "MODULE Hola;\n"
                          "FROM InOut IMPORT WriteString, WriteLn;\n"
                          "IMPORT Pila;\n"
                          "VAR pila: Pila.Pila; total: INTEGER;\n"
                          "BEGIN\n"
                          "\n"
                          "  WriteString('x'); Pila.Meter(pila, total); nada := 1;\n"
                          "END Hola.\n";

} // namespace

// Builds a program folder and a library folder on disk, points the library path at the second and
// opens their files in a real window. Tests press keys in the active editor and read back the
// completion list, the caret's place and the number of beeps, which is how a command says that it
// had nowhere to go. Some tests call TearDown halfway to start again without tabs; they must then
// install the beep counter again if they count beeps.
class ModuleCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(m_program.isValid() && m_library.isValid());
        writeFileBytes(libraryFile("InOut.def"), kInOut);
        writeFileBytes(programFile("Pila.def"), kPilaDef);
        writeFileBytes(programFile("Pila.mod"), kPilaMod);
        writeFileBytes(programFile("Hola.mod"), kHola);
        // The upper-case extensions check that the other half is found and named in the same case.
        writeFileBytes(programFile("Cola.MOD"), "IMPLEMENTATION MODULE Cola;\nEND Cola.\n");
        writeFileBytes(programFile("Cola.DEF"), "DEFINITION MODULE Cola;\nEND Cola.\n");
        // Reloj has its implementation in the program and its definition only in the library, so
        // its halves are in different folders.
        writeFileBytes(programFile("Reloj.mod"), "IMPLEMENTATION MODULE Reloj;\nEND Reloj.\n");
        writeFileBytes(libraryFile("Reloj.def"), "DEFINITION MODULE Reloj;\nEND Reloj.\n");
        // The beep is a plain function pointer: it is kept for TearDown and replaced by a lambda
        // that counts. Such a lambda can't capture, which is why the counter is static.
        m_systemBeep = zelkated::platform::informationBeep;
        zelkated::platform::informationBeep = [] { ++beeps; };
        beeps = 0;
        zelkated::SetLibraryPath(QFile::encodeName(m_library.path()).toStdString());
    }
    void TearDown() override
    {
        zelkated::platform::informationBeep = m_systemBeep;
        // One test destroys the window itself, hence the null check. Deleting a page takes it out
        // of the tab widget, so the loop always deletes the first until none is left; the window
        // stays usable for a test that goes on.
        while (window && window->PageControl->count() > 0)
            delete window->PageControl->widget(0);
    }

    std::string programFile(const char *name) const { return QFile::encodeName(m_program.path() + "/" + name).toStdString(); }
    std::string libraryFile(const char *name) const { return QFile::encodeName(m_library.path() + "/" + name).toStdString(); }

    // Hola.mod open, the caret at the start of its empty line in the body, text typed there.
    DocumentEditor *typeInHola(const QString &text)
    {
        EXPECT_TRUE(window->documents()->open(QString::fromStdString(programFile("Hola.mod"))));
        DocumentEditor *editor = window->activeDocument()->editor();
        editor->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClicks(editor, text);
        return editor;
    }

    // Gives null while the window has no such list; shown() allows for that.
    CompletionList *completion() const { return window->findChild<CompletionList *>("lbCompletar"); }
    // The entries of the list once the editor has told what the keys did.
    QStringList shown() const
    {
        QCoreApplication::processEvents();
        QStringList entries;
        CompletionList *list = completion();
        for (int i = 0; list && list->isVisible() && i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries;
    }

    // The file open in the active tab, with the caret at line and column (from 1).
    DocumentEditor *openAt(const char *name, int line, int column)
    {
        EXPECT_TRUE(window->documents()->show(QString::fromStdString(programFile(name))));
        DocumentEditor *editor = window->activeDocument()->editor();
        editor->placeCaret(line, column);
        return editor;
    }
    // "file line:column" of the active document's caret, " (solo lectura)" added when read-only.
    QString whereTheCaretIs() const
    {
        DocumentTab *document = window->activeDocument();
        const DocumentEditor *editor = document->editor();
        return QString("%1 %2:%3%4")
            .arg(QFileInfo(document->path()).fileName())
            .arg(editor->caretLine())
            .arg(editor->caretColumn())
            .arg(editor->isReadOnly() ? " (solo lectura)" : "");
    }
    // Looks up the active document at each press: after a jump the next key goes to the document
    // that the jump opened.
    void press(QKeyCombination key) { QTest::keyClick(window->activeDocument()->editor(), key.key(), key.keyboardModifiers()); }

    static inline int beeps = 0;
    ModalAnswerer answerer;

private:
    void (*m_systemBeep)() = nullptr;
    QTemporaryDir m_program;
    QTemporaryDir m_library;
    SavedVariables m_savedLibrary{"M2LIB"};
};

TEST_F(ModuleCommandsTest, CtrlSpaceListsWhatFitsTheTypedPrefixAndNarrowsAsTheUserTypes)
{
    DocumentEditor *editor = typeInHola("  wr");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    // Case is ignored: "wr" finds both names, and they come in alphabetical order.
    EXPECT_EQ(shown(), (QStringList{"WriteLn   (procedimiento)", "WriteString(s: ARRAY OF CHAR)   (procedimiento)"}));
    EXPECT_EQ(editor->lineText(5), "  wr") << "Ctrl+Space types nothing";

    // The letters still go to the editor while the list is open, and the list narrows to what fits
    // "writeS".
    QTest::keyClicks(editor, "iteS");
    EXPECT_EQ(shown(), QStringList{"WriteString(s: ARRAY OF CHAR)   (procedimiento)"});
    // With the list open, Return takes the entry and does not break the line.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->lineText(5), "  WriteString") << "the typed prefix is replaced by the name";
    // Two blanks and eleven letters put the caret at column 14, counted from 1.
    EXPECT_EQ(editor->caretColumn(), 14);
    EXPECT_TRUE(shown().isEmpty());

    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->lineText(5), "  wr" "iteS") << "one undo step takes the insertion back";
}

TEST_F(ModuleCommandsTest, AfterAModuleNameTheListHoldsItsExports)
{
    DocumentEditor *editor = typeInHola("Pila.");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(shown(), (QStringList{"Meter(VAR p: Pila; x: INTEGER)   (procedimiento)", "Pila   (tipo)",
                                    "Sacar(VAR p: Pila): INTEGER   (procedimiento)"}));
    // The first entry is the current one at the start, so two presses reach the third, Sacar, and
    // Tab takes it as Return would.
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(editor->lineText(5), "Pila.Sacar");
}

TEST_F(ModuleCommandsTest, TheListOffersKeywordsAndTheModulesOwnNamesAndCloses)
{
    DocumentEditor *editor = typeInHola("to");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    // A keyword and a variable of the module fit the same prefix, again whatever the case.
    EXPECT_EQ(shown(), (QStringList{"TO   (palabra clave)", "total   (variable)"}));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(editor->lineText(5), "to");

    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    // Without Ctrl the blank is typed, and it closes the list.
    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_TRUE(shown().isEmpty()) << "the caret left the identifier";
    EXPECT_EQ(editor->lineText(5), "to ");

    QTest::keyClicks(editor, "zzz");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(shown().isEmpty()) << "nothing fits";

    editor->setReadOnly(true);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(shown().isEmpty()) << "a read-only document";
}

TEST_F(ModuleCommandsTest, TheListOutlivesTheDocumentItWasShownIn)
{
    DocumentEditor *editor = typeInHola("Wr");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(shown().size(), 2);
    // The document is closed while the list is still shown for its editor; the next editor has to
    // get a working list all the same.
    window->documents()->close(window->activeDocument());
    DocumentEditor *other = typeInHola("Wr");
    QTest::keyClick(other, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(shown().size(), 2);
}

// Nothing calls into what is being destroyed: not the list into an editor
// that is going, nor an editor's hooks into the window that holds it (the
// sanitizer build is what sees a call that goes wrong).
TEST_F(ModuleCommandsTest, TheWindowAndItsEditorsGoWithTheListShownAndNothingCallsIntoThem)
{
    DocumentEditor *editor = typeInHola("Wr");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(completion()->isVisible());
    typeInHola("Wr");
    QTest::keyClick(window->activeDocument()->editor(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(completion()->isVisible());
    // Destroys the window with the list visible. No check follows, since reaching the end is the
    // result, and TearDown then finds a null window.
    window.reset();
}

TEST_F(ModuleCommandsTest, F4SwitchesBetweenAModulesTwoHalves)
{
    struct Case {
        const char *from;
        const char *to; // the active document afterwards: "file line:column"
        int beeps;
    };
    // The last case has no other half: Hola is a program module, so F4 beeps once and the caret
    // stays at 2:3. The other cases open the counterpart at its start.
    const Case cases[] = {
        {"Pila.mod", "Pila.def 1:1", 0},
        {"Pila.def", "Pila.mod 1:1", 0},
        {"Cola.MOD", "Cola.DEF 1:1", 0},
        {"Reloj.mod", "Reloj.def 1:1 (solo lectura)", 0},
        {"Hola.mod", "Hola.mod 2:3", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        // Closes the tabs of the previous case, or the tab count below would include them. It also
        // puts the real beep back, so the counter has to be installed again.
        TearDown();
        beeps = 0;
        zelkated::platform::informationBeep = [] { ++beeps; };
        openAt(c.from, 2, 3);
        press(QKeyCombination(Qt::Key_F4));
        EXPECT_EQ(whereTheCaretIs(), c.to);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(window->PageControl->count(), c.beeps ? 1 : 2) << "the counterpart opened, or nothing";
    }

    // Open already: activated where its caret stands, no new tab.
    DocumentEditor *definition = openAt("Pila.def", 3, 5);
    openAt("Pila.mod", 1, 1);
    press(QKeyCombination(Qt::Key_F4));
    EXPECT_EQ(window->activeDocument()->editor(), definition);
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 3:5");
    EXPECT_TRUE(definition->hasFocus());
}

TEST_F(ModuleCommandsTest, F12GoesToTheDeclarationOfTheNameAtTheCaret)
{
    struct Case {
        const char *what;
        int line, column; // in Hola.mod
        const char *to;
    };
    // A module's target is its name after "DEFINITION MODULE ", 18 characters, hence 1:19; a
    // procedure's is its name after "PROCEDURE ", hence column 11. The last two cases go nowhere,
    // and the caret stays where it was.
    const Case cases[] = {
        {"a module on an IMPORT line", 3, 9, "Pila.def 1:19"},
        {"a module on a FROM line, outside the folder", 2, 7, "InOut.def 1:19 (solo lectura)"},
        {"M of M.x", 7, 22, "Pila.def 1:19"},
        {"x of M.x", 7, 26, "Pila.def 3:11"},
        {"a FROM-imported name", 7, 5, "InOut.def 3:11 (solo lectura)"},
        {"a name declared in the module", 7, 41, "Hola.mod 4:22"},
        {"a name declared nowhere", 7, 48, "Hola.mod 7:48"},
        {"a keyword", 5, 2, "Hola.mod 5:2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        beeps = 0;
        zelkated::platform::informationBeep = [] { ++beeps; };
        openAt("Hola.mod", c.line, c.column);
        press(QKeyCombination(Qt::Key_F12));
        EXPECT_EQ(whereTheCaretIs(), c.to);
        // A target on the starting line means that no jump took place, and then exactly one beep
        // is due.
        const bool wentNowhere = QString(c.to).startsWith(QString("Hola.mod %1:").arg(c.line));
        EXPECT_EQ(beeps, wentNowhere ? 1 : 0);
        EXPECT_TRUE(window->activeDocument()->editor()->hasFocus());
    }

    // An open definition is read as its tab holds it, unsaved lines included.
    TearDown();
    DocumentEditor *pila = openAt("Pila.def", 2, 1);
    QTest::keyClicks(pila, "CONST Tope = 10;");
    QTest::keyClick(pila, Qt::Key_Return);
    openAt("Hola.mod", 7, 26);
    press(QKeyCombination(Qt::Key_F12));
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 4:11");
}

TEST_F(ModuleCommandsTest, CtrlClickGoesWhereF12WouldAndAPlainClickOnlyPlacesTheCaret)
{
    DocumentEditor *hola = openAt("Hola.mod", 1, 1);
    // The middle of "Meter" on line 7 (character 26 from 1).
    const long position = hola->positionFromLineIndex(6, 26);
    // Scintilla gives the pixel where the character starts; the small additions move the click
    // inside it, clear of the edges.
    const QPoint meter(int(hola->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position)) + 2,
                       int(hola->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position)) + 4);
    QTest::mouseClick(hola->viewport(), Qt::LeftButton, Qt::NoModifier, meter);
    EXPECT_EQ(whereTheCaretIs(), "Hola.mod 7:27");

    // The caret is moved away first, so the later return to 7:27 shows that the place of the click
    // is remembered, not the caret's place before it.
    hola->placeCaret(1, 1);
    QTest::mouseClick(hola->viewport(), Qt::LeftButton, Qt::ControlModifier, meter);
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 3:11");
    EXPECT_EQ(hola->selectedText(), "") << "the click made no selection";
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(whereTheCaretIs(), "Hola.mod 7:27") << "back to where the click was";
}

TEST_F(ModuleCommandsTest, AltLeftGoesBackThroughTheJumps)
{
    openAt("Hola.mod", 7, 26);
    press(QKeyCombination(Qt::Key_F12)); // Pila.Meter
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 3:11");
    // Column 26 lies in the type name of "p: Pila". The caret was moved by hand, and it is this
    // place, not the 3:11 of the arrival, that the next jump remembers.
    window->activeDocument()->editor()->placeCaret(3, 26);
    press(QKeyCombination(Qt::Key_F12)); // the Pila of "p: Pila", declared above
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 2:6");
    press(QKeyCombination(Qt::Key_F4)); // no jump: Alt+Left does not come back here
    EXPECT_EQ(whereTheCaretIs(), "Pila.mod 1:1");

    // Two jumps were made, so two presses go back and a third only beeps.
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 3:26");
    // A place whose document was closed is opened again from its file.
    window->documents()->close(window->documents()->find(QString::fromStdString(programFile("Hola.mod"))));
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(whereTheCaretIs(), "Hola.mod 7:26");
    EXPECT_EQ(beeps, 0);
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(beeps, 1) << "nothing left to go back to";
    EXPECT_EQ(whereTheCaretIs(), "Hola.mod 7:26");

    // The history keeps the latest 20 places.
    for (int jump = 0; jump < 25; ++jump) {
        window->activeDocument()->editor()->placeCaret(jump % 2 ? 4 : 7, jump % 2 ? 23 : 41);
        press(QKeyCombination(Qt::Key_F12)); // "total", there and back
    }
    // Of the 25 places the oldest five are gone: twenty presses go back without a beep, and the
    // next one finds nothing.
    for (int back = 0; back < 20; ++back)
        press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(beeps, 1);
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(beeps, 2);
}

TEST_F(ModuleCommandsTest, WithNoDocumentOpenTheModuleAndErrorCommandsDoNothingAtAll)
{
    for (const char *name : {"Alternarmoddef1", "Iraladeclaracin1", "Volver1", "Completar1", "Siguienteerror1",
                             "Erroranterior1"}) {
        // Triggered through the window's actions because there is no editor to receive a key. Not
        // even a beep is expected, unlike a command that fails inside a document.
        action(name)->trigger();
        EXPECT_EQ(beeps, 0) << name;
        EXPECT_EQ(window->PageControl->count(), 0) << name;
    }
}

TEST_F(ModuleCommandsTest, F4FromADefinitionWithoutImplementationOffersToCreateIt)
{
    // Replaces the fixture's empty definition with one that has two procedures and removes its
    // implementation, so F4 has something to create.
    writeFileBytes(programFile("Cola.DEF"), "DEFINITION MODULE Cola;\n"
                                            "PROCEDURE Poner (x: INTEGER);\n"
                                            "PROCEDURE Vacia (): BOOLEAN;\n"
                                            "END Cola.\n");
    QFile::remove(QString::fromStdString(programFile("Cola.MOD")));

    openAt("Cola.DEF", 1, 1);
    // The answer is set before the key, because the question is asked while the key is still being
    // handled.
    answerer.pressButton(QMessageBox::No);
    press(QKeyCombination(Qt::Key_F4));
    ASSERT_TRUE(answerer.done());
    EXPECT_EQ(answerer.seen().value(0).text, "Cola.MOD no existe. ¿Crearlo?");
    EXPECT_EQ(window->PageControl->count(), 1) << "No creates nothing";

    answerer.pressButton(QMessageBox::Yes);
    // The box gave the window back its activation.
    window->activateWindow();
    // The second F4 is sent only once the window is active again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    press(QKeyCombination(Qt::Key_F4));
    ASSERT_TRUE(answerer.done());
    DocumentTab *created = window->activeDocument();
    EXPECT_EQ(created->path(), QString::fromStdString(programFile("Cola.MOD")));
    // Each heading is repeated with an empty body, and the blank before its parameters is dropped:
    // "Poner (x" becomes "Poner(x".
    EXPECT_EQ(created->editor()->documentBytes(), "IMPLEMENTATION MODULE Cola;\n\n"
                                                  "PROCEDURE Poner(x: INTEGER);\nBEGIN\nEND Poner;\n\n"
                                                  "PROCEDURE Vacia(): BOOLEAN;\nBEGIN\nEND Vacia;\n\n"
                                                  "END Cola.\n");
    // The new implementation exists only in its tab, modified, until the user saves it.
    EXPECT_TRUE(created->editor()->isModified());
    EXPECT_FALSE(QFileInfo::exists(created->path())) << "written only when saved";
    EXPECT_EQ(beeps, 0);

    // A library definition, read-only, is offered none.
    TearDown();
    zelkated::platform::informationBeep = [] { ++beeps; };
    window->documents()->show(QString::fromStdString(libraryFile("Reloj.def")), {.readOnly = true, .caption = {}});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    press(QKeyCombination(Qt::Key_F4));
    // The Reloj.mod in the program folder is not opened from here either: one beep, and still one
    // tab.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(window->PageControl->count(), 1);
}

TEST_F(ModuleCommandsTest, F12OnAProcedureHeadingGoesToTheOtherHalfAndOneAltLeftComesBack)
{
    openAt("Pila.def", 3, 12);
    // From a heading, F12 crosses to the same procedure in the other half and arrives at its name:
    // 2:11 in the implementation, 3:11 in the definition.
    press(QKeyCombination(Qt::Key_F12));
    EXPECT_EQ(whereTheCaretIs(), "Pila.mod 2:11");
    press(QKeyCombination(Qt::Key_F12));
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 3:11");
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(whereTheCaretIs(), "Pila.mod 2:11");
    // The way back ends at 3:12, the column where F12 was first pressed, not at the start of the
    // name.
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 3:12");

    // A heading the other half lacks stays where it is, remembering nothing.
    openAt("Pila.def", 4, 12);
    press(QKeyCombination(Qt::Key_F12));
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 4:11");
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(whereTheCaretIs(), "Pila.def 4:12") << "one press back to where F12 was pressed";
}

TEST_F(ModuleCommandsTest, AnExportTheFromListLacksIsOfferedAndJoinsTheListInOneStep)
{
    DocumentEditor *editor = typeInHola("Rea");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    // ReadInt is exported by InOut but not imported by Hola, so its entry names the module it
    // would come from. It sorts before REAL because the order ignores case.
    EXPECT_EQ(shown(), (QStringList{"ReadInt(VAR x: INTEGER)   (procedimiento, se importa de InOut)",
                                    "REAL   (palabra clave)"}));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->lineText(5), "ReadInt");
    EXPECT_EQ(editor->lineText(1), "FROM InOut IMPORT WriteString, WriteLn, ReadInt;");
    EXPECT_EQ(editor->caretLine(), 6);
    EXPECT_EQ(editor->caretColumn(), 8);
    // One undo takes back both changes; if they were two steps, one of the two lines would still
    // be changed.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->lineText(5), "Rea");
    EXPECT_EQ(editor->lineText(1), "FROM InOut IMPORT WriteString, WriteLn;");
}

TEST_F(ModuleCommandsTest, CompletionReadsAnEditedDefinitionAsItsTabHoldsItAndWorksUnsaved)
{
    // The heading is typed on a line of its own before Sacar and not saved, so Vaciar can only be
    // found through the tab's text.
    DocumentEditor *pila = openAt("Pila.def", 4, 1);
    QTest::keyClicks(pila, "PROCEDURE Vaciar (VAR p: Pila);");
    QTest::keyClick(pila, Qt::Key_Return);
    DocumentEditor *editor = typeInHola("Pila.Va");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(shown(), QStringList{"Vaciar(VAR p: Pila)   (procedimiento)"});

    // A document never saved looks for its imports from the current folder on.
    TearDown();
    zelkated::platform::informationBeep = [] { ++beeps; };
    DocumentTab *untitled = window->documents()->create();
    // The module has no END and stops in the middle of a word, and completion still has to read
    // its import. InOut is found in the library folder, as the document has no folder of its own.
    untitled->editor()->setText("MODULE Nuevo;\nFROM InOut IMPORT WriteLn;\nBEGIN\n  Wri");
    // Column 6 is right after "  Wri". WriteLn is imported already and appears plain, while
    // WriteString is offered together with its import.
    untitled->editor()->placeCaret(4, 6);
    QTest::keyClick(untitled->editor(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(shown(), (QStringList{"WriteLn   (procedimiento)",
                                    "WriteString(s: ARRAY OF CHAR)   (procedimiento, se importa de InOut)"}));
}
