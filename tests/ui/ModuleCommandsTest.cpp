// The module commands on a real window, over a two-module program and a small library: completion.
#include "MainWindowFixture.h"

#include "core/LibraryPath.h"
#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "support/SavedVariables.h"
#include "ui/CompletionList.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

const char *const kInOut = "DEFINITION MODULE InOut;\n"
                           "CONST EOL = 36C;\n"
                           "PROCEDURE WriteString (s: ARRAY OF CHAR);\n"
                           "PROCEDURE WriteLn;\n"
                           "PROCEDURE ReadInt (VAR x: INTEGER);\n"
                           "END InOut.\n";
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
                          "END Hola.\n";

} // namespace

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
        zelkated::SetLibraryPath(QFile::encodeName(m_library.path()).toStdString());
    }
    void TearDown() override
    {
        while (window->PageControl->count() > 0)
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

    ModalAnswerer answerer;

private:
    QTemporaryDir m_program;
    QTemporaryDir m_library;
    SavedVariables m_savedLibrary{"M2LIB"};
};

TEST_F(ModuleCommandsTest, CtrlSpaceListsWhatFitsTheTypedPrefixAndNarrowsAsTheUserTypes)
{
    DocumentEditor *editor = typeInHola("  wr");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(shown(), (QStringList{"WriteLn   (procedimiento)", "WriteString(s: ARRAY OF CHAR)   (procedimiento)"}));
    EXPECT_EQ(editor->lineText(5), "  wr") << "Ctrl+Space types nothing";

    QTest::keyClicks(editor, "iteS");
    EXPECT_EQ(shown(), QStringList{"WriteString(s: ARRAY OF CHAR)   (procedimiento)"});
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->lineText(5), "  WriteString") << "the typed prefix is replaced by the name";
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
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(editor->lineText(5), "Pila.Sacar");
}

TEST_F(ModuleCommandsTest, TheListOffersKeywordsAndTheModulesOwnNamesAndCloses)
{
    DocumentEditor *editor = typeInHola("to");
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(shown(), (QStringList{"TO   (palabra clave)", "total   (variable)"}));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(editor->lineText(5), "to");

    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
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
    window->documents()->close(window->activeDocument());
    DocumentEditor *other = typeInHola("Wr");
    QTest::keyClick(other, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(shown().size(), 2);
}
