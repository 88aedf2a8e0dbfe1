// The check while typing in the main window: marks after a pause, gone once fixed, cancelled by a keystroke, replaced by a compile, switched off.
#include "MainWindowFixture.h"

#include "core/LibraryPath.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "support/FileBytes.h"
#include "support/SavedVariables.h"
#include "ui/BuildController.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/TypingCheck.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <string>

class TypingCheckTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        if (!zelkated::platform::findInPath("gm2"))
            GTEST_SKIP() << "gm2 is not installed";
        MainWindowTest::SetUp();
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath("src");
        // The adapter's private folder is the test's own.
        QDir(root.path()).mkpath("run");
        QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        zelkated::platform::setEnvironmentVariable("XDG_RUNTIME_DIR", root.filePath("run").toStdString());
        window->CompilerDir = ZELKATED_SOURCE_DIR "/toolchains/gm2";
        zelkated::SetLibraryPath(source("").chopped(1).toStdString());
    }

    void TearDown() override
    {
        while (window && window->PageControl->count() > 0)
            delete window->PageControl->widget(0);
    }

    QString source(const QString &name) const { return root.filePath("src/" + name); }

    // A file written to the source folder and opened in a tab.
    DocumentTab *open(const QString &name, std::string_view bytes)
    {
        writeFileBytes(source(name).toStdString(), bytes);
        return window->documents()->open(source(name));
    }

    // Types text at line and column (from 1) as the user would.
    static void type(DocumentTab *document, int line, int column, const QString &text)
    {
        document->editor()->placeCaret(line, column);
        QTest::keyClicks(document->editor(), text);
    }

    // What the marks on line (from 1) say, once the next check has marked its document.
    QString markedAfterCheck(DocumentTab *document, int line)
    {
        QSignalSpy checked(window->typingCheck(), &TypingCheck::checked);
        EXPECT_TRUE(checked.wait(20000)) << "no check ended";
        return document->editor()->markText(line - 1);
    }

    QTemporaryDir root;

private:
    SavedVariables m_saved{"M2LIB", "XDG_RUNTIME_DIR"};
};

namespace {

const char *const Hola = "MODULE Hola;\nFROM InOut IMPORT WriteInt;\nVAR x: INTEGER;\nBEGIN\n  x := 1;\n"
                         "  WriteInt(x, 0)\nEND Hola.\n";

} // namespace

// The text checked is the document's, not the file's: nothing is written
// beside it, and the file stays as it was.
TEST_F(TypingCheckTest, AnErrorTypedIsMarkedAfterThePauseAndTheMarkGoesOnceFixed)
{
    DocumentTab *document = open("Hola.mod", Hola);
    type(document, 5, 9, " + y");
    EXPECT_TRUE(markedAfterCheck(document, 5).contains("'y'")) << document->editor()->markText(4).toStdString();

    type(document, 5, 13, "\b\b\b\b");
    EXPECT_EQ(markedAfterCheck(document, 5), "");
    EXPECT_EQ(QDir(source("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Hola.mod"});
    EXPECT_EQ(readFileBytes(source("Hola.mod").toStdString()), Hola);
}

// A script in place of the check command that records its own process and a
// child's, then waits.
TEST_F(TypingCheckTest, AKeystrokeDuringACheckStopsItsWholeGroupAndThePauseAfterChecksAgain)
{
    QDir(root.path()).mkpath("compiler");
    const QString log = root.filePath("compiler/pids");
    writeFileBytes(root.filePath("compiler/M2CHECK.exe").toStdString(),
                   "#!/bin/sh\ncat >/dev/null\nsleep 60 &\necho \"$$ $!\" >>'" + log.toStdString() + "'\nwait\n");
    QFile::setPermissions(root.filePath("compiler/M2CHECK.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    window->CompilerDir = root.filePath("compiler").toStdString();
    QSignalSpy checked(window->typingCheck(), &TypingCheck::checked);

    DocumentTab *document = open("Hola.mod", Hola);
    type(document, 5, 9, " + y");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(log).size() > 0; }, 10000)) << "no check started";
    const QStringList pids = QString::fromUtf8(readFileBytes(log.toStdString())).split(' ');
    ASSERT_EQ(pids.size(), 2);
    type(document, 5, 13, "1");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return ::kill(pids[0].toInt(), 0) != 0 && ::kill(pids[1].trimmed().toInt(), 0) != 0;
        },
        10000))
        << "the check's processes outlived the keystroke";
    // The next pause starts another.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::string started = readFileBytes(log.toStdString());
            return started.find('\n') + 1 < started.size();
        },
        10000));
    EXPECT_TRUE(checked.isEmpty()) << "a stopped check marked its document";
}

// The check's marks give way to the compile's.
TEST_F(TypingCheckTest, ACompileReplacesTheChecksMarks)
{
    DocumentTab *document = open("Hola.mod", Hola);
    type(document, 5, 9, " + y");
    const QString checkedMark = markedAfterCheck(document, 5);
    ASSERT_TRUE(checkedMark.contains("'y'"));
    action("tbSave")->trigger();
    action("tbCompile")->trigger();
    ASSERT_FALSE(window->builds()->diagnostics().empty());
    const QString marks = document->editor()->markText(4);
    EXPECT_EQ(marks.count("'y'"), 1) << marks.toStdString();
}

TEST_F(TypingCheckTest, UncheckedInTheMenuNothingRunsAndNoCheckMarkStays)
{
    QAction *item = action("Comprobaralescribir1");
    ASSERT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    DocumentTab *document = open("Hola.mod", Hola);
    type(document, 5, 9, " + y");
    ASSERT_NE(markedAfterCheck(document, 5), "");

    item->trigger();
    EXPECT_FALSE(window->typingCheck()->isEnabled());
    EXPECT_EQ(document->editor()->markText(4), "");
    QSignalSpy checked(window->typingCheck(), &TypingCheck::checked);
    type(document, 5, 13, " + z");
    EXPECT_FALSE(checked.wait(3 * TypingCheck::PauseMs));
    EXPECT_FALSE(window->typingCheck()->isRunning());
    EXPECT_EQ(document->editor()->markText(4), "");
}
