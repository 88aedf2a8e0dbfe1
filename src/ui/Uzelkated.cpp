// The main window: its design, built once, and the binding of its commands.
#include "ui/Uzelkated.h"

#include "core/DefinitionModules.h"
#include "core/ProcedureList.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/AnchorLayout.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/EventHook.h"
#include "ui/FindDialog.h"
#include "ui/FindInFiles.h"
#include "ui/FindInFilesDialog.h"
#include "ui/GoToLineDialog.h"
#include "ui/NavigationHistory.h"
#include "ui/ProcedureListDialog.h"
#include "ui/MenuKeyRouter.h"
#include "ui/MessagesPane.h"
#include "ui/SnapSplitter.h"
#include "ui/StatusBar.h"
#include "ui/ToolTipGate.h"

#include <QAction>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCompleter>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <stdexcept>
#include <string_view>

TfrmZelkatEd *frmZelkatEd = nullptr;

// The images are compiled into this static library; nothing else would pull
// their registration into the executable.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

enum class EntryKind { Menu, Item, Separator, Command };

using Handler = void (TfrmZelkatEd::*)(QObject *sender);
using Window = TfrmZelkatEd;

// One entry of the menu bar, and the command it runs. A Menu opens the Items
// and Separators that follow it; a Command sits on the bar itself and runs
// when clicked. An entry without a handler runs nothing.
struct MenuEntry {
    EntryKind kind;
    const char *name;
    const char *caption = nullptr;
    Handler handler = nullptr;
    const char *shortcut = nullptr;
    int tag = 0;
    bool enabled = true;
};

constexpr MenuEntry menuDesign[] = {
    {EntryKind::Menu, "A1", "&Archivo"},
    {EntryKind::Item, "AbrirGrupo1", "Abrir Grupo", nullptr, nullptr, 0, false},
    {EntryKind::Item, "Guardargrupo1", "Guardar grupo", nullptr, nullptr, 0, false},
    {EntryKind::Item, "GuardarGrupoComo1", "Guardar Grupo Como...", nullptr, nullptr, 0, false},
    {EntryKind::Separator, "N1"},
    {EntryKind::Item, "miNuevo", "Nuevo", &Window::tbNewClick},
    {EntryKind::Item, "Abrirarchivo1", "Abrir", &Window::tbOpenClick},
    {EntryKind::Item, "CerrarArchivo1", "Cerrar", &Window::tbCloseClick},
    {EntryKind::Item, "miGuardar", "Guardar", &Window::tbSaveClick, "Ctrl+S"},
    {EntryKind::Item, "Guardarcomo1", "Guardar como...", &Window::tbSaveAsClick},
    {EntryKind::Separator, "N2"},
    {EntryKind::Item, "Imprimir1", "Imprimir", &Window::tbPrintClick},
    {EntryKind::Separator, "N3"},
    {EntryKind::Item, "Salir1", "Salir", &Window::SalirClick},
    {EntryKind::Menu, "Edicin1", "Edición"},
    {EntryKind::Item, "Deshacer1", "Deshacer", &Window::tbUndoClick},
    {EntryKind::Separator, "N4"},
    {EntryKind::Item, "Cortar1", "Cortar", &Window::evClipBoard, nullptr, 1},
    {EntryKind::Item, "Copiar1", "Copiar", &Window::evClipBoard, nullptr, 2},
    {EntryKind::Item, "Pegar1", "Pegar", &Window::evClipBoard, nullptr, 3},
    {EntryKind::Separator, "N5"},
    {EntryKind::Item, "Buscar1", "Buscar", &Window::tbSearchClick, "Ctrl+F"},
    {EntryKind::Item, "RepetirBusqueda", "Repetir Busqueda", &Window::FindDialogFind, "F3"},
    {EntryKind::Item, "Reemplazar1", "Reemplazar", nullptr, nullptr, 0, false},
    {EntryKind::Item, "Buscarenarchivos1", "Buscar en archivos...", &Window::findInFiles, "Ctrl+Shift+F"},
    {EntryKind::Separator, "N8"},
    {EntryKind::Item, "Alternarmoddef1", "Alternar .mod/.def", &Window::switchCounterpart, "F4"},
    {EntryKind::Item, "Iraladeclaracin1", "Ir a la declaración", &Window::goToDeclaration, "F12"},
    {EntryKind::Item, "Volver1", "Volver atrás", &Window::goBack, "Alt+Left"},
    {EntryKind::Item, "Completar1", "Completar", &Window::complete, "Ctrl+Space"},
    {EntryKind::Item, "Iralalnea1", "Ir a la línea...", &Window::goToLine, "Ctrl+G"},
    {EntryKind::Item, "Iralprocedimiento1", "Ir al procedimiento...", &Window::goToProcedure, "Ctrl+R"},
    {EntryKind::Menu, "Configuracin1", "Configuración"},
    {EntryKind::Item, "Ruta1", "Ruta", &Window::tbConfigClick},
    {EntryKind::Item, "Parmetros2", "Parámetros", &Window::Parmetros2Click},
    {EntryKind::Menu, "Compilar1", "Compilador"},
    {EntryKind::Item, "Compilar2", "Compilar", &Window::tbCompLinkClick, "F7", 1},
    {EntryKind::Item, "Enlazar1", "Enlazar", &Window::tbCompLinkClick, "F8", 2},
    {EntryKind::Item, "Ejecutar1", "Ejecutar", &Window::tbRunClick, "F9"},
    {EntryKind::Item, "miDetener", "Detener", &Window::stop, "Esc", 0, false},
    {EntryKind::Separator, "N7"},
    {EntryKind::Item, "Siguienteerror1", "Siguiente error", &Window::nextError, "F6"},
    {EntryKind::Item, "Erroranterior1", "Error anterior", &Window::previousError, "Shift+F6"},
    {EntryKind::Item, "Comprobaralescribir1", "Comprobar al escribir", &Window::toggleTypingCheck},
    {EntryKind::Separator, "N9"},
    {EntryKind::Item, "Depurar1", "Depurar", &Window::startDebugging, "F5"},
    {EntryKind::Item, "Pasoapasoporprocedimientos1", "Paso a paso por procedimientos", &Window::stepOver, "F10"},
    {EntryKind::Item, "Pasoapasoporinstrucciones1", "Paso a paso por instrucciones", &Window::stepInto, "F11"},
    {EntryKind::Item, "Pasoapasoparasalir1", "Paso a paso para salir", &Window::stepOut, "Shift+F11"},
    {EntryKind::Item, "Ejecutarhastaelcursor1", "Ejecutar hasta el cursor", &Window::runToCursor, "Ctrl+F10"},
    {EntryKind::Item, "Puntodeinterrupcin1", "Punto de interrupción", &Window::toggleBreakpoint, "Ctrl+B"},
    {EntryKind::Separator, "N6"},
    {EntryKind::Item, "Parmetros1", "Parámetros", &Window::Parmetros2Click},
    {EntryKind::Command, "Acercade1", "Acerca de...", &Window::AcercadeClick},
};

// One tool button, or a separator when it has no hint. A button runs the
// handler of the menu entry it names, with that entry's tag; one that names
// none runs nothing.
struct ToolButtonEntry {
    const char *name;
    const char *hint = nullptr;
    int image = -1;
    const char *command = nullptr;
    bool enabled = true;
};

constexpr ToolButtonEntry toolBarDesign[] = {
    {"tbOpenGroup", "Abrir Grupo", 0, nullptr, false},
    {"tbSaveAll", "Guardar todo", 17, nullptr, false},
    {"tbSaveAllAs", "Guardar todo como...", 18, nullptr, false},
    {"ToolButton5"},
    {"tbNew", "Nuevo", 1, "miNuevo"},
    {"tbOpen", "Abrir", 19, "Abrirarchivo1"},
    {"tbClose", "Cerrar", 20, "CerrarArchivo1"},
    {"tbSave", "Guardar", 3, "miGuardar"},
    {"tbSaveAs", "Guardar Como...", 4, "Guardarcomo1"},
    {"tbPrint", "Imprimir", 6, "Imprimir1"},
    {"ToolButton8"},
    {"tbCut", "Cortar", 7, "Cortar1"},
    {"tbCopy", "Copiar", 8, "Copiar1"},
    {"tbPaste", "Pegar", 9, "Pegar1"},
    {"ToolButton12"},
    {"tbUndo", "Deshacer", 11, "Deshacer1"},
    {"tbSearch", "Buscar", 12, "Buscar1"},
    {"ToolButton16"},
    {"tbConfig", "Configuración", 13, "Ruta1"},
    {"ToolButton17"},
    {"tbCompile", "Compilar", 14, "Compilar2"},
    {"tbLink", "Enlazar", 15, "Enlazar1"},
    {"tbRun", "Ejecutar", 16, "Ejecutar1"},
};

// The menu entry a tool button names; every name a button gives is in the menu.
constexpr const MenuEntry &menuEntry(std::string_view name)
{
    for (const MenuEntry &entry : menuDesign) {
        if (entry.name == name)
            return entry;
    }
    throw std::logic_error("no such menu entry");
}

// A button's command misspelt, or naming an entry that runs nothing, fails the build.
#ifndef ZELKATED_NULL_CHECKS_AT_RUN_TIME
static_assert(std::ranges::all_of(toolBarDesign, [](const ToolButtonEntry &button) {
    return !button.command || menuEntry(button.command).handler;
}));
#endif

// Gives a caption without one the access key of its first letter that no
// earlier caption of the same menu uses; usedKeys collects the keys taken.
QString withAccessKey(const QString &caption, QString &usedKeys)
{
    const qsizetype marked = caption.indexOf('&');
    if (marked >= 0 && marked + 1 < caption.size()) {
        usedKeys += caption[marked + 1].toLower();
        return caption;
    }
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar key = caption[i].toLower();
        if (key.isLetter() && !usedKeys.contains(key)) {
            usedKeys += key;
            return caption.left(i) + '&' + caption.mid(i);
        }
    }
    return caption;
}

// The library list's rows are as high as the design's items, whatever the font.
class FixedRowHeightDelegate : public QStyledItemDelegate
{
public:
    FixedRowHeightDelegate(int height, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_height);
    }

private:
    int m_height;
};

} // namespace

TfrmZelkatEd::TfrmZelkatEd(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName("frmZelkatEd");
    buildDesign();
    CompilerDir.clear();
    FormCreate(this);
}

TfrmZelkatEd::~TfrmZelkatEd()
{
    // Runs before any child is freed: the prototype editor still carries the font.
    FormDestroy(this);
    // The hooks on the children call into this window, which is gone once
    // this body ends, while its children still get events as they go.
    qDeleteAll(findChildren<EventHook *>());
}

void TfrmZelkatEd::buildDesign()
{
    initResources();
    setWindowTitle("ZelkatEd Mod2");
    setWindowIcon(QIcon(":/zelkated.xpm"));
    setFont(QFont("MS Sans Serif", 8));
    // The tool bar's show/hide menu is not part of the design.
    setContextMenuPolicy(Qt::NoContextMenu);
    setGeometry(210, 105, 737, 566);
    setWindowState(Qt::WindowMaximized);

    buildMenu();
    buildToolBar();
    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);
    buildPanel();
    FindDialog = new ::FindDialog(this);
    bindCommands();
}

void TfrmZelkatEd::buildMenu()
{
    QMenuBar *bar = menuBar();
    // Inside the window on every desktop, so that its keys are the window's.
    bar->setNativeMenuBar(false);
    QString barKeys;
    QString menuKeys;
    QMenu *menu = nullptr;
    QList<QKeySequence> menuShortcuts;
    for (const MenuEntry &entry : menuDesign) {
        QAction *action = nullptr;
        switch (entry.kind) {
        case EntryKind::Menu:
            menu = bar->addMenu(withAccessKey(entry.caption, barKeys));
            menu->setObjectName(entry.name);
            menuKeys.clear();
            action = menu->menuAction();
            break;
        case EntryKind::Command:
            action = bar->addAction(withAccessKey(entry.caption, barKeys));
            break;
        case EntryKind::Item:
            action = menu->addAction(withAccessKey(entry.caption, menuKeys));
            break;
        case EntryKind::Separator:
            menu->addSeparator()->setObjectName(entry.name);
            continue;
        }
        action->setObjectName(entry.name);
        action->setProperty("Tag", entry.tag);
        action->setEnabled(entry.enabled);
        if (entry.shortcut) {
            action->setShortcut(QKeySequence(entry.shortcut));
            menuShortcuts.append(action->shortcut());
        }
    }
    new MenuKeyRouter(this, menuShortcuts);
}

void TfrmZelkatEd::buildToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName("ToolBar");
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, ToolBar);
    for (const ToolButtonEntry &entry : toolBarDesign) {
        if (!entry.hint) {
            QAction *separator = ToolBar->addSeparator();
            separator->setObjectName(entry.name);
            ToolBar->widgetForAction(separator)->setFixedWidth(8);
            continue;
        }
        const QString image = QStringLiteral(":/toolbar/%1.xpm").arg(entry.image, 2, 10, QChar('0'));
        auto *button = new QAction(QIcon(image), entry.hint, ToolBar);
        button->setObjectName(entry.name);
        button->setToolTip(entry.hint);
        // Its handler tells the button from the menu entry by the same tag.
        button->setProperty("Tag", entry.command ? menuEntry(entry.command).tag : 0);
        button->setEnabled(entry.enabled);
        ToolBar->addAction(button);
        ToolBar->widgetForAction(button)->setFixedSize(23, 22);
    }
    // Flat buttons side by side, one pixel in from the bar's edge: the bar
    // is as high as a button and two pixels.
    ToolBar->layout()->setContentsMargins(1, 1, 1, 1);
    ToolBar->layout()->setSpacing(0);
    new ToolTipGate(this, ToolBar);
}

void TfrmZelkatEd::buildPanel()
{
    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setLineWidth(1);
    setCentralWidget(Panel);

    memMensajes = new MessagesPane;
    memMensajes->setObjectName("memMensajes");
    memMensajes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memMensajes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    pnLeft = new QWidget;
    pnLeft->setObjectName("pnLeft");
    auto *column = new AnchorLayout(pnLeft, QSize(136, 340));
    Label1 = new QLabel("Buscar en librerías");
    Label1->setObjectName("Label1");
    Label1->setFont(QFont("MS Sans Serif", 8, QFont::Bold));
    QPalette navy = Label1->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    Label1->setPalette(navy);
    column->addWidget(Label1, QRect(QPoint(8, 2), Label1->sizeHint()), {});
    edFindDef = new QLineEdit;
    edFindDef->setObjectName("edFindDef");
    column->addWidget(edFindDef, QRect(4, 18, 128, 21), Qt::RightEdge);
    lbDef = new QListWidget;
    lbDef->setObjectName("lbDef");
    lbDef->setSortingEnabled(false);
    lbDef->setUniformItemSizes(true);
    lbDef->setItemDelegate(new FixedRowHeightDelegate(13, lbDef));
    column->addWidget(lbDef, QRect(1, 40, 134, 299), Qt::RightEdge | Qt::BottomEdge);

    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");

    Splitter2 = new SnapSplitter(Qt::Horizontal);
    Splitter2->setObjectName("Splitter2");
    Splitter2->setPanes(pnLeft, PageControl, 0);
    Splitter1 = new SnapSplitter(Qt::Vertical);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setPanes(Splitter2, memMensajes, 1);
    // The rest of the room goes to the tab control, whatever the window's size.
    Splitter2->setSizes({136, QWIDGETSIZE_MAX});
    Splitter1->setSizes({QWIDGETSIZE_MAX, 132});

    auto *layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    ProgramEdit = new DocumentEditor(Panel);
    ProgramEdit->setObjectName("ProgramEdit");
    ProgramEdit->setText("ProgramEdit");
    ProgramEdit->setFont(QFont("Courier New"));
    ProgramEdit->setFontPointSize(10);
    ProgramEdit->hide();

    setTabOrder(PageControl, memMensajes);
    setTabOrder(memMensajes, edFindDef);
    setTabOrder(edFindDef, lbDef);
}

QFileDialog *TfrmZelkatEd::makeFileDialog(const char *name)
{
    auto *dialog = new QFileDialog(this);
    dialog->setObjectName(name);
    // Qt's own dialog, the same on every platform, so that it can be driven
    // by keyboard and by tests alike.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Qt filters by the blank-separated patterns in a filter's last pair of
    // parentheses and, with the details hidden, shows only what comes before
    // them. So each choice shows its designed caption (Qt collapses the two
    // blanks after the 2), while "Todos" matches every name, those without a
    // dot too, which "*.*" would not on Linux.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters({"Modula 2 (*.mod; *.def) (*.mod *.def)", "Todos (*.*) (*)"});
    dialog->setDefaultSuffix("mod");
    // Enter that accepts the dialog while the file name's completion list
    // is shown leaves the list mapped over the window, taking its keys.
    connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter *completer : dialog->findChildren<QCompleter *>())
            completer->popup()->hide();
    });
    return dialog;
}

QFileDialog *TfrmZelkatEd::makeOpenDialog()
{
    QFileDialog *dialog = makeFileDialog("OpenDialog");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}

QFileDialog *TfrmZelkatEd::makeSaveDialog()
{
    QFileDialog *dialog = makeFileDialog("SaveDialog");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

void TfrmZelkatEd::bindCommands()
{
    // The handler gets the entry or button that was chosen as its sender.
    const auto bind = [this](const char *name, Handler handler) {
        auto *source = findChild<QAction *>(name);
        connect(source, &QAction::triggered, this, [this, source, handler] { (this->*handler)(source); });
    };
    for (const MenuEntry &entry : menuDesign) {
        if (entry.handler)
            bind(entry.name, entry.handler);
    }
    for (const ToolButtonEntry &button : toolBarDesign) {
        if (button.command)
            bind(button.name, menuEntry(button.command).handler);
    }
    bindDocumentCommands();
    bindLibraryBrowser();
    bindEditingCommands();
    bindBuildCommands();
    bindModuleCommands();
    bindDebugCommands();
}

void TfrmZelkatEd::FormCreate(QObject *)
{
    LoadSettings();
}

void TfrmZelkatEd::FormDestroy(QObject *)
{
    SaveSettings();
}

void TfrmZelkatEd::SalirClick(QObject *)
{
    close();
}

void TfrmZelkatEd::findInFiles(QObject *)
{
    if (!m_findInFilesDialog)
        m_findInFilesDialog = new FindInFilesDialog(this);
    if (DocumentTab *document = activeDocument()) {
        const QByteArray word = document->editor()->identifierAtCaret();
        if (!word.isEmpty())
            m_findInFilesDialog->setFindText(from1252(std::string_view(word.constData(), std::size_t(word.size()))));
    }
    if (m_findInFilesDialog->exec() != QDialog::Accepted)
        return;
    ::findInFiles({to1252(m_findInFilesDialog->findText()),
                   {.matchCase = m_findInFilesDialog->matchCase(), .wholeWord = m_findInFilesDialog->wholeWord()},
                   m_findInFilesDialog->withLibraries()},
                  m_documents, memMensajes, m_builds);
}

void TfrmZelkatEd::goToLine(QObject *)
{
    DocumentTab *document = activeDocument();
    if (!document) {
        zelkated::platform::informationBeep();
        return;
    }
    GoToLineDialog dialog(document->editor()->lines(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A place past the end is clamped to the text: the last line, its end.
    m_history->record(document);
    m_documents->placeCaret(document, dialog.place().line, dialog.place().column);
}

void TfrmZelkatEd::goToProcedure(QObject *)
{
    DocumentTab *document = activeDocument();
    if (!document) {
        zelkated::platform::informationBeep();
        return;
    }
    ProcedureListDialog dialog(zelkated::procedureList(document->editor()->documentBytes()), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return;
    // A column of the reader counts bytes, each one character of the text.
    const zelkated::SourcePlace place = dialog.chosen()->place;
    m_history->record(document);
    m_documents->placeCaret(document, place.line + 1, place.column + 1);
}
