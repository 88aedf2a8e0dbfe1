// The debugger's panel: the stopped program's variables, the user's watches and the call stack.
#include "ui/DebugPanel.h"

#include "editor/QtBytes.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The expanded state's path of the module's variables' group.
const QString ModuleGroup = QStringLiteral("\x1fmodule");

// Takes the bytes by length, not up to a first zero byte; bytes that are no valid UTF-8 come out
// as replacement characters.
QString text(const std::string &bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The list is made without a parent; the layout or splitter it is added to in the constructor
// takes ownership. The headers decide the number of columns.
QTreeWidget *makeList(const char *name, const QStringList &headers)
{
    auto *list = new QTreeWidget;
    list->setObjectName(name);
    list->setHeaderLabels(headers);
    list->setColumnCount(int(headers.size()));
    // Qt then measures one row and uses its height for the others, which keeps long arrays quick
    // to lay out.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    list->header()->resizeSection(0, 120);
    return list;
}

// Sets the colour only for a changed value and never puts it back, so it relies on a freshly made
// item. The tooltip gives the whole value where the column cuts it.
void showValue(QTreeWidgetItem *item, const QString &value, bool changed)
{
    item->setText(1, value);
    item->setToolTip(1, value);
    if (changed)
        item->setForeground(1, DebugPanel::changedColour());
}

} // namespace

DebugPanel::DebugPanel(QWidget *parent)
    : QDockWidget("Depuración", parent)
{
    // QMainWindow's saveState and restoreState recognise a dock by its object name, so a new name
    // would lose its saved place.
    setObjectName("DebugPanel");
    // It comes and goes with the session, never by the user's hand.
    setFeatures(QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea | Qt::BottomDockWidgetArea);

    m_variables = makeList("lvVariables", {"Variables", "Valor"});
    // These two connections keep m_expanded in step with the tree through the path that each item
    // carries in UserRole. Calls to setExpanded arrive here too; addVariable makes them only for
    // paths already in the set.
    connect(m_variables, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { m_expanded.insert(item->data(0, Qt::UserRole).toString()); });
    connect(m_variables, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { m_expanded.remove(item->data(0, Qt::UserRole).toString()); });
    // The module's group starts open; once the user collapses it, its path leaves the set and
    // later stops leave it closed.
    m_expanded.insert(ModuleGroup);

    m_watches = makeList("lvWatches", {"Inspección", "Valor"});
    m_watches->setRootIsDecorated(false);
    // The list's key presses then pass through eventFilter before the list itself sees them.
    m_watches->installEventFilter(this);
    m_watchEdit = new QLineEdit;
    m_watchEdit->setObjectName("edWatch");
    m_watchEdit->setPlaceholderText("Expresión a inspeccionar");
    connect(m_watchEdit, &QLineEdit::returnPressed, this, &DebugPanel::addWatchFromEdit);
    auto *removeWatch = new QToolButton;
    removeWatch->setObjectName("btRemoveWatch");
    removeWatch->setText("Quitar");
    removeWatch->setToolTip("Quitar la expresión seleccionada");
    connect(removeWatch, &QToolButton::clicked, this, &DebugPanel::removeSelectedWatch);
    auto *watchBox = new QWidget;
    auto *watchLayout = new QVBoxLayout(watchBox);
    watchLayout->setContentsMargins(0, 0, 0, 0);
    watchLayout->setSpacing(2);
    watchLayout->addWidget(m_watches);
    auto *editRow = new QHBoxLayout;
    editRow->addWidget(m_watchEdit);
    editRow->addWidget(removeWatch);
    watchLayout->addLayout(editRow);

    m_stack = makeList("lvCallStack", {"Pila de llamadas", "Lugar"});
    m_stack->setRootIsDecorated(false);
    // The item carries the frame's level, put there by fillStack. The panel only reports the
    // choice; the bold row moves when a new snapshot names another selected frame.
    connect(m_stack, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { emit frameChosen(item->data(0, Qt::UserRole).toInt()); });

    auto *lists = new QSplitter(Qt::Vertical);
    lists->setObjectName("DebugLists");
    lists->setChildrenCollapsible(false);
    lists->addWidget(m_variables);
    lists->addWidget(watchBox);
    lists->addWidget(m_stack);
    // The variables' list weighs 3 against 2 for each of the others when height is shared out. Qt
    // also counts the widgets' initial sizes, so the heights need not stand at exactly 3:2:2.
    lists->setStretchFactor(0, 3);
    lists->setStretchFactor(1, 2);
    lists->setStretchFactor(2, 2);
    setWidget(lists);
}

QColor DebugPanel::changedColour()
{
    return QColor(0xC0, 0x00, 0x00);
}

void DebugPanel::showSnapshot(const zelkated::DebugSnapshot &snapshot)
{
    fillVariables(snapshot);
    fillWatches(snapshot);
    fillStack(snapshot);
    m_variables->setEnabled(true);
    m_watches->setEnabled(true);
    m_stack->setEnabled(true);
}

// Disabled lists take no clicks or keys, so no frame can be chosen meanwhile. The watch edit and
// its button stay enabled, and expressions can still be added or removed.
void DebugPanel::showRunning()
{
    m_variables->setEnabled(false);
    m_watches->setEnabled(false);
    m_stack->setEnabled(false);
}

// watches() has copied the expressions before setWatches clears the rows. m_expanded is not
// emptied here, so variables with the same paths can open again later.
void DebugPanel::clear()
{
    m_variables->clear();
    m_stack->clear();
    setWatches(watches());
}

// The rows are the only store of the expressions; there is no separate list to keep in step.
QStringList DebugPanel::watches() const
{
    QStringList expressions;
    for (int i = 0; i < m_watches->topLevelItemCount(); ++i)
        expressions << m_watches->topLevelItem(i)->text(0);
    return expressions;
}

// Emits neither watchAdded nor watchRemoved, and lists duplicates as they come; only
// addWatchFromEdit turns them away.
void DebugPanel::setWatches(const QStringList &expressions)
{
    m_watches->clear();
    for (const QString &expression : expressions)
        addWatchRow(expression);
}

// Returning true keeps Delete from the list, even when no row is current. Other events go on to
// the base class.
bool DebugPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watches && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        removeSelectedWatch();
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

// Blank or already listed input is left in the edit for the user to correct. The comparison is
// exact after trimming: " x " is refused when "x" is listed, while "X" is added.
void DebugPanel::addWatchFromEdit()
{
    const QString expression = m_watchEdit->text().trimmed();
    if (expression.isEmpty() || watches().contains(expression))
        return;
    m_watchEdit->clear();
    // The row goes in before the signal, so a slot that calls watches() finds the new expression.
    addWatchRow(expression);
    emit watchAdded(expression);
}

void DebugPanel::removeSelectedWatch()
{
    QTreeWidgetItem *item = m_watches->currentItem();
    if (!item)
        return;
    // Copied first, because deleting the item also takes its row out of the tree and its text with
    // it.
    const QString expression = item->text(0);
    delete item;
    emit watchRemoved(expression);
}

void DebugPanel::addWatchRow(const QString &expression)
{
    auto *item = new QTreeWidgetItem(m_watches, {expression});
    item->setToolTip(0, expression);
}

void DebugPanel::fillVariables(const zelkated::DebugSnapshot &snapshot)
{
    // Filled anew at each stop, scrolled where the user had it.
    const int scrolled = m_variables->verticalScrollBar()->value();
    // A copy, put back after the clearing, so that nothing the tree signals while losing its rows
    // can change what the user had expanded.
    const QSet<QString> expanded = m_expanded;
    m_variables->setUpdatesEnabled(false);
    m_variables->clear();
    m_expanded = expanded;
    // The prefix keeps locals and module variables apart: a local i is "L/i" and a module's i is
    // "M/i", each with its own expanded state.
    for (const zelkated::DebugVariable &variable : snapshot.locals)
        addVariable(m_variables->invisibleRootItem(), variable, "L/" + text(variable.name));
    if (!snapshot.moduleVariables.empty()) {
        auto *group = new QTreeWidgetItem(m_variables, {"Del módulo"});
        group->setData(0, Qt::UserRole, ModuleGroup);
        group->setFirstColumnSpanned(true);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        for (const zelkated::DebugVariable &variable : snapshot.moduleVariables)
            addVariable(group, variable, "M/" + text(variable.name));
        // Set once the children are in, as in addVariable, because a group without children cannot
        // be expanded.
        group->setExpanded(expanded.contains(ModuleGroup));
    }
    m_variables->setUpdatesEnabled(true);
    m_variables->verticalScrollBar()->setValue(scrolled);
}

// Calls itself for the children, lengthening the path at each level: field x of a local record p
// gets "L/p/x". The path does not name the procedure, so a p expanded in one procedure also opens
// expanded in another.
void DebugPanel::addVariable(QTreeWidgetItem *parent, const zelkated::DebugVariable &variable, const QString &path)
{
    auto *item = new QTreeWidgetItem(parent, {text(variable.name)});
    item->setData(0, Qt::UserRole, path);
    showValue(item, text(variable.value), variable.changed);
    for (const zelkated::DebugVariable &child : variable.children)
        addVariable(item, child, path + '/' + text(child.name));
    // After the children: an item without children cannot be expanded.
    if (m_expanded.contains(path))
        item->setExpanded(true);
}

void DebugPanel::fillWatches(const zelkated::DebugSnapshot &snapshot)
{
    m_watches->clear();
    for (const zelkated::DebugWatch &watch : snapshot.watches) {
        auto *item = new QTreeWidgetItem(m_watches, {text(watch.expression)});
        item->setToolTip(0, item->text(0));
        showValue(item, text(watch.value), watch.changed);
        // Comes after showValue, so the grey of a failed watch replaces the colour of a changed
        // one.
        if (watch.failed) {
            QFont italic = item->font(1);
            italic.setItalic(true);
            item->setFont(1, italic);
            item->setForeground(1, palette().color(QPalette::Disabled, QPalette::Text));
        }
    }
}

void DebugPanel::fillStack(const zelkated::DebugSnapshot &snapshot)
{
    m_stack->clear();
    for (const zelkated::DebugFrame &frame : snapshot.frames) {
        const QString place = frame.file.empty()
                                  ? QString()
                                  : QFileInfo(fromNativePath(frame.file)).fileName() + ':' + QString::number(frame.line);
        auto *item = new QTreeWidgetItem(m_stack, {text(frame.function), place});
        // The level comes from the snapshot, not from the row's position, and goes back unchanged
        // in frameChosen.
        item->setData(0, Qt::UserRole, frame.level);
        item->setToolTip(1, fromNativePath(frame.file));
        if (frame.level == snapshot.selectedFrame) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            item->setFont(1, bold);
            // Making the item current does not activate it, so no frameChosen is emitted from
            // here.
            m_stack->setCurrentItem(item);
        }
    }
}
