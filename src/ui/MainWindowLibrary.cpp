// The library browser: searching the library's definition files, the F1 lookup, opening a hit read-only.
#include "ui/Uzelkated.h"

#include "core/LibraryPath.h"
#include "core/LibrarySearch.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DocumentSet.h"
#include "ui/EventHook.h"
#include "ui/FindDialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <exception>

using namespace zelkated;

// The search box's typed characters and the list's double-clicks reach their
// handlers; Enter in the list is left to the list and opens nothing.
void TfrmZelkatEd::bindLibraryBrowser()
{
    new EventHook(edFindDef, [this](QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() != 1)
            return false;
        QChar key = typed.front();
        edFindDefKeyPress(edFindDef, key);
        return key.isNull();
    });
    new EventHook(lbDef->viewport(), [this](QEvent *event) {
        if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            lbDefDblClick(lbDef);
        return false;
    });
}

void TfrmZelkatEd::edFindDefKeyPress(QObject *, QChar &key)
{
    if (key != QChar('\r'))
        return;
    key = QChar();
    lbDef->clear();
    if (to1252(edFindDef->text()).size() > 1)
        SearchLibraries();
}

// An unreadable file ends the search with its error, which the application
// shows; the entries found before it stay in the list.
void TfrmZelkatEd::SearchLibraries()
{
    LibrarySearch(GetLibraryPath()).run(to1252(edFindDef->text()), [this](const std::string &name) {
        // The entry shows the name as text, an undecodable byte as the
        // replacement character, and carries its bytes to the open.
        auto *item = new QListWidgetItem(fromNativePath(name), lbDef);
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    });
}

// F1 with any modifiers looks up the identifier at the caret, not the whole
// run of non-blanks, which on "InOut.WriteString('x');" finds nothing; where
// that run is an identifier, perhaps with a final ";" or "(", the two agree.
// The key goes on to the editor, where it means nothing.
void TfrmZelkatEd::ProgramEditKeyDown(QObject *sender, int key, Qt::KeyboardModifiers)
{
    auto *editor = qobject_cast<DocumentEditor *>(sender);
    if (key != Qt::Key_F1 || !editor)
        return;
    edFindDef->setText(from1252(editor->identifierAtCaret().toStdString()));
    QChar enter('\r');
    edFindDefKeyPress(edFindDef, enter);
}

// A failure at any step leaves a new tab as New makes it: untitled, empty
// and editable, and says nothing; only a file too large to open is refused
// with a box, before any tab is made.
void TfrmZelkatEd::lbDefDblClick(QObject *)
{
    const QList<QListWidgetItem *> selected = lbDef->selectedItems();
    if (selected.isEmpty()) {
        m_documents->create();
        return;
    }
    const QString entry = selected.front()->text();
    const QVariant bytes = selected.front()->data(Qt::UserRole);
    const std::string name = bytes.isValid() ? bytes.toByteArray().toStdString() : nativePath(entry);
    std::string path;
    try {
        path = LibrarySearch(GetLibraryPath()).pathOf(name);
    } catch (const std::exception &) {
        m_documents->create();
        return;
    }
    if (!m_documents->open(path, {.readOnly = true, .caption = entry}))
        return;
    FindDialog->setFindText(edFindDef->text());
    FindDialogFind(this);
}
