// Debugging from the main window with real gdb and gm2: breakpoints, F5, the steps, the panel, runtime errors and the end.
#include "MainWindowFixture.h"

#include "support/ModalAnswerer.h"
#include "support/SavedVariables.h"
#include "core/LibraryPath.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "ui/DebugController.h"
#include "ui/DebugPanel.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"
#include "ui/Uparam.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Long enough for gm2 to build a program and gdb to load it on a busy machine.
constexpr int SessionTimeout = 60000;

} // namespace

class DebuggerTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        if (!zelkated::platform::findInPath("gm2") || !zelkated::platform::findInPath("gdb"))
            GTEST_SKIP() << "gm2 or gdb is not installed";
        // The program writes to gdb's terminal, not a window of its own.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
            zelkated::platform::unsetEnvironmentVariable(name);
        MainWindowTest::SetUp();
        ASSERT_TRUE(root.isValid());
        for (const char *name : {"Cuentas.mod", "Util.def", "Util.mod", "Fallo.mod"})
            ASSERT_TRUE(QFile::copy(QString(ZELKATED_SOURCE_DIR "/tests/data/debug/") + name, root.filePath(name)));
        window->CompilerDir = ZELKATED_SOURCE_DIR "/toolchains/gm2";
        zelkated::SetLibraryPath(root.path().toStdString());
        params = new TfrmParams(window.get());
        frmParams = params;
    }

    void TearDown() override
    {
        frmParams = nullptr;
        QDir::setCurrent(m_savedCwd);
    }

    DocumentTab *open(const char *name)
    {
        return window->documents()->open(root.filePath(name));
    }

    // A key as the user gives it, to whatever has the focus. Back from a
    // message box, the window is made active again to take keys.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        if (!window->isActiveWindow()) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window.get(), key, modifiers);
    }

    // Waits for the program to stop at line of the active document, which
    // has the file name file.
    bool stoppedAt(const QString &file, int line)
    {
        const auto there = [&] {
            DocumentTab *document = window->activeDocument();
            return window->debugger()->isStopped() && document && QFileInfo(document->path()).fileName() == file
                   && document->editor()->caretLine() == line;
        };
        if (!QTest::qWaitFor(there, SessionTimeout)) {
            ADD_FAILURE() << "not stopped at " << file.toStdString() << ":" << line << "; pane:\n"
                          << window->memMensajes->text().toStdString();
            return false;
        }
        return true;
    }

    QTreeWidget *list(const char *name) const { return window->debugPanel()->findChild<QTreeWidget *>(name); }

    // The item of a list whose first column reads name, searched at every depth.
    QTreeWidgetItem *item(const char *listName, const QString &name) const
    {
        const QList<QTreeWidgetItem *> found =
            list(listName)->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    QString value(const char *listName, const QString &name) const
    {
        QTreeWidgetItem *found = item(listName, name);
        return found ? found->text(1) : QString("<none>");
    }

    bool changed(const char *listName, const QString &name) const
    {
        QTreeWidgetItem *found = item(listName, name);
        return found && found->foreground(1).color() == DebugPanel::changedColour();
    }

    bool ended()
    {
        return QTest::qWaitFor([&] { return !window->debugger()->isActive(); }, SessionTimeout);
    }

    QTemporaryDir root;
    ModalAnswerer answerer;
    TfrmParams *params = nullptr;

private:
    QString m_savedCwd = QDir::currentPath();
    SavedVariables m_saved{"DISPLAY", "WAYLAND_DISPLAY", "M2LIB"};
};

TEST_F(DebuggerTest, AStudentsSessionFromTheKeyboard)
{
    open("Util.mod");
    DocumentTab *main = open("Cuentas.mod");
    EXPECT_FALSE(window->debugPanel()->isVisible());
    window->documents()->placeCaret(main, 18, 1);
    press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(main->editor()->breakpointLines(), std::vector<int>{17});

    // No program yet: F5 asks, and Yes builds it before the session starts.
    answerer.pressButton(QMessageBox::Yes);
    press(Qt::Key_F5);
    ASSERT_TRUE(stoppedAt("Cuentas.mod", 18));
    EXPECT_TRUE(window->debugPanel()->isVisible());
    EXPECT_EQ(value("lvVariables", "total"), "0");
    EXPECT_EQ(value("lvVariables", "[2]"), "20");
    EXPECT_EQ(value("lvVariables", "y"), "2");

    auto *watch = window->debugPanel()->findChild<QLineEdit *>("edWatch");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    watch->setFocus();
    QTest::keyClicks(watch, "total");
    press(Qt::Key_Return);
    // Evaluated at once, while stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return value("lvWatches", "total") == "0"; }, SessionTimeout));

    // Into the imported procedure, a step in it, and back out.
    press(Qt::Key_F11);
    ASSERT_TRUE(stoppedAt("Util.mod", 7));
    QTreeWidget *stack = list("lvCallStack");
    ASSERT_GE(stack->topLevelItemCount(), 2);
    EXPECT_TRUE(stack->topLevelItem(0)->text(0).contains("Suma")) << stack->topLevelItem(0)->text(0).toStdString();
    EXPECT_EQ(stack->topLevelItem(1)->text(1), "Cuentas.mod:18");
    EXPECT_EQ(value("lvVariables", "b"), "20");
    press(Qt::Key_F10);
    ASSERT_TRUE(stoppedAt("Util.mod", 8));
    EXPECT_EQ(value("lvVariables", "r"), "1");
    EXPECT_TRUE(changed("lvVariables", "r"));
    EXPECT_FALSE(changed("lvVariables", "a"));

    // A frame of the stack chosen shows its line; the innermost one again, its own.
    stack->setFocus();
    stack->setCurrentItem(stack->topLevelItem(1));
    press(Qt::Key_Return);
    ASSERT_TRUE(stoppedAt("Cuentas.mod", 18));
    EXPECT_EQ(value("lvVariables", "total"), "0");
    stack->setFocus();
    stack->setCurrentItem(stack->topLevelItem(0));
    press(Qt::Key_Return);
    ASSERT_TRUE(stoppedAt("Util.mod", 8));

    // Stopped, the window takes typing and a change of tab as ever.
    DocumentEditor *editor = window->activeDocument()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, "xy");
    EXPECT_TRUE(editor->text().contains("xy"));
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier);
    QTabBar *tabs = window->PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->PageControl->indexOf(main)).center());
    EXPECT_EQ(window->activeDocument(), main);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());

    press(Qt::Key_F11, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->debugger()->isStopped() && window->activeDocument() == main; },
                                SessionTimeout));
    press(Qt::Key_F10);
    ASSERT_TRUE(stoppedAt("Cuentas.mod", 19));
    EXPECT_EQ(value("lvWatches", "total"), "21");
    EXPECT_TRUE(changed("lvWatches", "total"));

    // To the caret's line, then on to the end.
    window->documents()->placeCaret(main, 20, 1);
    press(Qt::Key_F10, Qt::ControlModifier);
    // The caret is there already: the watch tells the stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return value("lvWatches", "total") == "23"; }, SessionTimeout));
    ASSERT_TRUE(stoppedAt("Cuentas.mod", 20));
    press(Qt::Key_F5);
    ASSERT_TRUE(ended());
    EXPECT_TRUE(window->memMensajes->text().contains("Fin de la depuración: código 0."))
        << window->memMensajes->text().toStdString();
    EXPECT_FALSE(window->debugPanel()->isVisible());
    EXPECT_EQ(answerer.seen().size(), 1u);

    // The stops that changed document were jumps: Alt+Left goes back to
    // where the step out left the imported module.
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(QFileInfo(window->activeDocument()->path()).fileName(), "Util.mod");
    EXPECT_EQ(window->activeDocument()->editor()->caretLine(), 8);
}

TEST_F(DebuggerTest, ARuntimeErrorStopsOnItsLineAndTheSessionEndsWhenAsked)
{
    DocumentTab *document = open("Fallo.mod");
    answerer.pressButton(QMessageBox::Yes);
    press(Qt::Key_F5);
    ASSERT_TRUE(stoppedAt("Fallo.mod", 9));
    EXPECT_TRUE(window->memMensajes->text().contains("Fallo.mod:9")) << window->memMensajes->text().toStdString();
    EXPECT_EQ(value("lvVariables", "i"), "4");
    EXPECT_EQ(window->activeDocument(), document);

    // Closing the window asks first; No keeps the session.
    answerer.pressButton(QMessageBox::No);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->debugger()->isActive());

    press(Qt::Key_Escape);
    ASSERT_TRUE(ended());
    EXPECT_TRUE(window->memMensajes->text().contains("Depuración detenida por el usuario."));
    QProcess pgrep;
    pgrep.start("pgrep", {"-f", root.filePath("Fallo")});
    ASSERT_TRUE(pgrep.waitForFinished());
    EXPECT_EQ(pgrep.exitCode(), 1) << "left running: " << pgrep.readAllStandardOutput().toStdString();
    ASSERT_EQ(answerer.seen().size(), 2u);
    EXPECT_EQ(answerer.seen().at(1).objectName, "StopDebuggingAndExit");
}

TEST_F(DebuggerTest, WithoutGdbF5SaysSoInOneLine)
{
    QTemporaryDir empty;
    SavedVariables path{"PATH"};
    zelkated::platform::setEnvironmentVariable("PATH", empty.path().toStdString());
    open("Fallo.mod");
    press(Qt::Key_F5);
    EXPECT_EQ(window->memMensajes->text(), "No se puede depurar: falta gdb (instale el paquete gdb).");
    EXPECT_FALSE(window->debugger()->isActive());
}
