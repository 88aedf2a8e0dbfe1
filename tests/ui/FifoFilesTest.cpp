// Entries that are not regular files, met where the window reads a file: a FIFO as a document or as the template.
#include "MainWindowFixture.h"

#include "editor/DocumentEditor.h"
#include "support/Fifo.h"
#include "support/ModalAnswerer.h"
#include "ui/DocumentTab.h"
#include "ui/StatusBar.h"

#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The template is read from beside the running executable.
QString templatePath()
{
    return QCoreApplication::applicationDirPath() + "/nuevo.txt";
}

} // namespace

// Opening a FIFO for reading blocks while no one writes to it, so each command runs under a time
// limit. The template is removed afterwards because its folder is shared with other tests.
class FifoFilesTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        while (window->PageControl->count() > 0)
            delete window->PageControl->widget(0);
        QFile::remove(templatePath());
    }

    QTemporaryDir folder;
    ModalAnswerer answerer;
};

TEST_F(FifoFilesTest, AFifoOpenedAsADocumentIsAFailedOpen)
{
    const QString path = folder.filePath("tuberia.mod");
    makeFifo(path.toStdString());
    // Given first, as the file dialog is modal and waits for its answer inside the command.
    answerer.chooseFile(path);
    EXPECT_TRUE(endsWithin(std::chrono::seconds(10), path.toStdString(), [this] { action("tbOpen")->trigger(); }));
    EXPECT_TRUE(answerer.done());
    // A failed open still leaves a tab, untitled and empty.
    ASSERT_EQ(window->PageControl->count(), 1);
    EXPECT_TRUE(window->activeDocument()->isUntitled());
    EXPECT_EQ(window->activeDocument()->editor()->documentBytes(), "");
}

TEST_F(FifoFilesTest, AFifoAsTheTemplateIsAMissingTemplate)
{
    // The FIFO takes the template's own name, so it is met when a new document is made.
    makeFifo(templatePath().toStdString());
    EXPECT_TRUE(endsWithin(std::chrono::seconds(10), templatePath().toStdString(), [this] { action("tbNew")->trigger(); }));
    ASSERT_EQ(window->PageControl->count(), 1);
    EXPECT_EQ(window->activeDocument()->editor()->documentBytes(), "");
    // Pending events are run before the status panel is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->statusPanels()->panelText(3), "No se pudo encontrar plantilla");
}
