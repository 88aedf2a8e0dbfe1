// The go to procedure box: the module's procedures, nested ones indented, narrowed by what the user types.
#include "ui/ProcedureListDialog.h"

#include "editor/QtBytes.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

using zelkated::ProcedureEntry;

namespace {

// The entry's index in the dialog's list, kept by each row.
constexpr int EntryRole = Qt::UserRole;

QString rowText(const ProcedureEntry &entry)
{
    const QString name = from1252(entry.name);
    // The module body is shown without indentation, whatever its depth; other rows get four blanks
    // per level.
    if (entry.isModuleBody)
        return name + " (cuerpo del módulo)";
    return QString(entry.depth * 4, ' ') + name;
}

} // namespace

ProcedureListDialog::ProcedureListDialog(std::vector<ProcedureEntry> entries, QWidget *parent)
    : QDialog(parent)
    , m_entries(std::move(entries))
    , m_filter(new QLineEdit(this))
    , m_list(new QListWidget(this))
{
    setObjectName("ProcedureListDialog");
    setWindowTitle("Ir al procedimiento");
    setModal(true);
    m_filter->setObjectName("edProcedure");
    m_filter->setPlaceholderText("Escriba parte del nombre");
    m_list->setObjectName("lbProcedures");
    m_list->setUniformItemSizes(true);
    m_list->setFont(QFont("Courier New", 10));
    // A click on a row leaves the focus in the text field, so typing can go on.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMinimumSize(320, 360);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);

    // The keys that move the choice reach the list while the text keeps the focus.
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &ProcedureListDialog::narrow);
    connect(m_filter, &QLineEdit::returnPressed, this, [this] {
        // Enter does nothing while no row matches, so the box is not accepted that way without a
        // choice.
        if (chosen())
            accept();
    });
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    // Fills the list for the first time, as if the text had just been emptied.
    narrow({});
}

void ProcedureListDialog::narrow(const QString &typed)
{
    m_list->clear();
    // These are indexes into m_entries, not row numbers: after narrowing, row 0 may be entry 7.
    // Each row therefore carries its index, which stays valid because m_entries does not change
    // after construction.
    for (const std::size_t index : zelkated::narrowedProcedures(m_entries, to1252(typed))) {
        auto *row = new QListWidgetItem(rowText(m_entries[index]), m_list);
        row->setData(EntryRole, qulonglong(index));
    }
    // The first match becomes current after each change of the text, so Enter can take it at once;
    // with no rows, chosen() returns nullptr.
    m_list->setCurrentRow(m_list->count() > 0 ? 0 : -1);
}

const ProcedureEntry *ProcedureListDialog::chosen() const
{
    const QListWidgetItem *row = m_list->currentItem();
    // The pointer leads into m_entries, so it must not be used after the dialog is destroyed.
    return row ? &m_entries[row->data(EntryRole).toULongLong()] : nullptr;
}

bool ProcedureListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The list never has the focus, so the key is handed to it directly. Returning true
            // keeps the text field from handling it too; other keys, such as Left and Home, still
            // go to the text.
            QApplication::sendEvent(m_list, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
