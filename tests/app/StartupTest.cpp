// Start-up and shutdown: the settings beside the executable, the order, the exit.
#include "app/ZelkatedApplication.h"
#include "core/SettingsFile.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "support/SavedVariables.h"
#include "ui/StatusBar.h"
#include "ui/Uzelkated.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace zelkated;

namespace {

// Each case starts with no settings file and no M2LIB, and leaves none behind.
class Startup : public testing::Test
{
protected:
    // Both sources of start-up state are cleared: a leftover M2LIB or settings file from the
    // machine or an earlier case would change the defaults the cases expect.
    void SetUp() override
    {
        platform::unsetEnvironmentVariable("M2LIB");
        platform::deleteFile(settingsFilePath());
    }
    void TearDown() override
    {
        platform::deleteFile(settingsFilePath());
    }

private:
    // As a member it is built before SetUp unsets M2LIB and destroyed after TearDown, so it spans
    // every change a case makes to the variable.
    SavedVariables m_savedLibrary{"M2LIB"};
};

} // namespace

TEST_F(Startup, SettingsBesideTheExecutableAreAppliedBeforeTheWindowIsShown)
{
    QTemporaryDir library;
    // The literal is split after \xED because a hex escape takes every hex digit that follows, and
    // the "a" of "as=" is one.
    writeFileBytes(settingsFilePath(),
                   "Compilador=/opt/m2\r\nLibrer\xED" "as=" + library.path().toStdString() + "\r\nFontSize=14\r\n");
    // Started from another folder, the file beside the executable is still the one read.
    const QString previous = QDir::currentPath();
    QTemporaryDir elsewhere;
    QDir::setCurrent(elsewhere.path());

    TfrmZelkatEd window;
    QDir::setCurrent(previous);
    // The window is never shown here, so all the values checked below were already applied by its
    // constructor.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.ProgramEdit->fontPointSize(), 14);
    EXPECT_EQ(window.ProgramEdit->font().pointSize(), 14);
    EXPECT_EQ(window.CompilerDir, "/opt/m2");
    EXPECT_EQ(platform::environmentVariable("M2LIB"), library.path().toStdString());
    EXPECT_EQ(window.statusPanels()->panelText(3), "");
}

// M2LIB would take a folder named with its separator for two, the second
// relative: the start says so and keeps the other folders.
TEST_F(Startup, ALibraryFolderNamedWithTheSeparatorIsReportedNotSplit)
{
    QTemporaryDir library;
    const std::string other = library.path().toStdString();
    // Cutting at every colon would give three entries: other + "/curso", "2" and other. The
    // expected reading is two folders, other + "/curso:2", which is reported, and other, which
    // alone reaches M2LIB.
    writeFileBytes(settingsFilePath(), "Librer\xED" "as=" + other + "/curso:2:" + other + "\r\n");
    TfrmZelkatEd window;
    EXPECT_EQ(platform::environmentVariable("M2LIB"), other);
    EXPECT_EQ(window.statusPanels()->panelText(3),
              QString::fromUtf8("Carpeta de librerías no usada, su nombre contiene \":\": ")
                  + QString::fromStdString(other) + "/curso:2");
}

TEST_F(Startup, WithoutSettingsTheDefaultsAreWrittenAtExit)
{
    {
        // The inner block destroys the window before the file is read back, since the settings are
        // expected there only after its end.
        TfrmZelkatEd window;
        EXPECT_EQ(window.statusPanels()->panelText(3), "Abriendo sin configuración");
        EXPECT_EQ(window.ProgramEdit->fontPointSize(), 10);
        EXPECT_EQ(window.CompilerDir, "");
    }
    // The empty compiler folder and the unset library give no line of their own; only the font
    // size is written.
    EXPECT_EQ(readFileBytes(settingsFilePath()), "FontSize=10\r\n");
}

TEST_F(Startup, AnInheritedLibraryIsWrittenAtExit)
{
    QTemporaryDir library;
    platform::setEnvironmentVariable("M2LIB", library.path().toStdString());
    { TfrmZelkatEd window; }
    EXPECT_EQ(readFileBytes(settingsFilePath()),
              "Librer\xED" "as=" + library.path().toStdString() + "\r\nFontSize=10\r\n");
}

TEST_F(Startup, FontSizeOutOfRangeIsKeptAndDrawnClamped)
{
    // The value as read and the size drawn are kept apart: -5 stays in fontPointSize() while the
    // font gets MinDrawnPointSize, so the exit writes back -5 and not the clamped size.
    writeFileBytes(settingsFilePath(), "FontSize=-5\r\n");
    {
        TfrmZelkatEd window;
        EXPECT_EQ(window.ProgramEdit->fontPointSize(), -5);
        EXPECT_EQ(window.ProgramEdit->font().pointSize(), DocumentEditor::MinDrawnPointSize);
    }
    EXPECT_EQ(readFileBytes(settingsFilePath()), "FontSize=-5\r\n");
}

TEST_F(Startup, SalirClosesExactlyAsTheCloseBox)
{
    for (const bool viaMenu : {true, false}) {
        auto window = std::make_unique<TfrmZelkatEd>();
        window->show();
        ASSERT_TRUE(window->isVisible());
        if (viaMenu)
            window->findChild<QAction *>("Salir1")->trigger();
        else
            window->close();
        // Checked before reset(), so it is the menu action or close() that hid the window, not its
        // destruction.
        EXPECT_FALSE(window->isVisible()) << viaMenu;
        window.reset();
        EXPECT_EQ(readFileBytes(settingsFilePath()), "FontSize=10\r\n") << viaMenu;
        // Without this the second pass would start with the first pass's file, and its check could
        // succeed on old contents.
        platform::deleteFile(settingsFilePath());
    }
}

TEST(ApplicationTitle, FromTheExecutableName)
{
    EXPECT_EQ(ZelkatedApplication::titleFromExecutable("ZelkatEd"), "Zelkated");
    EXPECT_EQ(ZelkatedApplication::titleFromExecutable("ZelkatEd.exe"), "Zelkated");
    // The name is cut at its first dot, not the last, which would leave "My.prog"; what remains
    // gets one capital and lower case after it.
    EXPECT_EQ(ZelkatedApplication::titleFromExecutable("MY.PROG.EXE"), "My");
}

TEST(ApplicationTitle, FullStopOnlyAfterCharactersSortingAfterIt)
{
    // The last character decides: "t" and "5" sort after "." and gain a full stop, while ".", "!"
    // and ")" do not, and an empty text has no last character and stays empty.
    EXPECT_EQ(ZelkatedApplication::exceptionText("Cannot create file C:\\X\\temp.bat"),
              "Cannot create file C:\\X\\temp.bat.");
    EXPECT_EQ(ZelkatedApplication::exceptionText("Error 5"), "Error 5.");
    for (const char *kept : {"Done.", "Stop!", "(x)", ""})
        EXPECT_EQ(ZelkatedApplication::exceptionText(kept), kept);
}

TEST(ExceptionBox, AnErrorEscapingAHandlerIsShownAndTheLoopGoesOn)
{
    ModalAnswerer answerer;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon is copied out while the box is open, because the checks run after it has been
    // answered.
    answerer.answerNextModal([&icon](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    QTimer::singleShot(0, [] { throw std::runtime_error("No se puede crear el archivo /x/temp.sh"); });
    bool loopWentOn = false;
    QTimer::singleShot(20, [&loopWentOn] { loopWentOn = true; });

    // Both conditions are needed: a modal box runs its own event loop, so the 20 ms timer may fire
    // while the box is still open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loopWentOn && answerer.done(); }, 5000));
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen()[0].text, "No se puede crear el archivo /x/temp.sh.");
    EXPECT_EQ(answerer.seen()[0].title, static_cast<ZelkatedApplication *>(qApp)->title());
    EXPECT_EQ(icon, QMessageBox::Critical);
}

int main(int argc, char **argv)
{
    // GoogleTest takes its own flags out of argc and argv first, so the application sees only what
    // is left.
    testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<ZelkatedApplication> app;
    // Listing the tests runs none of them, so it needs no application and works without a display.
    if (!GTEST_FLAG_GET(list_tests))
        app = std::make_unique<ZelkatedApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
