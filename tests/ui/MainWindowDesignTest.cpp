// The main window as designed: controls, menu tree, tool bar, keyboard order and tool tips.
#include "MainWindowFixture.h"

#include "editor/DocumentEditor.h"
#include "ui/MessagesPane.h"
#include "ui/StatusBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <set>

namespace {

// One line per menu entry, in menu order: place, name, caption without
// access key marks, shortcut, tag, enabled.
QStringList menuRows(QMenuBar *bar)
{
    // A command gives six fields and a separator three: "A1 | miGuardar | Guardar | Ctrl+S | 0 |
    // yes" against "A1 | N1 | -". An action without a shortcut leaves its field empty, which shows
    // as two blanks between the bars, and one without a Tag property counts as 0, since an invalid
    // variant converts to that.
    const auto row = [](const QString &place, QAction *action) {
        if (action->isSeparator())
            return place + " | " + action->objectName() + " | -";
        return QStringList{place, action->objectName(), QString(action->text()).remove('&'),
                           action->shortcut().toString(), QString::number(action->property("Tag").toInt()),
                           action->isEnabled() ? "yes" : "no"}
            .join(" | ");
    };
    QStringList rows;
    // Walks the top entries, each followed by the items of its menu, whose place is the top
    // entry's object name. It goes one level deep: an item that opened a submenu would get its own
    // row, but the submenu's items would not be listed.
    for (QAction *top : bar->actions()) {
        rows << row("top", top);
        if (QMenu *menu = top->menu())
            for (QAction *item : menu->actions())
                rows << row(top->objectName(), item);
    }
    return rows;
}

} // namespace

TEST_F(MainWindowTest, OpensMaximizedAndEmpty)
{
    EXPECT_EQ(window->windowTitle(), "ZelkatEd Mod2");
    EXPECT_TRUE(window->isMaximized());
    // The geometry the window returns to when it is no longer maximized; the status panel test
    // relies on its width of 737 after showNormal().
    EXPECT_EQ(window->normalGeometry(), QRect(210, 105, 737, 566));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    EXPECT_EQ(window->font().pointSize(), 8);

    EXPECT_EQ(window->PageControl->count(), 0);
    EXPECT_TRUE(window->memMensajes->text().isEmpty());
    EXPECT_EQ(window->memMensajes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window->memMensajes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(window->edFindDef->text().isEmpty());
    EXPECT_EQ(window->lbDef->count(), 0);
    EXPECT_FALSE(window->lbDef->isSortingEnabled());
    EXPECT_FALSE(window->ProgramEdit->isVisible());

    EXPECT_EQ(window->Label1->text(), "Buscar en librerías");
    EXPECT_TRUE(window->Label1->font().bold());
    EXPECT_EQ(window->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
}

TEST_F(MainWindowTest, PanesHaveTheirDesignSizesInTheMaximizedWindow)
{
    // These sizes are fixed and must hold however large the screen makes the maximized window; the
    // tab control is measured further down against the room that is left.
    EXPECT_EQ(window->pnLeft->width(), 136);
    EXPECT_EQ(window->memMensajes->height(), 132);
    EXPECT_EQ(window->Label1->pos(), QPoint(8, 2));
    // The search box and the list both sit centred in the column of 136 pixels: the box leaves 4
    // pixels on either side (4 + 128 + 4), the list 1 (1 + 134 + 1).
    EXPECT_EQ(window->edFindDef->geometry(), QRect(4, 18, 128, 21));
    EXPECT_EQ(window->lbDef->geometry().topLeft(), QPoint(1, 40));
    EXPECT_EQ(window->lbDef->width(), 134);
    // The list reaches down to the column's bottom, one pixel from it.
    EXPECT_EQ(window->lbDef->geometry().bottom(), window->pnLeft->height() - 2);
    // The tab control takes the rest of the room.
    const QRect rest = window->Panel->contentsRect();
    // The left column and a gap of 3 pixels come off the width: in a panel 1000 wide the tabs get
    // 1000 - 136 - 3 = 861. Below the tabs, the same gap and the 132 pixels of the messages
    // complete the height.
    EXPECT_EQ(window->PageControl->width(), rest.width() - 136 - 3);
    EXPECT_EQ(window->PageControl->height() + 3 + 132, rest.height());

    // The list starts empty, and a row's height can be measured only on an item that exists.
    window->lbDef->addItem("STRINGS.DEF");
    EXPECT_EQ(window->lbDef->visualItemRect(window->lbDef->item(0)).height(), 13);
}

TEST_F(MainWindowTest, MenuTreeIsTheDesignedOne)
{
    const QStringList expected{
        "top | A1 | Archivo |  | 0 | yes",
        "A1 | AbrirGrupo1 | Abrir Grupo |  | 0 | no",
        "A1 | Guardargrupo1 | Guardar grupo |  | 0 | no",
        "A1 | GuardarGrupoComo1 | Guardar Grupo Como... |  | 0 | no",
        "A1 | N1 | -",
        "A1 | miNuevo | Nuevo |  | 0 | yes",
        "A1 | Abrirarchivo1 | Abrir |  | 0 | yes",
        "A1 | CerrarArchivo1 | Cerrar |  | 0 | yes",
        "A1 | miGuardar | Guardar | Ctrl+S | 0 | yes",
        "A1 | Guardarcomo1 | Guardar como... |  | 0 | yes",
        "A1 | N2 | -",
        "A1 | Imprimir1 | Imprimir |  | 0 | yes",
        "A1 | N3 | -",
        "A1 | Salir1 | Salir |  | 0 | yes",
        "top | Edicin1 | Edición |  | 0 | yes",
        "Edicin1 | Deshacer1 | Deshacer |  | 0 | yes",
        "Edicin1 | N4 | -",
        "Edicin1 | Cortar1 | Cortar |  | 1 | yes",
        "Edicin1 | Copiar1 | Copiar |  | 2 | yes",
        "Edicin1 | Pegar1 | Pegar |  | 3 | yes",
        "Edicin1 | N5 | -",
        "Edicin1 | Buscar1 | Buscar | Ctrl+F | 0 | yes",
        "Edicin1 | RepetirBusqueda | Repetir Busqueda | F3 | 0 | yes",
        "Edicin1 | Reemplazar1 | Reemplazar |  | 0 | no",
        "Edicin1 | Buscarenarchivos1 | Buscar en archivos... | Ctrl+Shift+F | 0 | yes",
        "Edicin1 | N8 | -",
        "Edicin1 | Alternarmoddef1 | Alternar .mod/.def | F4 | 0 | yes",
        "Edicin1 | Iraladeclaracin1 | Ir a la declaración | F12 | 0 | yes",
        "Edicin1 | Volver1 | Volver atrás | Alt+Left | 0 | yes",
        "Edicin1 | Completar1 | Completar | Ctrl+Space | 0 | yes",
        "Edicin1 | Iralalnea1 | Ir a la línea... | Ctrl+G | 0 | yes",
        "Edicin1 | Iralprocedimiento1 | Ir al procedimiento... | Ctrl+R | 0 | yes",
        "top | Configuracin1 | Configuración |  | 0 | yes",
        "Configuracin1 | Ruta1 | Ruta |  | 0 | yes",
        "Configuracin1 | Parmetros2 | Parámetros |  | 0 | yes",
        "top | Compilar1 | Compilador |  | 0 | yes",
        "Compilar1 | Compilar2 | Compilar | F7 | 1 | yes",
        "Compilar1 | Enlazar1 | Enlazar | F8 | 2 | yes",
        "Compilar1 | Ejecutar1 | Ejecutar | F9 | 0 | yes",
        "Compilar1 | miDetener | Detener | Esc | 0 | no",
        "Compilar1 | N7 | -",
        "Compilar1 | Siguienteerror1 | Siguiente error | F6 | 0 | yes",
        "Compilar1 | Erroranterior1 | Error anterior | Shift+F6 | 0 | yes",
        "Compilar1 | Comprobaralescribir1 | Comprobar al escribir |  | 0 | yes",
        "Compilar1 | N9 | -",
        "Compilar1 | Depurar1 | Depurar | F5 | 0 | yes",
        "Compilar1 | Pasoapasoporprocedimientos1 | Paso a paso por procedimientos | F10 | 0 | yes",
        "Compilar1 | Pasoapasoporinstrucciones1 | Paso a paso por instrucciones | F11 | 0 | yes",
        "Compilar1 | Pasoapasoparasalir1 | Paso a paso para salir | Shift+F11 | 0 | yes",
        "Compilar1 | Ejecutarhastaelcursor1 | Ejecutar hasta el cursor | Ctrl+F10 | 0 | yes",
        "Compilar1 | Puntodeinterrupcin1 | Punto de interrupción | Ctrl+B | 0 | yes",
        "Compilar1 | N6 | -",
        "Compilar1 | Parmetros1 | Parámetros |  | 0 | yes",
        "top | Acercade1 | Acerca de... |  | 0 | yes",
    };
    // Compares the whole tree at once, so an entry that is missing, added, moved or renamed fails,
    // as does one with a changed shortcut, tag or state.
    EXPECT_EQ(menuRows(window->menuBar()), expected);
    // menuRows() drops the access key marks, so the mark itself has to be checked apart from the
    // list.
    EXPECT_EQ(action("A1")->text(), "&Archivo");
    // A top entry without a menu is a command itself, which is why the list above has a "top" row
    // for it and no rows under it.
    EXPECT_EQ(action("Acercade1")->menu(), nullptr);
    // The search finds menu items and tool buttons alike. An action may carry an icon if it stands
    // on the tool bar, so a picture on a menu item fails.
    for (QAction *item : window->findChildren<QAction *>())
        EXPECT_TRUE(item->icon().isNull() || window->ToolBar->actions().contains(item)) << item->objectName().toStdString();
}

TEST_F(MainWindowTest, EveryMenuCaptionHasItsOwnAccessKey)
{
    // A failed ASSERT returns from this lambda and not from the test, so a caption without a mark
    // ends the check of its own menu while the other menus are still checked.
    const auto checkKeys = [](const QList<QAction *> &actions, const QString &where) {
        // The set is new for each call, so two menus may use the same letter; a clash counts
        // within one menu or within the bar.
        std::set<QChar> keys;
        for (QAction *action : actions) {
            if (action->isSeparator())
                continue;
            const QString text = action->text();
            const qsizetype mark = text.indexOf('&');
            ASSERT_GE(mark, 0) << text.toStdString() << " in " << where.toStdString();
            // The letter after the mark is the access key, and lower case makes "A" and "a" the
            // same key. insert() reports false in second when the letter is already taken: after
            // "&Archivo" has taken "a", another caption marked at an "a" in the same place fails.
            EXPECT_TRUE(keys.insert(text[mark + 1].toLower()).second)
                << text.toStdString() << " in " << where.toStdString();
        }
    };
    checkKeys(window->menuBar()->actions(), "the menu bar");
    for (QAction *top : window->menuBar()->actions())
        if (top->menu())
            checkKeys(top->menu()->actions(), top->objectName());
}

TEST_F(MainWindowTest, ToolBarIsTheDesignedOne)
{
    // What one tool bar entry must look like. For a separator just the name, the kind and the
    // width are checked, so its image, tag and enabled values are fillers.
    struct Button {
        const char *name;
        const char *hint; // nullptr for a separator
        int image;
        int tag;
        bool enabled;
    };
    const Button expected[] = {
        {"tbOpenGroup", "Abrir Grupo", 0, 0, false},
        {"tbSaveAll", "Guardar todo", 17, 0, false},
        {"tbSaveAllAs", "Guardar todo como...", 18, 0, false},
        {"ToolButton5", nullptr, 0, 0, true},
        {"tbNew", "Nuevo", 1, 0, true},
        {"tbOpen", "Abrir", 19, 0, true},
        {"tbClose", "Cerrar", 20, 0, true},
        {"tbSave", "Guardar", 3, 0, true},
        {"tbSaveAs", "Guardar Como...", 4, 0, true},
        {"tbPrint", "Imprimir", 6, 0, true},
        {"ToolButton8", nullptr, 0, 0, true},
        {"tbCut", "Cortar", 7, 1, true},
        {"tbCopy", "Copiar", 8, 2, true},
        {"tbPaste", "Pegar", 9, 3, true},
        {"ToolButton12", nullptr, 0, 0, true},
        {"tbUndo", "Deshacer", 11, 0, true},
        {"tbSearch", "Buscar", 12, 0, true},
        {"ToolButton16", nullptr, 0, 0, true},
        {"tbConfig", "Configuración", 13, 0, true},
        {"ToolButton17", nullptr, 0, 0, true},
        {"tbCompile", "Compilar", 14, 1, true},
        {"tbLink", "Enlazar", 15, 2, true},
        {"tbRun", "Ejecutar", 16, 0, true},
    };
    const QList<QAction *> actions = window->ToolBar->actions();
    // Fatal, because the loop takes actions by the index of the expected entry and would read past
    // the end of a shorter tool bar.
    ASSERT_EQ(size_t(actions.size()), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Button &button = expected[i];
        QAction *action = actions[i];
        SCOPED_TRACE(button.name);
        EXPECT_EQ(action->objectName(), button.name);
        // QToolBar makes a widget for a separator too, which is how its width can be checked. For
        // an ordinary action the widget is a QToolButton, and the cast further down depends on
        // that.
        QWidget *widget = window->ToolBar->widgetForAction(action);
        if (!button.hint) {
            EXPECT_TRUE(action->isSeparator());
            EXPECT_EQ(widget->width(), 8);
            continue;
        }
        EXPECT_EQ(action->toolTip(), button.hint);
        EXPECT_EQ(action->property("Tag").toInt(), button.tag);
        EXPECT_EQ(action->isEnabled(), button.enabled);
        // The key belongs to the menu item of the same command. Were it set on both actions, Qt
        // would find it ambiguous and trigger neither.
        EXPECT_TRUE(action->shortcut().isEmpty());
        EXPECT_EQ(widget->size(), QSize(23, 22));
        EXPECT_TRUE(static_cast<QToolButton *>(widget)->autoRaise());
        // The image number is padded to two digits: 7 gives ":/toolbar/07.xpm" and 17 gives
        // ":/toolbar/17.xpm".
        const QImage image(QStringLiteral(":/toolbar/%1.xpm").arg(button.image, 2, 10, QChar('0')));
        // A picture that fails to load is a null image, and so is the one taken from an empty
        // icon. The two would compare equal, so loading is checked first.
        ASSERT_FALSE(image.isNull());
        // QImage can find the same picture unequal when the formats differ, so both sides are
        // brought to one format before their pixels are compared.
        EXPECT_EQ(action->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                  image.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_EQ(window->ToolBar->iconSize(), QSize(16, 16));
    EXPECT_EQ(window->ToolBar->height(), 24);
    // Each command has a tool button and a menu item of its own.
    EXPECT_NE(action("tbNew"), action("miNuevo"));
}

TEST_F(MainWindowTest, TabMovesThroughTabsMessagesSearchBoxAndList)
{
    // A plain QWidget takes no focus, so Tab leaves the tabs for the messages without stopping in
    // the page.
    window->PageControl->addTab(new QWidget, "a.mod");
    const QList<QWidget *> order{window->PageControl, window->memMensajes, window->edFindDef, window->lbDef};
    order.front()->setFocus();
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The key goes to the widget that really has the focus and not to order[i - 1], since a
        // control may hand its focus to a part of itself, as QTabWidget does to its tab bar.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
    }
    // The message pane must pass Tab on; had it taken the key as input, a tab character would
    // stand here.
    EXPECT_TRUE(window->memMensajes->text().isEmpty());
}

TEST_F(MainWindowTest, ToolTipsShowOnTheToolBarOnly)
{
    // addTab() makes the editor a child of the tab control, which then owns it, so the test does
    // not delete it.
    auto *editor = new DocumentEditor;
    window->PageControl->addTab(editor, "prog.mod");
    // Code elsewhere keeps texts in tool tips; none of them may show.
    editor->setToolTip("/home/user/prog.mod");
    window->PageControl->setTabToolTip(0, "/home/user/prog.mod");
    window->edFindDef->setToolTip("tip");
    window->lbDef->setToolTip("tip");
    window->memMensajes->setToolTip("tip");
    window->Label1->setToolTip("tip");
    window->statusPanels()->setToolTip("tip");

    // Sends the request Qt makes when the mouse rests on a widget, without the wait. sendEvent()
    // returns once the event is handled, so the tip can be checked straight away.
    const auto requestTip = [](QWidget *widget) {
        const QPoint at = widget->rect().center();
        QHelpEvent request(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &request);
    };
    // In a control that scrolls, the mouse lies over the viewport, so that is where a request
    // arrives. The text set with setTabToolTip() is asked of the tab bar inside PageControl.
    const QList<QWidget *> silent{editor->viewport(), editor, window->PageControl->tabBar(),
                                  window->edFindDef, window->lbDef->viewport(), window->memMensajes->viewport(),
                                  window->Label1, window->pnLeft, window->statusPanels()};
    for (QWidget *widget : silent) {
        requestTip(widget);
        EXPECT_FALSE(QToolTip::isVisible()) << widget->metaObject()->className() << " shows " << QToolTip::text().toStdString();
    }

    // The same request must work here, which also proves that the silence above does not come from
    // a request that could never show a tip.
    requestTip(window->ToolBar->widgetForAction(action("tbCompile")));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Compilar");
    QToolTip::hideText();
    // hideText() takes the tip away after a short delay. Without this wait the next check could
    // pass on the old tip.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));

    // A tip the editor shows by itself, as its scroll hint, still appears.
    QToolTip::showText(editor->mapToGlobal(QPoint(10, 10)), "Top Line: 12", editor);
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
}

TEST_F(MainWindowTest, StatusPanelsLieSideBySideFromTheLeftEdge)
{
    StatusBar *bar = window->statusPanels();
    EXPECT_EQ(bar->height(), 19);
    QList<QRect> panels;
    for (int i = 0; i < StatusBar::PanelCount; ++i) {
        auto *panel = bar->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i));
        ASSERT_NE(panel, nullptr) << i;
        EXPECT_TRUE(panel->isVisible()) << i;
        panels << panel->geometry();
    }
    // The edges follow from the widths: 70, then 75 and 75 pixels put the panels at 0, 70, 145 and
    // 220, and the last one takes what remains.
    EXPECT_EQ(panels[0].left(), 0);
    EXPECT_EQ(panels[1].left(), 70);
    EXPECT_EQ(panels[2].left(), 145);
    EXPECT_EQ(panels[3].left(), 220);
    EXPECT_EQ(panels[2].width(), 75);
    // QRect::right() is left + width - 1, so the last pixel of a bar 737 wide is 736.
    EXPECT_EQ(panels[3].right(), bar->width() - 1) << "the message line reaches the right edge";

    window->showNormal();
    // Leaving the maximized state may take effect only after further events, so the panel is
    // measured once the window has its normal width. The last panel must have followed the bar to
    // its new edge.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->width() == 737; }));
    EXPECT_EQ(bar->findChild<QLabel *>("StatusPanel3")->geometry().right(), bar->width() - 1);
}

TEST_F(MainWindowTest, DocumentEditorOpensNoContextMenu)
{
    auto *editor = new DocumentEditor;
    window->PageControl->addTab(editor, "prog.mod");
    // The two blanks at the end of the first line are there so that the comparison at the end also
    // notices an edit that touches nothing but blanks.
    editor->setText("MODULE x;  \nEND x.");
    // Gives the right click something to lose: a click that moved the cursor would drop the
    // selection.
    editor->selectAll();
    QWidget *viewport = editor->viewport();
    const QPoint at = viewport->rect().center();

    // A context menu can be asked for by key as well as by mouse, so both ways are tried on the
    // viewport, the part of the editor that receives them.
    QContextMenuEvent byKeyboard(QContextMenuEvent::Keyboard, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &byKeyboard);
    QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    // Runs whatever the two requests have queued; a menu opened that way would otherwise come up
    // after the checks.
    QApplication::processEvents();

    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Also finds a QMenu that is visible without being the active popup.
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMenu *>(top) && top->isVisible()) << "a menu opened";
    EXPECT_EQ(editor->text(), "MODULE x;  \nEND x.");
    EXPECT_TRUE(editor->hasSelectedText());
}
