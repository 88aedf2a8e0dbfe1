// Compile, link and run from the main window, through a fake toolchain that writes known bytes and through gm2.
#include "MainWindowFixture.h"

#include "core/LibraryPath.h"
#include "core/StopRequest.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/MarkNumbers.h"
#include "support/Fifo.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "support/NeverEnding.h"
#include "support/SavedVariables.h"
#include "ui/BuildController.h"
#include "ui/BusyWait.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"
#include "ui/StatusBar.h"
#include "ui/Uparam.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <sys/stat.h>

#include <cstdlib>

namespace {

// Each fake tool logs its call, runs its hook "<tool>.sh" when there is one
// (sourced, so it sees the module in $1), and writes "<tool>.out" to standard output.
const char *fakeTool = "#!/bin/sh\n"
                       "here=$(dirname \"$0\")\n"
                       "tool=$(basename \"$0\")\n"
                       "printf '%s %s\\n' \"$tool\" \"$*\" >> \"$here/calls.log\"\n"
                       "if [ -f \"$here/$tool.sh\" ]; then . \"$here/$tool.sh\"; fi\n"
                       "if [ -f \"$here/$tool.out\" ]; then cat \"$here/$tool.out\"; fi\n";

QString besideExecutable(const char *name)
{
    return QCoreApplication::applicationDirPath() + "/" + name;
}

const QString kNoCapture = QString::fromUtf8("Problemas al recojer la información del compilador");

void writeExecutable(const QString &path, std::string_view text)
{
    writeFileBytes(path.toStdString(), text);
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0755), 0);
}

// Counts the paint events a widget gets while a script runs.
struct PaintsWhileBusy : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && isWaitingWhileBusy())
            ++count;
        return false;
    }
};

} // namespace

class BuildCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        m_savedCwd = QDir::currentPath();
        // A run would open a terminal where there is a display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
            zelkated::platform::unsetEnvironmentVariable(name);
        QFile::remove(capturePath());
        MainWindowTest::SetUp();
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath("compiler");
        QDir(root.path()).mkpath("src");
        for (const char *tool : {"GENMAKE.EXE", "M2COMP.exe", "M2LINK.exe"})
            writeExecutable(compiler(tool), fakeTool);
        window->CompilerDir = QFile::encodeName(compiler("")).chopped(1).toStdString();
        params = new TfrmParams(window.get());
        frmParams = params;
    }

    void TearDown() override
    {
        frmParams = nullptr;
        while (window->PageControl->count() > 0)
            delete window->PageControl->widget(0);
        QFile::remove(capturePath());
        QDir::setCurrent(m_savedCwd);
    }

    static QString capturePath() { return besideExecutable("comp.tmp"); }
    QString compiler(const QString &name) const { return root.filePath("compiler/" + name); }
    QString source(const QString &name) const { return root.filePath("src/" + name); }
    QString calls() const
    {
        QFile log(compiler("calls.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Opens a file in a new tab, as Open does.
    DocumentTab *open(const QString &name, std::string_view bytes)
    {
        writeFileBytes(source(name).toStdString(), bytes);
        answerer.chooseFile(source(name));
        run("tbOpen");
        // Back from the dialog, the window takes keys again.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window->activeDocument();
    }

    void run(const char *command)
    {
        action(command)->trigger();
        EXPECT_TRUE(answerer.done()) << command;
    }

    QStringList paneLines() const
    {
        QStringList lines;
        for (int line = 0; line < window->memMensajes->lineCount(); ++line)
            lines << window->memMensajes->lineText(line);
        return lines;
    }

    // Hola.mod open with its text, Pila.def beside it on disk (its second line
    // starts with a tab), compiled by tools that write messages.
    DocumentTab *compileBesidePila(std::string_view hola, std::string_view messages)
    {
        DocumentTab *document = open("Hola.mod", hola);
        writeFileBytes(source("Pila.def").toStdString(), "DEFINITION MODULE Pila;\n\tPROCEDURE Mete;\nEND Pila.\n");
        writeFileBytes(compiler("M2COMP.exe.out").toStdString(), messages);
        run("tbCompile");
        return document;
    }

    void setPane(const QString &text) { window->memMensajes->setText(text); }

    // Runs then from within the wait for a script, as soon as a
    // never-ending program of it has recorded its process ids.
    void whenRecorded(const QString &idsFile, std::function<void()> then)
    {
        auto *poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, idsFile, then = std::move(then)] {
            if (!QFile::exists(idsFile))
                return;
            poll->stop();
            poll->deleteLater();
            then();
        });
        poll->start(20);
    }

    // Runs then from within the wait for a command, as soon as the pane
    // shows the first lines of its capture.
    void whenCaptureShows(std::function<void()> then)
    {
        auto *poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, then = std::move(then)] {
            if (!isWaitingWhileBusy() || window->memMensajes->lineCount() < 2)
                return;
            poll->stop();
            poll->deleteLater();
            then();
        });
        poll->start(1);
    }

    // Compiler output of the given size that holds no diagnostic, ending
    // with a line of its own.
    static std::string largeOutput(std::size_t megabytes)
    {
        const std::string line = "M2COMP: compilando Hola.mod\n";
        std::string output;
        output.reserve(megabytes * 1000000 + 100);
        while (output.size() < megabytes * 1000000)
            output += line;
        return output + "fin\n";
    }

    void doubleClickPaneLine(int line)
    {
        MessagesPane *pane = window->memMensajes;
        const QRect row = pane->lineRect(line);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, QPoint(6, row.center().y()));
    }

    // The real gm2 adapter builds, the sources' folder serving as the
    // library; false when gm2 is not installed.
    bool useGm2()
    {
        if (!zelkated::platform::findInPath("gm2"))
            return false;
        window->CompilerDir = ZELKATED_SOURCE_DIR "/toolchains/gm2";
        zelkated::SetLibraryPath(root.filePath("src").toStdString());
        return true;
    }

    QTemporaryDir root;
    ModalAnswerer answerer;
    TfrmParams *params = nullptr;

private:
    QString m_savedCwd;
    SavedVariables m_savedDisplay{"DISPLAY", "WAYLAND_DISPLAY"};
    SavedVariables m_savedLibrary{"M2LIB"};
};

TEST_F(BuildCommandsTest, TheCaptureReachesThePaneLineByLineIn1252AndIsDeleted)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    // Every kind of line break, empty lines, 1252 letters and the two
    // bytes without a common letter; a NUL ends the text.
    writeFileBytes(compiler("GENMAKE.EXE.out").toStdString(),
                   "\r\nuno\r\ndos\rtres\ncuatro \xE1\xF1\xE9\x80\x81\r\n\r\n");
    writeFileBytes(compiler("M2COMP.exe.out").toStdString(), std::string_view("seis\n\0oculto\n", 13));
    setPane("anterior");

    QTest::keyClick(window->activeDocument()->editor(), Qt::Key_F7);

    EXPECT_EQ(paneLines(), (QStringList{"", "uno", "dos", "tres", QString::fromUtf8("cuatro áñé€\u0081"), "", "seis"}));
    EXPECT_FALSE(QFile::exists(capturePath()));
    EXPECT_EQ(calls(), "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\n");
    EXPECT_EQ(QDir::currentPath(), QCoreApplication::applicationDirPath());
}

TEST_F(BuildCommandsTest, ToolsThatWriteNothingLeaveThePaneEmpty)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    setPane("anterior");
    window->memMensajes->setFocus();
    QTest::keyClick(window->memMensajes, Qt::Key_F7);
    EXPECT_EQ(paneLines(), QStringList());
    EXPECT_EQ(calls(), "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\n");
}

TEST_F(BuildCommandsTest, CompileThenLinkLeavesOnlyTheLinkerOutput)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    writeFileBytes(compiler("M2COMP.exe.out").toStdString(), "compilado\n");
    writeFileBytes(compiler("M2LINK.exe.out").toStdString(), "enlazado\n");
    run("Compilar2");
    EXPECT_EQ(paneLines(), QStringList{"compilado"});
    run("tbLink");
    EXPECT_EQ(paneLines(), QStringList{"enlazado"});
    run("Enlazar1");
    run("tbCompile");
    EXPECT_EQ(calls(), "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\nM2LINK.exe Hola /k\nM2LINK.exe Hola /k\n"
                       "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\n");
}

TEST_F(BuildCommandsTest, WithoutATabOrASavedFileNothingIsBuilt)
{
    setPane("anterior");
    for (const char *command : {"tbCompile", "tbLink", "tbRun"})
        run(command);
    QTest::keyClick(window.get(), Qt::Key_F7);
    QTest::keyClick(window.get(), Qt::Key_F9);

    // Untitled and unmodified: no question, nothing built.
    run("tbNew");
    for (const char *command : {"tbCompile", "tbLink", "tbRun"})
        run(command);

    // Untitled and modified, Yes, then the save dialog cancelled.
    window->activeDocument()->editor()->setText("MODULE Nuevo;\nEND Nuevo.\n");
    window->activeDocument()->editor()->setModified(true);
    for (const char *command : {"tbCompile", "tbRun"}) {
        answerer.pressButton(QMessageBox::Yes);
        answerer.cancel();
        run(command);
    }
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(paneLines(), QStringList{"anterior"});
}

TEST_F(BuildCommandsTest, AFirstSaveLetsTheBuildGoOnAtOnce)
{
    run("tbNew");
    window->activeDocument()->editor()->setText("MODULE Nuevo;\nEND Nuevo.\n");
    window->activeDocument()->editor()->setModified(true);
    writeFileBytes(compiler("M2COMP.exe.sh").toStdString(), "cat \"$1.mod\"\n");
    answerer.pressButton(QMessageBox::Yes);
    answerer.chooseFile(source("Nuevo.mod"));
    run("tbCompile");
    EXPECT_EQ(answerer.seen().value(0).title, QString::fromUtf8("Atención..."));
    EXPECT_FALSE(window->activeDocument()->editor()->isModified());
    EXPECT_EQ(paneLines(), (QStringList{"MODULE Nuevo;", "END Nuevo."}));
}

TEST_F(BuildCommandsTest, NoBuildsTheFileAsItIsOnDisk)
{
    DocumentTab *document = open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    writeFileBytes(compiler("M2COMP.exe.sh").toStdString(), "cat \"$1.mod\"\n");
    document->editor()->setText("MODULE Cambiado;\nEND Cambiado.\n");
    document->editor()->setModified(true);
    setPane("anterior");
    answerer.pressButton(QMessageBox::No);
    run("tbCompile");
    EXPECT_EQ(paneLines(), (QStringList{"MODULE Hola;", "END Hola."}));
    EXPECT_TRUE(document->editor()->isModified());
}

TEST_F(BuildCommandsTest, ALargeCaptureKeepsEveryLineAndItsDiagnosticsAcrossItsPieces)
{
    // An empty first line, then a line longer than the pieces the capture is
    // read in, so that the first piece holds the empty line alone; the
    // message comes pieces later, after CR LF breaks and a 1252 letter.
    std::string output = "\n" + std::string(1200000, 'x') + "\n";
    for (int i = 0; i < 60000; ++i)
        output += "M2COMP: compilando A\xF1o.mod\r\n";
    output += "Pila.def:2:10: error: a\n";
    compileBesidePila("MODULE Hola;\nEND Hola.\n", output);

    const QStringList lines = paneLines();
    ASSERT_EQ(lines.size(), 60003);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1].size(), 1200000);
    EXPECT_EQ(lines[2], QString::fromUtf8("M2COMP: compilando Año.mod"));
    EXPECT_EQ(lines.back(), "Pila.def:2:10: error: a");
    QTest::keyClick(window->activeDocument()->editor(), Qt::Key_F6);
    EXPECT_EQ(window->memMensajes->highlightedLine(), 60002);
    EXPECT_EQ(QFileInfo(window->activeDocument()->path()), QFileInfo(source("Pila.def")));
}

TEST_F(BuildCommandsTest, AMissingOrSpecialCaptureGivesTheTwoLinesAndKeepsIt)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    const QStringList expected{kNoCapture, QCoreApplication::applicationDirPath() + "/"};
    const QByteArray capture = QFile::encodeName(capturePath());
    qputenv("ZELKATED_TEST_CAPTURE", capture);

    // The tool takes the capture away after the script opened it.
    writeFileBytes(compiler("M2COMP.exe.sh").toStdString(), "rm -f \"$ZELKATED_TEST_CAPTURE\"\n");
    run("tbCompile");
    EXPECT_EQ(paneLines(), expected);

    // A FIFO in its place is no capture, and reading it must not wait for a writer.
    writeFileBytes(compiler("M2COMP.exe.sh").toStdString(),
                   "rm -f \"$ZELKATED_TEST_CAPTURE\"; mkfifo \"$ZELKATED_TEST_CAPTURE\"\n");
    run("tbCompile");
    EXPECT_EQ(paneLines(), expected);
    EXPECT_TRUE(QFileInfo(capturePath()).exists()) << "the capture place is left as it is";

    // Nor may a FIFO found there before the build hold the script at its redirection.
    QFile::remove(compiler("calls.log"));
    run("tbLink");
    EXPECT_EQ(paneLines(), expected);
    EXPECT_EQ(calls(), "");
    QFile::remove(capturePath());
    qunsetenv("ZELKATED_TEST_CAPTURE");
}

TEST_F(BuildCommandsTest, ACaptureThatIsALinkIsNoCaptureAndItsTargetStaysUntouched)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    writeFileBytes(compiler("M2LINK.exe.out").toStdString(), "salida del enlazador\n");
    const QString victim = root.filePath("victima.txt");
    writeFileBytes(victim.toStdString(), "intacto\n");
    for (const QString &target : {victim, root.filePath("no-existe.txt")}) {
        ASSERT_TRUE(QFile::link(target, capturePath()));
        for (const char *command : {"tbCompile", "tbLink"}) {
            run(command);
            EXPECT_EQ(paneLines(), QStringList({kNoCapture, QCoreApplication::applicationDirPath() + "/"})) << command;
        }
        EXPECT_EQ(calls(), "");
        EXPECT_TRUE(QFileInfo(capturePath()).isSymLink()) << "the link is left as it is";
        EXPECT_FALSE(QFileInfo::exists(root.filePath("no-existe.txt")));
        QFile::remove(capturePath());
    }
    EXPECT_EQ(readFileBytes(victim.toStdString()), "intacto\n");
}

// The tools cannot be found: the interpreter's own complaint, which no
// console shows here, follows the capture's lines in the pane.
TEST_F(BuildCommandsTest, AWrongCompilerFolderIsReportedByTheInterpreterInThePane)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    window->CompilerDir = QFile::encodeName(root.filePath("no-existe")).toStdString();
    run("tbCompile");
    const QStringList lines = paneLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("GENMAKE.EXE")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("M2COMP.exe")) << lines[1].toStdString();
}

TEST_F(BuildCommandsTest, AScriptThatCannotBeWrittenThrowsWithThePaneCleared)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    setPane("anterior");
    // A folder where the script belongs cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(besideExecutable("temp.sh")));
    EXPECT_THROW(window->tbCompLinkClick(action("tbCompile")), std::exception);
    QDir(besideExecutable("temp.sh")).removeRecursively();
    EXPECT_EQ(paneLines(), QStringList());
    EXPECT_EQ(calls(), "");
}

TEST_F(BuildCommandsTest, RunPassesTheParametersAsTypedAndLeavesThePane)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    writeExecutable(source("Hola"), "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > argumentos.txt\n");
    setPane("anterior");

    run("Parmetros1");
    EXPECT_TRUE(params->isVisible());
    QTest::keyClicks(params->edParams, "uno \"dos  tres\" ");
    params->edParams->insert(QString::fromUtf8("ñ"));
    QTest::keyClick(params->edParams, Qt::Key_Return);
    EXPECT_FALSE(params->isVisible());

    QTest::keyClick(window->activeDocument()->editor(), Qt::Key_F9);
    EXPECT_EQ(readFileBytes(source("argumentos.txt").toStdString()), "[uno]\n[dos  tres]\n[\xC3\xB1]\n");
    EXPECT_EQ(paneLines(), QStringList{"anterior"});
    EXPECT_EQ(QDir::currentPath(), root.filePath("src"));

    // Changed while the window stays open, the new text is used.
    run("Parmetros2");
    params->edParams->setText("");
    run("Ejecutar1");
    EXPECT_EQ(readFileBytes(source("argumentos.txt").toStdString()), "[]\n");
}

// The console is a stand-in terminal that records what the run script shows.
TEST_F(BuildCommandsTest, ParametersThatAreNoCommandAreReportedAndThePauseStillComes)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    writeExecutable(source("Hola"), "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > argumentos.txt\n");
    const QString console = root.filePath("consola.txt");
    writeExecutable(root.filePath("terminal"), "#!/bin/sh\nwhile [ \"$1\" != /bin/sh ]; do shift; done\n"
                                               "\"$@\" > \"$(dirname \"$0\")/consola.txt\" 2>&1 </dev/null\n");
    const SavedVariables savedTerminal{"TERMINAL"};
    zelkated::platform::setEnvironmentVariable("DISPLAY", ":99");
    zelkated::platform::setEnvironmentVariable("TERMINAL", root.filePath("terminal").toStdString());

    struct Case {
        const char *typed;
        std::string arguments; // empty when the program must not start
        bool reported;
    };
    const Case cases[] = {
        {"O'Brien", "", true},
        {"\"abc", "", true},
        {"(x)", "", true},
        {"C:\\dir\\", "[C:dir\\]\n", false},
        {"\"a b\" c", "[a b]\n[c]\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QFile::remove(source("argumentos.txt"));
        QFile::remove(console);
        params->edParams->setText(c.typed);
        run("tbRun");
        if (c.arguments.empty())
            EXPECT_FALSE(QFileInfo::exists(source("argumentos.txt"))) << "the program started";
        else
            EXPECT_EQ(readFileBytes(source("argumentos.txt").toStdString()), c.arguments);
        const std::string shown = readFileBytes(console.toStdString());
        EXPECT_NE(shown.find("Pulse Intro para continuar"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("rror") != std::string::npos, c.reported) << shown;
    }

    // A pasted line break is a blank in the box and on the program's line.
    params->edParams->clear();
    params->edParams->insert("p1\ntouch CANARY\r\n");
    EXPECT_EQ(params->edParams->text(), "p1 touch CANARY  ");
    run("tbRun");
    EXPECT_EQ(readFileBytes(source("argumentos.txt").toStdString()), "[p1]\n[touch]\n[CANARY]\n");
    EXPECT_FALSE(QFileInfo::exists(source("CANARY")));
}

TEST_F(BuildCommandsTest, TheParametersWindowIsShownHiddenAndRaisedKeepingItsText)
{
    EXPECT_EQ(params->objectName(), "frmParams");
    EXPECT_EQ(params->windowTitle(), QString::fromUtf8("Parámetros"));
    EXPECT_EQ(params->size(), QSize(261, 104));
    EXPECT_FALSE(params->isVisible());
    EXPECT_TRUE(params->edParams->text().isEmpty());
    EXPECT_EQ(params->edParams->geometry(), QRect(8, 40, 249, 21));
    EXPECT_EQ(params->BitBtn1->geometry(), QRect(88, 72, 75, 25));
    EXPECT_EQ(params->BitBtn1->text(), "OK");
    EXPECT_TRUE(params->BitBtn1->isDefault());
    EXPECT_EQ(params->edParams->nextInFocusChain(), params->BitBtn1);
    EXPECT_LE(QFontMetrics(params->Label1->font()).horizontalAdvance(params->Label1->text()), 255)
        << "the whole caption shows";

    run("Parmetros2");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(params));
    params->edParams->setText("a b");
    QTest::mouseClick(params->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(params->isVisible());
    run("Parmetros1");
    EXPECT_TRUE(params->isVisible());
    run("Parmetros2");
    EXPECT_TRUE(params->isVisible());
    params->close();
    EXPECT_FALSE(params->isVisible());
    EXPECT_EQ(params->edParams->text(), "a b");
}

TEST_F(BuildCommandsTest, WhileAScriptRunsTheWindowPaintsAndNothingReenters)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    writeFileBytes(compiler("M2COMP.exe.sh").toStdString(), "sleep 1\n");
    writeFileBytes(compiler("M2COMP.exe.out").toStdString(), "hecho\n");
    PaintsWhileBusy paints;
    window->memMensajes->viewport()->installEventFilter(&paints);
    bool timerRanWhileBusy = false;
    answerer.pressButton(QMessageBox::No);
    QTimer::singleShot(200, window.get(), [&] {
        timerRanWhileBusy = isWaitingWhileBusy();
        window->memMensajes->viewport()->update();
        action("tbCompile")->trigger();
        action("tbRun")->trigger();
        window->close();
    });
    run("tbCompile");
    EXPECT_TRUE(timerRanWhileBusy);
    EXPECT_GT(paints.count, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(isWaitingWhileBusy());
    EXPECT_EQ(calls(), "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\n");
    EXPECT_EQ(paneLines(), QStringList{"hecho"});
}

// Keys, a shortcut and a click on a tool button given while a slow compile
// runs: each is dropped, none lands in the document or builds again later.
TEST_F(BuildCommandsTest, InputGivenWhileBusyIsDiscardedNotReplayed)
{
    DocumentTab *document = open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    writeFileBytes(compiler("M2COMP.exe.sh").toStdString(), "sleep 1\n");
    DocumentEditor *editor = document->editor();
    QWidget *compileButton = window->ToolBar->widgetForAction(action("tbCompile"));
    ASSERT_NE(compileButton, nullptr);
    bool busy = false;
    QTimer::singleShot(300, window.get(), [&] {
        busy = isWaitingWhileBusy();
        QTest::keyClicks(editor, "xyz");
        QTest::keyClick(editor, Qt::Key_F7);
        QTest::mouseClick(compileButton, Qt::LeftButton);
    });
    run("tbCompile");
    EXPECT_TRUE(busy);
    // Whatever was held back would arrive now.
    QTest::qWait(300);
    EXPECT_EQ(editor->documentBytes(), "MODULE Hola;\nEND Hola.\n");
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(calls(), "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\n");

    // Afterwards the window takes input again.
    QTest::keyClick(editor, Qt::Key_F7);
    EXPECT_EQ(calls(), "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\nGENMAKE.EXE Hola\nM2COMP.exe Hola /m\n");
}

// Compile, link and run stopped by Esc while a program of theirs never ends
// (or leaves a child that ignores the polite request): the pane gets what
// was written and the line, the capture and the script go as after an end,
// nothing the script started is left, and the keys and clicks given
// meanwhile change nothing.
TEST_F(BuildCommandsTest, EscStopsAScriptThatNeverEndsAndAllItStarted)
{
    DocumentTab *hola = open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    const QString text = hola->editor()->text();
    writeFileBytes(compiler("GENMAKE.EXE.out").toStdString(), "dependencias\n");
    window->statusPanels()->setPanelText(3, "mensaje anterior");
    const QString stopped = "Detenido por el usuario.";
    struct Case {
        const char *command;
        QString program;
        const char *child;
        QString doing;
        QStringList pane;
    };
    const Case cases[] = {
        {"tbCompile", compiler("M2COMP.exe.sh"), zelkated::test::SleepsForever, "Compilando Hola.mod...",
         {"dependencias", "parcial", stopped}},
        {"Enlazar1", compiler("M2LINK.exe.sh"), zelkated::test::IgnoresThePoliteRequest, "Enlazando...",
         {"parcial", stopped}},
        {"tbRun", source("Hola"), zelkated::test::IgnoresThePoliteRequest, "Ejecutando Hola...",
         {"anterior", stopped}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const QString idsFile = root.filePath(QString(c.command) + ".ids");
        writeExecutable(c.program, "#!/bin/sh\n" + zelkated::test::neverEnding(c.child, idsFile.toStdString()));
        setPane("anterior");
        QString panelWhileBusy;
        bool onlyStopEnabled = false;
        whenRecorded(idsFile, [&] {
            panelWhileBusy = window->statusPanels()->panelText(3);
            onlyStopEnabled = action("miDetener")->isEnabled() && !action("Compilar2")->isEnabled()
                              && !action("tbNew")->isEnabled() && action("Compilar1")->isEnabled();
            QTest::keyClicks(hola->editor(), "xyz");
            QTest::keyClick(hola->editor(), Qt::Key_F7);
            QTest::mouseClick(window->ToolBar->widgetForAction(action("tbNew")), Qt::LeftButton);
            QTest::keyClick(hola->editor(), Qt::Key_Escape);
        });
        run(c.command);
        std::vector<long> ids = zelkated::test::recordedIds(idsFile.toStdString());
        const zelkated::test::EndsWhatIsLeft cleanup(ids);

        EXPECT_EQ(panelWhileBusy, c.doing);
        EXPECT_TRUE(onlyStopEnabled);
        EXPECT_EQ(paneLines(), c.pane);
        EXPECT_EQ(window->statusPanels()->panelText(3), "mensaje anterior");
        EXPECT_FALSE(action("miDetener")->isEnabled());
        EXPECT_TRUE(action("Compilar2")->isEnabled());
        EXPECT_FALSE(QFile::exists(capturePath()));
        EXPECT_FALSE(QFile::exists(besideExecutable("temp.sh")));
        EXPECT_FALSE(QFile::exists(source("temp.sh")));
        EXPECT_EQ(zelkated::test::stillRunningAfter(ids, zelkated::StopGrace + std::chrono::seconds(3)),
                  std::vector<long>());
        QFile::remove(c.program);
    }
    EXPECT_EQ(window->PageControl->count(), 1);
    EXPECT_EQ(hola->editor()->text(), text);
    EXPECT_FALSE(hola->editor()->isModified());
    EXPECT_EQ(calls(), "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\nM2LINK.exe Hola /k\n");
    // Nothing was left queued, and the window takes keys again.
    QTest::keyClick(hola->editor(), 'a');
    EXPECT_EQ(hola->editor()->text(), "a" + text);
}

// A close request while a script runs asks; No keeps the window and the
// script, Yes stops the script and goes on with the usual exit, whose save
// questions come after the stopped command has finished.
TEST_F(BuildCommandsTest, ACloseRequestWhileBusyAsksWhetherToStopAndExit)
{
    // Modified, and no module of the program: only the exit asks about it.
    DocumentTab *notes = open("Notas.txt", "pendiente\n");
    notes->editor()->setModified(true);
    DocumentTab *hola = open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    const QString idsFile = root.filePath("ids");
    writeExecutable(compiler("M2COMP.exe.sh"),
                    "#!/bin/sh\n" + zelkated::test::neverEnding(zelkated::test::SleepsForever, idsFile.toStdString()));
    const QString question = QString::fromUtf8("Hay una orden en curso. ¿Detenerla y salir?");
    const auto seenBefore = answerer.seen().size();
    const auto seen = [&](int i) { return answerer.seen().value(seenBefore + i); };

    answerer.pressButton(QMessageBox::No);
    bool busyAfterNo = false;
    whenRecorded(idsFile, [&] {
        window->close();
        busyAfterNo = isWaitingWhileBusy() && window->isVisible();
        QTest::keyClick(hola->editor(), Qt::Key_Escape);
    });
    run("tbCompile");
    EXPECT_TRUE(busyAfterNo);
    EXPECT_EQ(answerer.seen().size(), seenBefore + 1);
    EXPECT_EQ(seen(0).text, question);
    QTest::qWait(50);
    EXPECT_TRUE(window->isVisible());

    QFile::remove(idsFile);
    answerer.pressButton(QMessageBox::Yes);
    answerer.pressButton(QMessageBox::No);
    whenRecorded(idsFile, [&] { window->close(); });
    action("tbCompile")->trigger();
    EXPECT_EQ(paneLines(), (QStringList{"parcial", "Detenido por el usuario."}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_TRUE(answerer.done());
    EXPECT_EQ(answerer.seen().size(), seenBefore + 3);
    EXPECT_EQ(seen(1).text, question);
    EXPECT_EQ(seen(2).objectName, "ConfirmSave");
    std::vector<long> ids = zelkated::test::recordedIds(idsFile.toStdString());
    const zelkated::test::EndsWhatIsLeft cleanup(ids);
    EXPECT_EQ(zelkated::test::stillRunningAfter(ids, zelkated::StopGrace + std::chrono::seconds(3)),
              std::vector<long>());
}

// Reading a large capture is part of the command: the window takes no
// command meanwhile, and Esc ends the reading there, as it ends a script.
TEST_F(BuildCommandsTest, WhileALargeCaptureIsReadTheWindowTakesNoCommandAndEscStopsTheReading)
{
    DocumentTab *hola = open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    const std::string output = largeOutput(60);
    writeFileBytes(compiler("M2COMP.exe.out").toStdString(), output);
    const auto capturedLines = std::count(output.begin(), output.end(), '\n');
    QString panelWhileReading;
    bool onlyStopEnabled = false;
    whenCaptureShows([&] {
        panelWhileReading = window->statusPanels()->panelText(3);
        onlyStopEnabled = action("miDetener")->isEnabled() && !action("tbNew")->isEnabled()
                          && !action("miNuevo")->isEnabled() && !action("tbCompile")->isEnabled();
        QTest::mouseClick(window->ToolBar->widgetForAction(action("tbNew")), Qt::LeftButton);
        QTest::keyClicks(hola->editor(), "xyz");
        QTest::keyClick(hola->editor(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(hola->editor(), Qt::Key_Escape);
    });
    run("tbCompile");
    QTest::qWait(100);

    EXPECT_EQ(panelWhileReading, "Compilando Hola.mod...");
    EXPECT_TRUE(onlyStopEnabled);
    const QStringList lines = paneLines();
    EXPECT_LT(lines.size(), capturedLines) << "the reading ended early";
    EXPECT_EQ(lines.first(), "M2COMP: compilando Hola.mod");
    EXPECT_EQ(lines.last(), "Detenido por el usuario.");
    EXPECT_FALSE(QFile::exists(capturePath()));
    EXPECT_EQ(window->PageControl->count(), 1);
    EXPECT_EQ(hola->editor()->documentBytes(), "MODULE Hola;\nEND Hola.\n");
    EXPECT_TRUE(action("tbNew")->isEnabled());
    EXPECT_FALSE(action("miDetener")->isEnabled());
}

// "Sí" to the close question, asked while the script runs or while its
// large capture is read, closes the window once the command has ended; the
// system's shutdown asks as the close box does.
TEST_F(BuildCommandsTest, YesToTheCloseQuestionExitsAlsoWhenTheCaptureIsLarge)
{
    const std::string output = largeOutput(30);
    enum class Request { CloseWhileTheScriptRuns, CloseWhileReading, ShutdownWhileReading };
    for (const Request request : {Request::CloseWhileTheScriptRuns, Request::CloseWhileReading,
                                  Request::ShutdownWhileReading}) {
        SCOPED_TRACE(int(request));
        const bool whileReading = request != Request::CloseWhileTheScriptRuns;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
        const QString idsFile = root.filePath("ids");
        QFile::remove(idsFile);
        if (whileReading) {
            QFile::remove(compiler("M2COMP.exe.sh"));
            writeFileBytes(compiler("M2COMP.exe.out").toStdString(), output);
            whenCaptureShows([&] {
                if (request == Request::ShutdownWhileReading) {
                    QEvent quit(QEvent::Quit);
                    QCoreApplication::sendEvent(qApp, &quit);
                } else {
                    window->close();
                }
            });
        } else {
            // The tools write their large output, then never end.
            QFile::remove(compiler("M2COMP.exe.out"));
            writeFileBytes(compiler("big.out").toStdString(), output);
            writeExecutable(compiler("M2COMP.exe.sh"),
                            "#!/bin/sh\ncat \"$here/big.out\"\n"
                                + zelkated::test::neverEnding(zelkated::test::SleepsForever, idsFile.toStdString()));
            whenRecorded(idsFile, [&] { window->close(); });
        }
        answerer.pressButton(QMessageBox::Yes);
        action("tbCompile")->trigger();
        EXPECT_TRUE(answerer.done());
        EXPECT_EQ(answerer.seen().value(answerer.seen().size() - 1).objectName, "StopAndExit");
        EXPECT_EQ(paneLines().last(), "Detenido por el usuario.");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
        if (!whileReading) {
            std::vector<long> ids = zelkated::test::recordedIds(idsFile.toStdString());
            const zelkated::test::EndsWhatIsLeft cleanup(ids);
        }
    }
}

TEST_F(BuildCommandsTest, DoubleClickingAMessageGoesToItsSource)
{
    DocumentTab *hola = compileBesidePila("MODULE Hola;\nEND Hola.\n", "M2COMP: compilando Hola.mod\n"
                                                                      "Pila.def:2:10: error: x\n"
                                                                      "Hola.mod:2:5: error: y\n"
                                                                      "Falta.mod:1:1: error: z\n");
    ASSERT_EQ(paneLines().size(), 4);

    // A file no tab holds opens in a new tab; the column counts a tab as eight.
    doubleClickPaneLine(1);
    DocumentTab *pila = window->activeDocument();
    ASSERT_NE(pila, hola);
    EXPECT_EQ(QFileInfo(pila->path()), QFileInfo(source("Pila.def")));
    EXPECT_EQ(pila->editor()->caretLine(), 2);
    EXPECT_EQ(pila->editor()->caretColumn(), 3);
    EXPECT_TRUE(pila->editor()->hasFocus());
    EXPECT_FALSE(pila->editor()->isReadOnly());

    // A file in a tab: that tab becomes active.
    doubleClickPaneLine(2);
    EXPECT_EQ(window->activeDocument(), hola);
    EXPECT_EQ(hola->editor()->caretLine(), 2);
    EXPECT_EQ(hola->editor()->caretColumn(), 5);
    EXPECT_TRUE(hola->editor()->hasFocus());

    // A line without a position, or naming a file that is nowhere, keeps the
    // pane's own double-click: the word is selected.
    for (int line : {0, 3}) {
        window->memMensajes->setFocus();
        doubleClickPaneLine(line);
        EXPECT_EQ(window->PageControl->count(), 2);
        EXPECT_TRUE(window->memMensajes->hasFocus());
        EXPECT_TRUE(window->memMensajes->hasSelectedText());
    }
}

// The library folder holds links into the toolchain's own files; a message
// may name it as configured or through a link to it. gm2's own library
// folders, of whichever version, are the toolchain's too.
TEST_F(BuildCommandsTest, ALibraryFileReachedFromAMessageOpensReadOnly)
{
    open("Hola.mod", "MODULE Hola;\nEND Hola.\n");
    QDir(root.path()).mkpath("sistema");
    QDir(root.path()).mkpath("lib");
    QDir(root.path()).mkpath("gcc/13/m2/m2pim");
    writeFileBytes(root.filePath("sistema/Strings.def").toStdString(), "DEFINITION MODULE Strings;\nEND Strings.\n");
    ASSERT_TRUE(QFile::link(root.filePath("sistema/Strings.def"), root.filePath("lib/Strings.def")));
    ASSERT_TRUE(QFile::link(root.filePath("lib"), root.filePath("enlace")));
    ASSERT_TRUE(QFile::copy(root.filePath("sistema/Strings.def"), root.filePath("gcc/13/m2/m2pim/Strings.def")));
    zelkated::SetLibraryPath(root.filePath("lib").toStdString());
    QStringList folders{root.filePath("lib"), root.filePath("enlace"), root.filePath("gcc/13/m2/m2pim")};
    QProcess gm2;
    gm2.start("gm2", {"-print-file-name=m2"});
    if (gm2.waitForFinished() && gm2.exitCode() == 0)
        folders << QString::fromLocal8Bit(gm2.readAllStandardOutput()).trimmed() + "/m2iso";
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        writeFileBytes(compiler("M2COMP.exe.out").toStdString(), (folder + "/Strings.def:2:1: error: x\n").toStdString());
        run("tbCompile");
        doubleClickPaneLine(0);
        DocumentTab *opened = window->activeDocument();
        ASSERT_EQ(window->PageControl->count(), 2);
        EXPECT_TRUE(opened->editor()->isReadOnly());
        QTest::keyClicks(opened->editor(), "x");
        EXPECT_FALSE(opened->editor()->isModified());
        delete opened;
    }
}

TEST_F(BuildCommandsTest, Gm2RoundTripFromErrorToProgram)
{
    if (!useGm2())
        GTEST_SKIP() << "gm2 is not installed";

    DocumentTab *document = open("Mal.mod", "MODULE Mal;\nFROM InOut IMPORT WriteString, WriteLn;\nBEGIN\n"
                                            "  WriteString(\"x\" 1)\nEND Mal.\n");
    run("tbCompile");
    const int errorLine = paneLines().indexOf(QRegularExpression("^Mal\\.mod:4:19: error: .*"));
    ASSERT_GE(errorLine, 0) << paneLines().join('\n').toStdString();
    window->memMensajes->setFocus();
    doubleClickPaneLine(errorLine);
    EXPECT_EQ(document->editor()->caretLine(), 4);
    EXPECT_EQ(document->editor()->caretColumn(), 19);
    EXPECT_TRUE(document->editor()->hasFocus());

    document->editor()->setText("MODULE Mal;\nFROM InOut IMPORT WriteString, WriteLn;\nBEGIN\n"
                                "  WriteString(\"Hola\"); WriteLn\nEND Mal.\n");
    document->editor()->setModified(true);
    answerer.pressButton(QMessageBox::Yes);
    run("tbCompile");
    EXPECT_FALSE(paneLines().join('\n').contains(": error:")) << paneLines().join('\n').toStdString();
    run("tbLink");
    EXPECT_TRUE(QFileInfo(source("Mal")).isExecutable()) << paneLines().join('\n').toStdString();

    params->edParams->setText("> salida.txt");
    run("tbRun");
    EXPECT_EQ(readFileBytes(source("salida.txt").toStdString()), "Hola\n");

    // Edited and saved at F9, the source is newer than the program: Yes builds it again before the run.
    document->editor()->setText("MODULE Mal;\nFROM InOut IMPORT WriteString, WriteLn;\nBEGIN\n"
                                "  WriteString(\"Adios\"); WriteLn\nEND Mal.\n");
    document->editor()->setModified(true);
    answerer.pressButton(QMessageBox::Yes);
    answerer.pressButton(QMessageBox::Yes);
    run("tbRun");
    EXPECT_EQ(readFileBytes(source("salida.txt").toStdString()), "Adios\n") << paneLines().join('\n').toStdString();
}

// What stands at the run's files beforehand (a link, a FIFO) is taken away,
// never written through nor waited on. Any program's error output is shown
// as it wrote it, in 1252, with the status the script found.
TEST_F(BuildCommandsTest, ARunThatFailsShowsItsStatusAndErrorsWhateverStoodAtTheirFiles)
{
    DocumentTab *document = open("Hola.mod", "MODULE Hola;\n  x;\nEND Hola.\n");
    writeExecutable(source("Hola"), "#!/bin/sh\necho salida\nprintf 'Hola.mod:2:3:mal \\361\\n' >&2\nexit 2\n");
    const QString victim = root.filePath("victima");
    writeFileBytes(victim.toStdString(), "intacta");
    const QString errors = besideExecutable("errores.tmp");
    const QString status = besideExecutable("estado.tmp");
    QFile::remove(errors);
    QFile::remove(status);
    ASSERT_TRUE(QFile::link(victim, errors));
    makeFifo(status.toStdString());
    setPane("anterior");

    run("tbRun");
    EXPECT_EQ(paneLines(), (QStringList{QString::fromUtf8("Ejecución de Hola: terminó con error (código 2)."),
                                        QString::fromUtf8("Hola.mod:2:3:mal ñ")}));
    EXPECT_EQ(document->editor()->markText(1), QString::fromUtf8("mal ñ"));
    EXPECT_EQ(readFileBytes(victim.toStdString()), "intacta");
    for (const QString &file : {errors, status})
        EXPECT_FALSE(QFileInfo::exists(file) || QFileInfo(file).isSymLink()) << file.toStdString();
}

// A program stopped by gm2's run-time checks, in either dialect: F9 shows
// its end and its error output in the pane, the user's line marked and
// reached with F6. A normal end leaves the pane as it was.
TEST_F(BuildCommandsTest, Gm2RunTimeErrorsReachThePaneMarkedOnTheUsersLine)
{
    if (!useGm2())
        GTEST_SKIP() << "gm2 is not installed";

    struct Case {
        const char *module;
        std::string source;
        int line, column;
        const char *message;
    };
    const std::string pimDivision = "MODULE %;\nFROM InOut IMPORT WriteInt, WriteLn;\nVAR d, r: INTEGER;\nBEGIN\n"
                                    "  d := 0;\n  r := 10 DIV d;\n  WriteInt(r, 0); WriteLn\nEND %.\n";
    const std::string pimIndex = "MODULE %;\nVAR v: ARRAY [0..4] OF INTEGER; i: INTEGER;\nBEGIN\n  i := 7;\n"
                                 "  v[i] := 1\nEND %.\n";
    const std::string isoDivision = "MODULE %;\nFROM STextIO IMPORT WriteLn;\nFROM SWholeIO IMPORT WriteInt;\n"
                                    "VAR d, r: INTEGER;\nBEGIN\n  d := 0;\n  r := 10 DIV d;\n  WriteInt(r, 0); WriteLn\nEND %.\n";
    const std::string isoIndex = "MODULE %;\nFROM STextIO IMPORT WriteString, WriteLn;\n"
                                 "VAR v: ARRAY [0..4] OF INTEGER; i: INTEGER;\nBEGIN\n  WriteString(\"antes\"); WriteLn;\n"
                                 "  i := 7;\n  v[i] := 1\nEND %.\n";
    const Case cases[] = {
        {"Div", pimDivision, 6, 8, "the divisor is zero"},
        {"Fuera", pimIndex, 5, 6, "the index will be out of bounds"},
        {"DivIso", isoDivision, 7, 8, "the divisor is zero"},
        {"FueraIso", isoIndex, 7, 6, "the index will be out of bounds"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module);
        QString text = QString::fromStdString(c.source);
        DocumentTab *document = open(QString(c.module) + ".mod", text.replace("%", c.module).toStdString());
        run("tbCompile");
        run("tbLink");
        ASSERT_TRUE(QFileInfo(source(c.module)).isExecutable()) << paneLines().join('\n').toStdString();
        setPane("anterior");
        run("tbRun");

        const QStringList lines = paneLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], QString::fromUtf8("Ejecución de %1: terminó con error (código 134).").arg(c.module));
        const QString position = QString("%1.mod:%2:%3:").arg(c.module).arg(c.line).arg(c.column);
        EXPECT_TRUE(lines.filter(QRegularExpression("^" + QRegularExpression::escape(position) + ".*" + c.message)).size() == 1)
            << lines.join('\n').toStdString();
        EXPECT_TRUE(document->editor()->markText(c.line - 1).contains(c.message))
            << document->editor()->markText(c.line - 1).toStdString();
        // A run-time error's own mark, not a compile error's.
        const long markers = document->editor()->SendScintilla(QsciScintillaBase::SCI_MARKERGET, c.line - 1);
        EXPECT_TRUE(markers & (1L << MarkNumbers::RuntimeErrorMarker));
        EXPECT_FALSE(markers & (1L << MarkNumbers::BuildErrorMarker));
        document->editor()->placeCaret(1, 1);
        run("Siguienteerror1");
        EXPECT_EQ(document->editor()->caretLine(), c.line);
        EXPECT_EQ(document->editor()->caretColumn(), c.column);
        for (const char *file : {"errores.tmp", "estado.tmp"})
            EXPECT_FALSE(QFileInfo::exists(besideExecutable(file))) << file;
        delete document;
    }

    // Without the checks, a division by zero stops in gm2's own library:
    // its lines are shown, and nothing is marked.
    const SavedVariables savedFlags{"M2FLAGS"};
    zelkated::platform::setEnvironmentVariable("M2FLAGS", "-g");
    QString text = QString::fromStdString(pimDivision);
    DocumentTab *unchecked = open("Sin.mod", text.replace("%", "Sin").toStdString());
    run("tbCompile");
    run("tbLink");
    run("tbRun");
    const QStringList lines = paneLines();
    ASSERT_GE(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QString::fromUtf8("Ejecución de Sin: terminó con error (código 134)."));
    EXPECT_TRUE(lines[1].startsWith("RTExceptions.mod:")) << lines[1].toStdString();
    EXPECT_TRUE(window->builds()->diagnostics().empty());
    EXPECT_EQ(unchecked->editor()->markText(5), "");

    // A program that ends normally leaves the pane as it was.
    unchecked->editor()->setText("MODULE Sin;\nFROM InOut IMPORT WriteString, WriteLn;\nBEGIN\n"
                                 "  WriteString(\"Hola\"); WriteLn\nEND Sin.\n");
    unchecked->editor()->setModified(true);
    answerer.pressButton(QMessageBox::Yes);
    run("tbCompile");
    run("tbLink");
    setPane("anterior");
    run("tbRun");
    EXPECT_EQ(paneLines(), QStringList{"anterior"});
}

// A program older than one of its sources (here a module it imports): F9
// asks; No runs the old program, Yes compiles and links first and runs only
// when both succeeded.
TEST_F(BuildCommandsTest, AProgramOlderThanItsSourcesAsksWhetherToBuildItFirst)
{
    open("Hola.mod", "MODULE Hola;\nIMPORT Pila;\nEND Hola.\n");
    writeFileBytes(source("Pila.def").toStdString(), "DEFINITION MODULE Pila;\nEND Pila.\n");
    writeExecutable(source("Hola"), "#!/bin/sh\necho viejo > salida.txt\n");
    const auto age = [this](const QString &name, int seconds) {
        QFile file(source(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    };
    age("Hola.mod", 120);
    age("Hola", 60);
    const QString salida = source("salida.txt");

    ModalAnswerer::Seen asked;
    answerer.answerNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_TRUE(box);
        asked = {box->metaObject()->className(), box->objectName(), box->windowTitle(), box->text()};
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::No)->click();
    });
    run("tbRun");
    EXPECT_EQ(asked.title, QString::fromUtf8("Atención..."));
    EXPECT_EQ(asked.text,
              QString::fromUtf8("El programa Hola es anterior a sus fuentes. ¿Compilar y enlazar antes de ejecutar?"));
    EXPECT_EQ(readFileBytes(salida.toStdString()), "viejo\n");
    EXPECT_EQ(calls(), "");

    // A compile that reports an error stops there: no link, no run.
    QFile::remove(salida);
    writeFileBytes(compiler("M2COMP.exe.out").toStdString(), "Hola.mod:2:8: error: Pila\n");
    answerer.pressButton(QMessageBox::Yes);
    run("tbRun");
    EXPECT_EQ(calls(), "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\n");
    EXPECT_FALSE(QFile::exists(salida));

    // Both succeed: the new program runs, and being up to date asks nothing more.
    QFile::remove(compiler("calls.log"));
    writeFileBytes(compiler("M2COMP.exe.out").toStdString(), "M2COMP: sin errores.\n");
    writeFileBytes(compiler("M2LINK.exe.sh").toStdString(),
                   "printf '#!/bin/sh\\necho nuevo > salida.txt\\n' > \"$1\"; chmod +x \"$1\"\n");
    answerer.pressButton(QMessageBox::Yes);
    run("tbRun");
    EXPECT_EQ(calls(), "GENMAKE.EXE Hola\nM2COMP.exe Hola /m\nM2LINK.exe Hola /k\n");
    EXPECT_EQ(readFileBytes(salida.toStdString()), "nuevo\n");
    QFile::remove(salida);
    run("tbRun");
    EXPECT_EQ(readFileBytes(salida.toStdString()), "nuevo\n");
}

TEST_F(BuildCommandsTest, ACompileMarksItsDiagnosticsWhereverTheirFilesAreOpenUntilTheNext)
{
    // The same file may be named two ways: both mark it.
    DocumentTab *hola = compileBesidePila("MODULE Hola;\n  x := 1;\nEND Hola.\n", "M2COMP: compilando Hola.mod\n"
                                                                             "Hola.mod:2:3: error: unknown symbol 'x'\n"
                                                                             "Pila.def:2:11: warning: unused\n"
                                                                             "./Hola.mod:3:1: note: here\n");
    DocumentEditor *editor = hola->editor();
    EXPECT_EQ(editor->markText(1), "unknown symbol 'x'");
    EXPECT_EQ(editor->markText(2), "here");
    EXPECT_EQ(editor->markText(0), "");

    // A document opened later gets its marks as it opens.
    DocumentTab *pila = window->documents()->open(source("Pila.def"));
    EXPECT_EQ(pila->editor()->markText(1), "unused");

    // The next compile takes every mark away as it starts.
    QFile::remove(compiler("M2COMP.exe.out"));
    window->documents()->activate(hola);
    run("tbCompile");
    EXPECT_EQ(editor->markText(1), "");
    EXPECT_EQ(pila->editor()->markText(1), "");
    EXPECT_TRUE(window->builds()->diagnostics().empty());
}

TEST_F(BuildCommandsTest, F6AndShiftF6WalkTheDiagnosticsInThePanesOrderAcrossFiles)
{
    static int beeps = 0;
    beeps = 0;
    const auto savedBeep = zelkated::platform::informationBeep;
    zelkated::platform::informationBeep = [] { ++beeps; };

    // Enough lines before the first error that the pane cannot show them all.
    std::string output;
    for (int i = 0; i < 200; ++i)
        output += "M2COMP: compilando\n";
    output += "Pila.def:2:10: error: a\n"
              "Hola.mod:2:3: error: b\n"
              "Falta.mod:1:1: error: c\n"
              "Hola.mod:3:1: note: d\n";
    DocumentTab *hola = compileBesidePila("MODULE Hola;\n  x := 1;\nEND Hola.\n", output);

    MessagesPane *pane = window->memMensajes;
    const auto shownInPane = [pane](int line) {
        const int first = pane->firstVisibleLine();
        return line >= first && line < first + pane->linesOnScreen();
    };
    EXPECT_TRUE(shownInPane(200)) << "the first error's line is in view";
    EXPECT_FALSE(shownInPane(0));

    struct Step { Qt::KeyboardModifiers modifiers; int paneLine; const char *file; int line, column; };
    const Step steps[] = {
        {Qt::NoModifier, 200, "Pila.def", 2, 3}, // not open yet: opened; a tab counts as eight
        {Qt::NoModifier, 201, "Hola.mod", 2, 3},
        {Qt::NoModifier, 202, "Hola.mod", 2, 3}, // its file is nowhere: only the pane shows it
        {Qt::NoModifier, 203, "Hola.mod", 3, 1},
        {Qt::ShiftModifier, 202, "Hola.mod", 3, 1},
        {Qt::ShiftModifier, 201, "Hola.mod", 2, 3},
        {Qt::ShiftModifier, 200, "Pila.def", 2, 3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::to_string(step.paneLine) + (step.modifiers ? " back" : ""));
        QTest::keyClick(window->activeDocument()->editor(), Qt::Key_F6, step.modifiers);
        EXPECT_EQ(pane->highlightedLine(), step.paneLine);
        EXPECT_TRUE(shownInPane(step.paneLine));
        DocumentTab *active = window->activeDocument();
        EXPECT_EQ(QFileInfo(active->path()), QFileInfo(source(step.file)));
        EXPECT_EQ(active->editor()->caretLine(), step.line);
        EXPECT_EQ(active->editor()->caretColumn(), step.column);
        EXPECT_TRUE(active->editor()->hasFocus());
    }
    EXPECT_EQ(window->PageControl->count(), 2);
    EXPECT_EQ(beeps, 0);

    // At either end: a beep, and nothing moves.
    QTest::keyClick(window->activeDocument()->editor(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(window->builds()->current(), 0);
    for (int i = 0; i < 4; ++i)
        run("Siguienteerror1");
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(window->builds()->current(), 3);

    // The marks follow the edits: a line typed above moves where F6 goes.
    window->documents()->activate(hola);
    hola->editor()->placeCaret(1, 1);
    QTest::keyClick(hola->editor(), Qt::Key_Return);
    run("Erroranterior1");
    run("Erroranterior1");
    EXPECT_EQ(window->activeDocument(), hola);
    EXPECT_EQ(hola->editor()->caretLine(), 3);
    EXPECT_EQ(hola->editor()->caretColumn(), 3);
    zelkated::platform::informationBeep = savedBeep;
}

// The user may type in the pane: each diagnostic keeps to its own message
// line wherever edits move it, and once that line is gone F6 still goes to
// its place in the source, with no pane line marked.
TEST_F(BuildCommandsTest, F6MarksTheDiagnosticsOwnPaneLineAfterTheUserEditsThePane)
{
    DocumentTab *hola = compileBesidePila("MODULE Hola;\n  x := 1;\n  y := 2;\nEND Hola.\n",
                                          "M2COMP: compilando\n"
                                          "Hola.mod:2:3: error: a\n"
                                          "Hola.mod:3:3: error: b\n");
    MessagesPane *pane = window->memMensajes;
    // A line typed above both messages.
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(pane, "nota");
    QTest::keyClick(pane, Qt::Key_Return);
    ASSERT_EQ(pane->lineText(2), "Hola.mod:2:3: error: a");

    QTest::keyClick(hola->editor(), Qt::Key_F6);
    EXPECT_EQ(pane->highlightedLine(), 2);
    EXPECT_EQ(hola->editor()->caretLine(), 2);

    // The second message's line deleted whole, from the pane's keyboard.
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_End);
    QTest::keyClick(pane, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(pane, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(pane, Qt::Key_Delete);
    ASSERT_EQ(pane->text(), "nota\nM2COMP: compilando\nHola.mod:2:3: error: a");
    QTest::keyClick(hola->editor(), Qt::Key_F6);
    EXPECT_EQ(window->builds()->current(), 1);
    EXPECT_EQ(pane->highlightedLine(), -1);
    EXPECT_EQ(window->activeDocument(), hola);
    EXPECT_EQ(hola->editor()->caretLine(), 3);

    // Undone, the line is the diagnostic's again: marked where it stands.
    QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(hola->editor(), Qt::Key_F6, Qt::ShiftModifier);
    QTest::keyClick(hola->editor(), Qt::Key_F6);
    EXPECT_EQ(pane->highlightedLine(), 3);
}

TEST_F(BuildCommandsTest, Gm2ErrorsInTwoModulesAreMarkedWalkedAndGoneOnceFixed)
{
    if (!useGm2())
        GTEST_SKIP() << "gm2 is not installed";

    writeFileBytes(source("Pila.def").toStdString(), "DEFINITION MODULE Pila;\nPROCEDURE Saca(): INTEGER;\nEND Pila.\n");
    const char *pilaFixed = "IMPLEMENTATION MODULE Pila;\nVAR tope: INTEGER;\nPROCEDURE Saca(): INTEGER;\n"
                            "BEGIN\n  DEC(tope);\n  RETURN tope\nEND Saca;\nBEGIN\n  tope := 0\nEND Pila.\n";
    writeFileBytes(source("Pila.mod").toStdString(),
                   "IMPLEMENTATION MODULE Pila;\nVAR tope: INTEGER;\nPROCEDURE Saca(): INTEGER;\nVAR c: CHAR;\n"
                   "BEGIN\n  DEC(tope);\n  c := tope;\n  RETURN tope\nEND Saca;\nBEGIN\n  tope := 0\nEND Pila.\n");
    DocumentTab *main = open("Main.mod", "MODULE Main;\nFROM InOut IMPORT WriteInt, WriteLn;\nFROM Pila IMPORT Saca;\n"
                                         "BEGIN\n  WriteInt(Saca(), 0);\n  noexiste := 1\nEND Main.\n");
    run("tbCompile");
    const QString pane = paneLines().join('\n');
    const zelkated::Diagnostics &diagnostics = window->builds()->diagnostics();
    ASSERT_GE(diagnostics.size(), 2u) << pane.toStdString();
    EXPECT_EQ(diagnostics[0].file, "Pila.mod") << pane.toStdString();
    EXPECT_EQ(diagnostics[0].line, 7);
    EXPECT_EQ(diagnostics[0].severity, zelkated::Severity::Error);
    EXPECT_EQ(diagnostics[1].file, "Main.mod") << pane.toStdString();
    EXPECT_EQ(diagnostics[1].line, 6);
    EXPECT_NE(main->editor()->markText(5), "") << "the open module is marked at once";

    // F6 opens the other module, marked, and comes back.
    run("Siguienteerror1");
    DocumentTab *pila = window->activeDocument();
    ASSERT_NE(pila, main);
    EXPECT_EQ(QFileInfo(pila->path()), QFileInfo(source("Pila.mod")));
    EXPECT_EQ(pila->editor()->caretLine(), 7);
    EXPECT_EQ(pila->editor()->caretColumn(), diagnostics[0].column);
    EXPECT_NE(pila->editor()->markText(6), "");
    run("Siguienteerror1");
    EXPECT_EQ(window->activeDocument(), main);
    EXPECT_EQ(main->editor()->caretLine(), 6);

    // Fixed and compiled again: no diagnostic, no mark.
    pila->editor()->setText(QString::fromUtf8(pilaFixed));
    main->editor()->setText("MODULE Main;\nFROM InOut IMPORT WriteInt, WriteLn;\nFROM Pila IMPORT Saca;\n"
                            "BEGIN\n  WriteInt(Saca(), 0); WriteLn\nEND Main.\n");
    for (DocumentTab *document : {pila, main}) {
        window->documents()->activate(document);
        run("tbSave");
    }
    run("tbCompile");
    EXPECT_TRUE(window->builds()->diagnostics().empty()) << paneLines().join('\n').toStdString();
    EXPECT_EQ(main->editor()->markText(5), "");
    EXPECT_EQ(pila->editor()->markText(6), "");
}

TEST_F(BuildCommandsTest, F7OffersToSaveTheProgramsModifiedModulesFirst)
{
    if (!useGm2())
        GTEST_SKIP() << "gm2 is not installed";

    writeFileBytes(source("Pila.def").toStdString(), "DEFINITION MODULE Pila;\nPROCEDURE Saca(): INTEGER;\nEND Pila.\n");
    DocumentTab *pila = open("Pila.mod", "IMPLEMENTATION MODULE Pila;\nPROCEDURE Saca(): INTEGER;\n"
                                         "BEGIN\n  RETURN 1\nEND Saca;\nEND Pila.\n");
    pila->editor()->setText("IMPLEMENTATION MODULE Pila;\nPROCEDURE Saca(): INTEGER;\n"
                            "BEGIN\n  RETURN nada\nEND Saca;\nEND Pila.\n");
    pila->editor()->setModified(true);
    // Another folder's modified module is no part of the program.
    QTemporaryDir elsewhere;
    writeFileBytes((elsewhere.path() + "/Otro.mod").toStdString(), "MODULE Otro;\nEND Otro.\n");
    DocumentTab *other = window->documents()->open(elsewhere.path() + "/Otro.mod");
    other->editor()->setModified(true);
    open("Prueba.mod", "MODULE Prueba;\nFROM Pila IMPORT Saca;\nVAR n: INTEGER;\nBEGIN\n  n := Saca()\nEND Prueba.\n");

    answerer.pressButton(QMessageBox::No);
    run("tbCompile");
    EXPECT_EQ(answerer.seen().constLast().text, "Hay módulos modificados sin guardar: Pila.mod. ¿Guardarlos ahora?");
    EXPECT_FALSE(paneLines().join('\n').contains(": error:")) << "the text on disk compiles";
    EXPECT_EQ(paneLines().constLast(), "Sin guardar, no cuentan los cambios de: Pila.mod.");
    EXPECT_TRUE(pila->editor()->isModified());

    answerer.pressButton(QMessageBox::Yes);
    run("tbCompile");
    EXPECT_FALSE(pila->editor()->isModified());
    EXPECT_TRUE(other->editor()->isModified());
    EXPECT_TRUE(paneLines().join('\n').contains(QRegularExpression("Pila\\.mod:4:\\d+: error: .*nada")))
        << paneLines().join('\n').toStdString();
}

// A message naming a file deleted since the build goes nowhere, by F6 or by
// a double-click: a beep, and no tab is added.
TEST_F(BuildCommandsTest, AMessageNamingAFileGoneSinceTheBuildBeepsAndAddsNothing)
{
    static int beeps = 0;
    beeps = 0;
    const auto savedBeep = zelkated::platform::informationBeep;
    zelkated::platform::informationBeep = [] { ++beeps; };
    compileBesidePila("MODULE Hola;\nEND Hola.\n", "Pila.def:2:10: error: x\n");
    ASSERT_TRUE(QFile::remove(source("Pila.def")));
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"F6", [&] { run("Siguienteerror1"); }},
        {"a double-click", [&] { doubleClickPaneLine(0); }},
    };
    for (const auto &[way, go] : ways) {
        SCOPED_TRACE(way);
        beeps = 0;
        go();
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(window->PageControl->count(), 1);
    }
    zelkated::platform::informationBeep = savedBeep;
}

// A file beyond what the editor can hold is refused, with its name and size,
// by every way of opening one, before a byte of it is read: no tab is added.
// A large one that can be held is opened only when the user says so. The
// files are sparse: they take no room on the disk.
TEST_F(BuildCommandsTest, AFileTooLargeToHoldIsRefusedByEveryWayOfOpeningIt)
{
    const auto sparse = [&](const QString &name, std::string_view start, qint64 size) {
        writeFileBytes(source(name).toStdString(), start);
        QFile file(source(name));
        ASSERT_TRUE(file.resize(size));
    };
    constexpr qint64 huge = 2LL << 30;
    sparse("Grande.def", "DEFINITION MODULE Grande;\nPROCEDURE Huge;\nEND Grande.\n", huge);
    sparse("Hola.def", "DEFINITION MODULE Hola;\nEND Hola.\n", huge);
    sparse("Medio.def", "", 150LL << 20);
    DocumentTab *hola = compileBesidePila("MODULE Hola;\nFROM Grande IMPORT Huge;\nBEGIN\n  Huge\nEND Hola.\n",
                                          "Grande.def:2:11: error: x\n");
    ASSERT_EQ(window->PageControl->count(), 1);
    zelkated::SetLibraryPath(root.filePath("src").toStdString());

    struct Way {
        const char *name;
        QString file;
        std::function<void()> open;
        bool throughOpenDialog = false; // the file chosen in it
        const char *box = "LargeFileRefused";
    };
    const Way ways[] = {
        {"Open", "Grande.def", [&] { run("tbOpen"); }, true},
        {"a message's line double-clicked", "Grande.def", [&] { doubleClickPaneLine(0); }},
        {"F6", "Grande.def", [&] { action("tbCompile")->trigger(); run("Siguienteerror1"); }},
        {"F4", "Hola.def", [&] { run("Alternarmoddef1"); }},
        {"F12", "Grande.def", [&] { hola->editor()->placeCaret(4, 3); run("Iraladeclaracin1"); }},
        {"the library list", "Grande.def", [&] {
             window->lbDef->clear();
             window->lbDef->addItem("Grande.def");
             window->lbDef->setCurrentRow(0);
             window->lbDefDblClick(window->lbDef);
         }},
        {"Open, large, answered No", "Medio.def", [&] { run("tbOpen"); }, true, "LargeFileQuestion"},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        window->documents()->activate(hola);
        const qsizetype seen = answerer.seen().size();
        if (way.throughOpenDialog)
            answerer.chooseFile(source(way.file));
        answerer.pressButton(QString(way.box) == "LargeFileRefused" ? QMessageBox::Ok : QMessageBox::No);
        way.open();
        EXPECT_TRUE(answerer.done());
        EXPECT_EQ(window->PageControl->count(), 1);
        ASSERT_GT(answerer.seen().size(), seen);
        const auto &box = answerer.seen().back();
        EXPECT_EQ(box.objectName, way.box);
        EXPECT_TRUE(box.text.contains(source(way.file))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString(way.box) == "LargeFileRefused" ? "2048,0 MB" : "150,0 MB"))
            << box.text.toStdString();
    }
}
