// The menu's keys work wherever the focus is in the main window, before the focused control sees them.
#include "MainWindowFixture.h"

#include "editor/DocumentEditor.h"
#include "ui/MessagesPane.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>

#include <map>

namespace {

// Counts the key presses, other than of modifier keys, that reach a control.
class KeyPressCounter : public QObject
{
public:
    // Stays 0 when a menu shortcut takes the key, since the control then gets no KeyPress event.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt first offers a key as a ShortcutOverride event, which is of another type and is not
        // counted.
        if (event->type() != QEvent::KeyPress)
            return false;
        // QTest presses the modifiers as keys of their own, so Ctrl+S also sends Key_Control to
        // the control. Those presses run no command and would spoil the count.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
            ++count;
        // The event is passed on in every case; the filter watches and stops nothing.
        return false;
    }
};

struct MenuKey {
    const char *action;
    QKeyCombination key;
};

// The enabled menu items that have a shortcut. miDetener is left out because it is disabled at the
// start, and a disabled action is not triggered by its key.
const MenuKey menuKeys[] = {
    {"miGuardar", Qt::CTRL | Qt::Key_S},
    {"Buscar1", Qt::CTRL | Qt::Key_F},
    {"RepetirBusqueda", QKeyCombination(Qt::Key_F3)},
    {"Compilar2", QKeyCombination(Qt::Key_F7)},
    {"Enlazar1", QKeyCombination(Qt::Key_F8)},
    {"Ejecutar1", QKeyCombination(Qt::Key_F9)},
    {"Siguienteerror1", QKeyCombination(Qt::Key_F6)},
    {"Erroranterior1", Qt::SHIFT | Qt::Key_F6},
    {"Alternarmoddef1", QKeyCombination(Qt::Key_F4)},
    {"Iraladeclaracin1", QKeyCombination(Qt::Key_F12)},
    {"Volver1", Qt::ALT | Qt::Key_Left},
    {"Completar1", Qt::CTRL | Qt::Key_Space},
    {"Buscarenarchivos1", Qt::CTRL | Qt::SHIFT | Qt::Key_F},
    {"Iralalnea1", Qt::CTRL | Qt::Key_G},
    {"Iralprocedimiento1", Qt::CTRL | Qt::Key_R},
    {"Depurar1", QKeyCombination(Qt::Key_F5)},
    {"Pasoapasoporprocedimientos1", QKeyCombination(Qt::Key_F10)},
    {"Pasoapasoporinstrucciones1", QKeyCombination(Qt::Key_F11)},
    {"Pasoapasoparasalir1", Qt::SHIFT | Qt::Key_F11},
    {"Ejecutarhastaelcursor1", Qt::CTRL | Qt::Key_F10},
    {"Puntodeinterrupcin1", Qt::CTRL | Qt::Key_B},
};

} // namespace

class MainWindowKeysTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // Has to come first, as it creates the window that the rest of the set-up fills.
        MainWindowTest::SetUp();
        editor = new DocumentEditor;
        editor->setText("MODULE Prog;\nEND Prog.\n");
        // Read back from the editor, so the later comparison is with what the editor really holds.
        editorText = editor->text();
        // From here on the tab control owns the editor, and the member is a plain pointer that is
        // not deleted here.
        window->PageControl->addTab(editor, "Prog.mod");
        // Only the routing of keys is tested here, not what the commands do.
        for (const MenuKey &key : menuKeys)
            QObject::disconnect(action(key.action), &QAction::triggered, nullptr, nullptr);
    }

    QList<QWidget *> focusPlaces() const
    {
        return {editor, window->edFindDef, window->lbDef, window->memMensajes};
    }

    DocumentEditor *editor = nullptr;
    QString editorText;
};

TEST_F(MainWindowKeysTest, MenuKeysRunTheirItemsWhereverTheFocusIs)
{
    for (QWidget *place : focusPlaces()) {
        place->setFocus();
        ASSERT_TRUE(place->hasFocus()) << place->objectName().toStdString();
        // A new counter for each place, so a failure belongs to the control named in its message.
        KeyPressCounter seen;
        place->installEventFilter(&seen);
        for (const MenuKey &key : menuKeys) {
            SCOPED_TRACE(std::string(place->metaObject()->className()) + " " + key.action);
            // Connected after SetUp() has cut the other receivers, so it is not cut with them.
            // Being new for each key, it must count exactly 1; 2 would mean the command ran twice.
            QSignalSpy triggered(action(key.action), &QAction::triggered);
            QTest::keyClick(place, key.key.key(), key.key.keyboardModifiers());
            EXPECT_EQ(triggered.count(), 1);
        }
        EXPECT_EQ(seen.count, 0) << place->metaObject()->className() << " saw a menu key";
        place->removeEventFilter(&seen);
    }
    // None of the keys may have left a trace as text, in whichever control had the focus.
    EXPECT_EQ(editor->text(), editorText);
    EXPECT_TRUE(window->edFindDef->text().isEmpty());
    EXPECT_TRUE(window->memMensajes->text().isEmpty());
}

TEST_F(MainWindowKeysTest, NoTwoCommandsShareAKey)
{
    std::map<QString, QString> owners;
    for (QAction *each : window->findChildren<QAction *>()) {
        // shortcuts() also gives the second and later keys of an action, which shortcut() would
        // miss.
        for (const QKeySequence &key : each->shortcuts()) {
            // emplace() keeps the entry that is already there, so on a clash owner names the first
            // action that holds the key and each is the second.
            const auto [owner, added] = owners.emplace(key.toString(), each->objectName());
            EXPECT_TRUE(added) << key.toString().toStdString() << ": " << owner->second.toStdString() << " and "
                               << each->objectName().toStdString();
        }
    }
    // Detener ends a debugging session by its second key too.
    EXPECT_EQ(owners["Shift+F5"], "miDetener");
}

TEST_F(MainWindowKeysTest, F1IsNoMenuKey)
{
    // Held by pointer because a QSignalSpy is a QObject and can be neither copied nor moved, which
    // a growing vector would need.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
    for (QAction *each : window->findChildren<QAction *>())
        spies.emplace_back(each->objectName(), std::make_unique<QSignalSpy>(each, &QAction::triggered));
    // One focus place is enough here: a shortcut set on F1 would show as a count other than 0 for
    // its action.
    window->edFindDef->setFocus();
    QTest::keyClick(window->edFindDef, Qt::Key_F1);
    for (const auto &[name, spy] : spies)
        EXPECT_EQ(spy->count(), 0) << name.toStdString();
}
