// The Ctrl+Space list: names that fit the identifier before the caret, narrowed as the user types, Enter or Tab inserts.
#include "ui/CompletionList.h"

#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/OpenModules.h"

#include <QKeyEvent>
#include <QScrollBar>

using namespace zelkated;

namespace {

QString kindName(CompletionItem::Kind kind)
{
    switch (kind) {
    case CompletionItem::Kind::Keyword: return QStringLiteral("palabra clave");
    case CompletionItem::Kind::Module: return QStringLiteral("módulo");
    case CompletionItem::Kind::Procedure: return QStringLiteral("procedimiento");
    case CompletionItem::Kind::Type: return QStringLiteral("tipo");
    case CompletionItem::Kind::Variable: return QStringLiteral("variable");
    // Leaves the switch for the return below it, so the function has a result on every path, even
    // for a value that is none of the enumerators.
    case CompletionItem::Kind::Constant: break;
    }
    return QStringLiteral("constante");
}

// Each entry carries its name and module as raw bytes beside the text it shows, so choose()
// inserts exactly what the source gave and never takes a displayed entry apart.
constexpr int kNameRole = Qt::UserRole;
constexpr int kImportFromRole = Qt::UserRole + 1;
constexpr int kVisibleRows = 10;

} // namespace

CompletionList::CompletionList(Source source, QWidget *parent) : QListWidget(parent), m_source(std::move(source))
{
    setObjectName("lbCompletar");
    // The keyboard stays with the editor and its keys come in through handleKey(). Were the list
    // to take focus, the editor's FocusOut would close it at once.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    hide();
    connect(this, &QListWidget::itemDoubleClicked, this, &CompletionList::choose);
}

// A procedure Put with parameters "(x)" imported from Out reads "Put(x)   (procedimiento, se
// importa de Out)"; with no importFrom the bracket holds the kind alone.
QString CompletionList::entryText(const CompletionItem &item)
{
    const QString kind = kindName(item.kind);
    return from1252(item.name + item.parameters) + "   ("
           + (item.importFrom.empty() ? kind : kind + ", se importa de " + from1252(item.importFrom)) + ")";
}

void CompletionList::open(DocumentEditor *editor)
{
    if (!editor || editor->isReadOnly())
        return;
    // Drops the connection and filter of an earlier opening before the members are overwritten;
    // otherwise each reopening would add another call of refresh() per caret move.
    dismiss();
    m_editor = editor;
    const std::string line = editor->lineText(editor->caretLine() - 1);
    const QualifiedName typed = qualifiedPrefixBefore(line, editor->caretColumn() - 1);
    m_line = editor->caretLine();
    // The column, from 1, where the typed name begins: with the caret at column 8 after three
    // letters it is 5. refresh() closes the list once the name no longer starts there.
    m_start = editor->caretColumn() - int(typed.name.size());
    m_qualifier = from1252(typed.qualifier);
    m_caretMoves = connect(editor, &DocumentEditor::statusChange, this, &CompletionList::refresh);
    m_watched = editor;
    editor->installEventFilter(this);
    refresh();
}

// May be called when the list is already closed. m_editor keeps its value, so visibility, not
// m_editor, tells whether the list is open.
void CompletionList::dismiss()
{
    disconnect(m_caretMoves);
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    hide();
}

// Focus leaving the editor (another tab, the search box) closes the list, as
// does the editor being hidden, which it is on its way out too: from there
// on the list filters it no more.
bool CompletionList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
        dismiss();
    return false;
}

void CompletionList::refresh()
{
    DocumentEditor *editor = m_editor;
    const int column = editor ? editor->caretColumn() : 0;
    if (!editor || editor->caretLine() != m_line || column < m_start) {
        dismiss();
        return;
    }
    const std::string line = editor->lineText(m_line - 1);
    const QualifiedName typed = qualifiedPrefixBefore(line, column - 1);
    // With m_start 5, a fourth letter puts the caret at column 9 and 9 - 4 is still 5. An empty
    // name at column 10 gives 10, and the list closes.
    if (column - int(typed.name.size()) != m_start || from1252(typed.qualifier) != m_qualifier) {
        dismiss();
        return;
    }
    const std::vector<CompletionItem> items = m_source(editor, typed);
    if (items.empty()) {
        dismiss();
        return;
    }
    clear();
    for (const CompletionItem &item : items) {
        auto *entry = new QListWidgetItem(entryText(item), this);
        entry->setData(kNameRole, QByteArray::fromStdString(item.name));
        entry->setData(kImportFromRole, QByteArray::fromStdString(item.importFrom));
    }
    // The entries are rebuilt on each refresh, so the selection goes back to the first one.
    setCurrentRow(0);
    placeUnderCaret();
    show();
    raise();
}

// Needs the entries in place, since the size comes from their hints.
void CompletionList::placeUnderCaret()
{
    DocumentEditor *editor = m_editor;
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int x = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    const int lineHeight = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    const int rows = std::min(count(), kVisibleRows);
    const int height = rows * sizeHintForRow(0) + 2 * frameWidth();
    const int width = std::max(sizeHintForColumn(0) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width(), 160);
    QPoint at = editor->viewport()->mapTo(editor, QPoint(x, y + lineHeight));
    // Above the line when there is no room below it.
    if (at.y() + height > editor->height() && y - height >= 0)
        at.setY(editor->viewport()->mapTo(editor, QPoint(x, y - height)).y());
    // In an editor 500 wide, a list 200 wide wanted at 400 moves to 300. The outer max keeps the
    // left edge at 0 when the list is wider than the editor.
    at.setX(std::max(0, std::min(at.x(), editor->width() - width)));
    setGeometry(QRect(editor->mapTo(parentWidget(), at), QSize(width, height)));
}

bool CompletionList::handleKey(DocumentEditor *editor, QKeyEvent *event)
{
    if (!isVisible() || editor != m_editor)
        return false;
    const int step = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ? kVisibleRows : 1;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        // Clamped, not wrapped: Page Up from row 3 gives max(3 - 10, 0), the first row.
        setCurrentRow(std::max(currentRow() - step, 0));
        return true;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        setCurrentRow(std::min(currentRow() + step, count() - 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        choose();
        return true;
    case Qt::Key_Escape:
        dismiss();
        return true;
    default:
        // Other keys go on to the editor; the typing they cause comes back through refresh().
        return false;
    }
}

void CompletionList::choose()
{
    DocumentEditor *editor = m_editor;
    QListWidgetItem *entry = currentItem();
    // Only hides the list, so entry remains valid for the reads below.
    dismiss();
    if (!editor || !entry)
        return;
    const std::string name = entry->data(kNameRole).toByteArray().toStdString();
    const std::string importFrom = entry->data(kImportFromRole).toByteArray().toStdString();
    // A name its module's FROM list lacks joins the list, so that it compiles.
    std::optional<DocumentEditor::Insertion> import;
    // When no end of a FROM list is found, the name is inserted without an import.
    if (!importFrom.empty())
        if (const auto end = endOfFromList(OpenModules::read(editor), importFrom))
            import = DocumentEditor::Insertion{end->line, end->column, ", " + name};
    // Replaces what was typed since m_start: from 5 to a caret at column 9, four characters.
    editor->replaceBeforeCaret(editor->caretColumn() - m_start, name, import);
    editor->setFocus();
}
