// Every new document editor is set up from the prototype: font, colouring, tabs, status.
#include "MainWindowFixture.h"

#include "core/ExecutableDir.h"
#include "editor/DocumentEditor.h"
#include "editor/Modula2Lexer.h"
#include "ui/DocumentTab.h"

#include <QFile>
#include <QTabWidget>

#include <fstream>

// Checks the font, lexer and tab settings a new document gets from the window's prototype editor.
// The test builds its own window because ZelkatEd.ini has to be beside the executable before the
// window is made. The file is removed afterwards, so that later tests do not start with its font
// size.
class EditorSetupTest : public ::testing::Test
{
protected:
    void TearDown() override { QFile::remove(QFile::decodeName(zelkated::fileBesideExecutable("ZelkatEd.ini").c_str())); }
};

TEST_F(EditorSetupTest, ANewDocumentTakesThePrototypesFontAndKeepsIt)
{
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the window is built.
    std::ofstream(zelkated::fileBesideExecutable("ZelkatEd.ini"), std::ios::binary) << "FontSize=14\r\n";
    TfrmZelkatEd window;
    window.findChild<QAction *>("miNuevo")->trigger();
    DocumentEditor *editor = window.activeDocument()->editor();

    EXPECT_EQ(editor->font().family(), "Courier New");
    EXPECT_EQ(editor->font().pointSize(), 14);
    EXPECT_EQ(editor->fontPointSize(), 14);
    EXPECT_NE(qobject_cast<Modula2Lexer *>(editor->lexer()), nullptr);
    EXPECT_EQ(editor->tabWidth(), 4);
    EXPECT_TRUE(editor->wantTabs());
    EXPECT_EQ(editor->gutterLeftOffset(), 0);

    // A later size reaches only editors made after it.
    window.ProgramEdit->setFontPointSize(9);
    EXPECT_EQ(editor->font().pointSize(), 14);
    window.findChild<QAction *>("tbNew")->trigger();
    EXPECT_EQ(window.activeDocument()->editor()->font().pointSize(), 9);
    EXPECT_EQ(window.PageControl->count(), 2);
}
