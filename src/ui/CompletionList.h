// The Ctrl+Space list: names that fit the identifier before the caret, narrowed as the user types, Enter or Tab inserts.
#pragma once

#include "core/Completion.h"

#include <QListWidget>
#include <QPointer>

#include <functional>
#include <vector>

class DocumentEditor;
class QKeyEvent;

class CompletionList : public QListWidget
{
    Q_OBJECT
public:
    // The items for what is typed before the caret of an editor.
    using Source = std::function<std::vector<zelkated::CompletionItem>(DocumentEditor *, const zelkated::QualifiedName &)>;

    // parent holds every editor the list shows over, and outlives them: the
    // list floats above the editor as parent's child, never the editor's own.
    CompletionList(Source source, QWidget *parent);

    // Shows the list under the caret of editor; nothing when no name fits
    // or the document is read-only.
    void open(DocumentEditor *editor);
    // While the list is shown for editor: Up, Down, Page Up and Page Down
    // move in it, Enter and Tab insert, Escape closes. True when the key was
    // the list's.
    bool handleKey(DocumentEditor *editor, QKeyEvent *event);

    // The text of an entry: the name, a procedure's parameters, the kind.
    static QString entryText(const zelkated::CompletionItem &item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dismiss();
    // The list follows the typing: narrowed to what fits, closed when the
    // caret leaves the identifier or nothing fits.
    void refresh();
    void choose();
    void placeUnderCaret();

    Source m_source;
    QPointer<DocumentEditor> m_editor;
    // The editor as the filter sees it: compared and released as a QObject
    // only, since an editor that is going is no DocumentEditor any more.
    QPointer<QObject> m_watched;
    int m_line = 0;
    int m_start = 0;
    QString m_qualifier;
    QMetaObject::Connection m_caretMoves;
};
