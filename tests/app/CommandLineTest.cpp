// Files named on the command line: opened in tabs as Open loads them; help, version and bad options.
#include "app/CommandLine.h"
#include "app/StartupFiles.h"
#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

#include <filesystem>
#include <iterator>

using namespace zelkated;

TEST(CommandLineParse, FilesInOrderOptionsAndTheEndOfOptions)
{
    using Action = CommandLine::Action;
    const struct {
        QByteArrayList arguments;
        Action action;
        QByteArrayList files;
        QString unknownOption;
        QByteArrayList toolkitOptions;
    } cases[] = {
        {{}, Action::Open, {}, {}, {}},
        {{"b.mod", "a.def", "-"}, Action::Open, {"b.mod", "a.def", "-"}, {}, {}},
        {{"a.mod", "--help"}, Action::Help, {"a.mod"}, {}, {}},
        {{"-h"}, Action::Help, {}, {}, {}},
        {{"--version", "--bad"}, Action::Version, {}, {}, {}},
        {{"a.mod", "-x", "--help"}, Action::UnknownOption, {"a.mod"}, "-x", {}},
        {{"--bogus"}, Action::UnknownOption, {}, "--bogus", {}},
        // The toolkit's own options, with their values; after "--" a file.
        {{"-reverse", "-platform", "offscreen", "--style=fusion", "a.mod"}, Action::Open, {"a.mod"}, {},
         {"-reverse", "-platform", "offscreen", "--style=fusion"}},
        {{"--", "--help", "-x.mod", "-reverse"}, Action::Open, {"--help", "-x.mod", "-reverse"}, {}, {}},
        {{"-reverse=1"}, Action::UnknownOption, {}, "-reverse=1", {}},
        {{"-platform"}, Action::UnknownOption, {}, "-platform", {}},
        // A name that is no valid UTF-8 keeps its bytes.
        {{"A\xf1o.mod"}, Action::Open, {"A\xf1o.mod"}, {}, {}},
    };
    for (const auto &c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        const std::string shown = c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.files, c.files) << shown;
        EXPECT_EQ(line.unknownOption, c.unknownOption) << shown;
        EXPECT_EQ(line.toolkitOptions, c.toolkitOptions) << shown;
    }
}

class StartupFilesTest : public MainWindowTest
{
protected:
    QString caption(int index) const { return window->PageControl->tabText(index); }
    DocumentTab *tab(int index) const { return qobject_cast<DocumentTab *>(window->PageControl->widget(index)); }

    QTemporaryDir folder;
};

TEST_F(StartupFilesTest, EachFileOpensInItsOwnTabAsOpenLoadsItTheLastOneActive)
{
    QDir(folder.path()).mkdir("fuentes");
    writeFileBytes(folder.filePath("fuentes/a.mod").toStdString(), "MODULE a;\r\nEND a.\r\n");
    writeFileBytes(folder.filePath("b.def").toStdString(), "DEFINITION MODULE b;\nEND b.");

    // Relative names are taken from the start folder, not the current one.
    const QStringList unreadable =
        openStartupFiles(*window, {"fuentes/a.mod", QFile::encodeName(folder.filePath("b.def"))}, QDir(folder.path()));
    EXPECT_TRUE(unreadable.isEmpty());
    ASSERT_EQ(window->PageControl->count(), 2);
    EXPECT_EQ(window->activeDocument(), tab(1));
    EXPECT_TRUE(tab(1)->editor()->hasFocus());

    const struct {
        QString caption, path;
        std::string bytes;
        LineBreak lineBreak;
    } expected[] = {
        {"a.mod", folder.filePath("fuentes/a.mod"), "MODULE a;\r\nEND a.\r\n", LineBreak::CrLf},
        {"b.def", folder.filePath("b.def"), "DEFINITION MODULE b;\nEND b.\n", LineBreak::Lf},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(caption(i), expected[i].caption);
        EXPECT_EQ(tab(i)->path(), expected[i].path);
        EXPECT_EQ(tab(i)->editor()->documentBytes(), expected[i].bytes);
        EXPECT_EQ(tab(i)->editor()->lineBreak(), expected[i].lineBreak);
        EXPECT_FALSE(tab(i)->editor()->isModified());
    }
}

TEST_F(StartupFilesTest, AFileThatCannotBeReadLeavesTheEmptyTabOfAFailedOpenAndIsNamed)
{
    writeFileBytes(folder.filePath("b.def").toStdString(), "DEFINITION MODULE b;\r\nEND b.\r\n");
    const QStringList unreadable =
        openStartupFiles(*window, {"no-hay/falta.mod", "b.def", QFile::encodeName(folder.path())}, QDir(folder.path()));
    EXPECT_EQ(unreadable, QStringList({"no-hay/falta.mod", folder.path()}));
    ASSERT_EQ(window->PageControl->count(), 3);
    for (int i : {0, 2}) {
        EXPECT_TRUE(tab(i)->isUntitled()) << i;
        EXPECT_EQ(caption(i), "") << i;
        EXPECT_EQ(tab(i)->editor()->documentBytes(), "") << i;
    }
    EXPECT_EQ(caption(1), "b.def");
}

TEST_F(StartupFilesTest, ANameNothingStandsAtYetIsAnEmptyTabThatSaveWrites)
{
    EXPECT_TRUE(openStartupFiles(*window, {"nuevo.mod"}, QDir(folder.path())).isEmpty());
    ASSERT_EQ(window->PageControl->count(), 1);
    EXPECT_EQ(caption(0), "nuevo.mod");
    EXPECT_EQ(tab(0)->path(), folder.filePath("nuevo.mod"));
    EXPECT_EQ(tab(0)->editor()->documentBytes(), "");
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("nuevo.mod")));
    QTest::keyClicks(tab(0)->editor(), "MODULE nuevo;");
    window->tbSaveClick(nullptr);
    EXPECT_EQ(readFileBytes(folder.filePath("nuevo.mod").toStdString()).substr(0, 13), "MODULE nuevo;");
}

// A name in Windows-1252 on a UTF-8 system names its file by its bytes, from
// open to save, and so does one that nothing stands at yet.
TEST_F(StartupFilesTest, ANameThatIsNoValidTextOpensItsFileAndIsSavedThere)
{
    const QByteArray name = "A\xf1o.mod";
    const QByteArray path = QFile::encodeName(folder.path()) + "/" + name;
    const QByteArray fresh = QFile::encodeName(folder.path()) + "/Nuevo\xf1.mod";
    writeFileBytes(path.toStdString(), "MODULE A;\r\nEND A.\r\n");
    EXPECT_TRUE(openStartupFiles(*window, {name, fresh}, QDir(folder.path())).isEmpty());
    ASSERT_EQ(window->PageControl->count(), 2);
    EXPECT_EQ(tab(0)->editor()->documentBytes(), "MODULE A;\r\nEND A.\r\n");
    EXPECT_EQ(caption(0), QString::fromUtf8("A\xEF\xBF\xBDo.mod"));
    EXPECT_EQ(tab(0)->systemPath(), path.toStdString());

    for (int i : {0, 1}) {
        window->documents()->activate(tab(i));
        tab(i)->editor()->placeCaret(1, 1);
        QTest::keyClicks(tab(i)->editor(), "(*x*)");
        window->tbSaveClick(nullptr);
        EXPECT_FALSE(tab(i)->editor()->isModified()) << i;
    }
    EXPECT_EQ(readFileBytes(path.toStdString()), "(*x*)MODULE A;\r\nEND A.\r\n");
    EXPECT_EQ(readFileBytes(fresh.toStdString()).substr(0, 5), "(*x*)");
    const std::filesystem::directory_iterator files(QFile::encodeName(folder.path()).toStdString());
    EXPECT_EQ(std::distance(begin(files), end(files)), 2) << "no file under another name";
}

// A file beyond what the editor can hold is refused with a box, before it
// is read, and named as one that could not be read; no tab is added.
TEST_F(StartupFilesTest, AFileTooLargeToHoldIsRefused)
{
    QFile huge(folder.filePath("grande.mod"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(2LL << 30));
    huge.close();
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    EXPECT_EQ(openStartupFiles(*window, {"grande.mod"}, QDir(folder.path())), QStringList({"grande.mod"}));
    EXPECT_TRUE(answerer.done());
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen()[0].objectName, "LargeFileRefused");
    EXPECT_EQ(window->PageControl->count(), 0);
}

// The program itself, started as a user starts it.
class ProgramTest : public ::testing::Test
{
protected:
    // Runs the program with arguments from the start folder; waits for it to end
    // unless told to stop it once its standard error holds a line. An empty
    // platform starts it as on a machine without a display.
    void start(const QStringList &arguments, const QString &platform)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (platform.isEmpty()) {
            for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                environment.remove(name);
        } else {
            environment.insert("QT_QPA_PLATFORM", platform);
        }
        // Its per-user folders are the case's own, never the user's: another
        // run's recovery copies would be offered there, or taken.
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                     "XDG_RUNTIME_DIR"}) {
            const QString place = folder.path() + "/usuario/" + QString::fromLatin1(variable);
            QDir().mkpath(place);
            QFile::setPermissions(place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environment.insert(variable, place);
        }
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.start(ZELKATED_EXECUTABLE, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    QTemporaryDir folder;
    QProcess process;
};

TEST_F(ProgramTest, HelpAndVersionPrintAShortTextAndExitWithoutADisplay)
{
    const struct {
        QStringList arguments;
        int exitCode;
        QByteArray out, err;
    } cases[] = {
        {{"--help"}, 0, "Uso: ZelkatEd [ARCHIVO...]\n", ""},
        {{"a.mod", "-h"}, 0, "Uso: ZelkatEd [ARCHIVO...]\n", ""},
        {{"--version"}, 0, "ZelkatEd " ZELKATED_VERSION "\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // A platform that cannot start: these answers never start the toolkit.
        start(c.arguments, "ninguna");
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(c.out));
        EXPECT_EQ(process.readAllStandardError(), c.err);
    }
}

TEST_F(ProgramTest, AnUnknownOptionIsNamedAndNothingStartsEvenWithoutADisplay)
{
    // A platform that cannot start: the answer comes before the toolkit.
    start({"a.mod", "--ayuda"}, "ninguna");
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardError(), "ZelkatEd: opción desconocida: --ayuda\nPruebe «ZelkatEd --help».\n");
}

TEST_F(ProgramTest, WithoutADisplayTheProgramSaysSoInOneLineAndExits)
{
    // No display at all, and a platform the toolkit cannot start.
    for (const QString platform : {"", "ninguna"}) {
        SCOPED_TRACE(platform.toStdString());
        start({"a.mod"}, platform);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(process.readAllStandardError(), "ZelkatEd: no hay pantalla donde abrir la ventana (revise DISPLAY o "
                                                  "WAYLAND_DISPLAY).\nPruebe «ZelkatEd --help».\n");
    }
}

TEST_F(ProgramTest, FilesThatCannotBeReadAreNamedOnStandardError)
{
    QDir(folder.path()).mkdir("-raro.def");
    start({"no-hay/falta.mod", "--", "-raro.def"}, "offscreen");
    const QByteArray expected = "ZelkatEd: no se pudo abrir no-hay/falta.mod\nZelkatEd: no se pudo abrir -raro.def\n";
    process.setReadChannel(QProcess::StandardError);
    QByteArray err;
    while (!err.contains(expected) && process.waitForReadyRead(10000))
        err += process.readAllStandardError();
    // The window stays open: the files were named once it was built.
    EXPECT_EQ(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished();
    EXPECT_TRUE(err.contains(expected)) << err.toStdString();
}
