// The open documents: the pages of the tab control in tab order, the active one, and what happens to each.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class DocumentEditor;
class DocumentTab;
class QTabWidget;

// How DocumentSet::open() opens a file.
struct OpenOptions {
    bool readOnly = false;   // shown, never edited (library files)
    bool asTemplate = false; // only the text: the document stays untitled
    QString caption;         // the tab's text; empty: the path's file-name part
};

// Every page of the tab control is a document of the set, and every command
// that changes the set goes through it, so that the signals tell all. Pages
// are chosen from code without the tab control's change signal: the caller
// moves the focus where it wants it.
class DocumentSet : public QObject
{
    Q_OBJECT
public:
    using OpenOptions = ::OpenOptions;
    enum class AfterSave { ClearModified, KeepModified };

    // setupEditor configures each new document's editor once, before it is
    // shown or loaded.
    DocumentSet(QTabWidget *pages, std::function<void(DocumentEditor *)> setupEditor, QObject *parent = nullptr);

    // The document on the active page; nullptr when no tab is open.
    DocumentTab *active() const;
    QList<DocumentTab *> documents() const;
    // The text on the document's tab.
    QString caption(DocumentTab *document) const;
    // The first titled document whose file is path's file, compared as
    // canonical paths (links resolved); nullptr when none is, or when path
    // names no existing file.
    DocumentTab *find(const QString &path) const;

    // A new empty untitled document, appended, made active and focused.
    DocumentTab *create();
    // A new document (as create()) holding path's text; nullptr when the file
    // cannot be read, leaving the new tab empty and untitled, as Open does.
    // A file too large to hold is refused, and a large one opened only when
    // the user agrees (LargeFileGate), before anything is read: nullptr,
    // and no tab is added.
    DocumentTab *open(const QString &path, const OpenOptions &options = {});
    // The same for a path in the system's own bytes, which may be no valid
    // text: the file is read, and later written, by those bytes.
    DocumentTab *open(const std::string &systemPath, const OpenOptions &options = {});
    // The document on path made active: the one that is open, else opened;
    // nullptr when it cannot be opened, leaving no tab behind.
    DocumentTab *show(const QString &path, const OpenOptions &options = {});
    void activate(DocumentTab *document);
    // The caret at line and character column (both from 1, clamped to the
    // text), brought into view, the editor focused.
    void placeCaret(DocumentTab *document, int line, int column);

    // The document's path becomes path, and its caption the file-name part.
    void rename(DocumentTab *document, const QString &path);
    // The same for a path in the system's own bytes.
    void rename(DocumentTab *document, const std::string &systemPath);
    // Writes the document to its path: the error's text on failure.
    std::optional<QString> save(DocumentTab *document, AfterSave after);
    // Removes and frees the document without a question; the page before it
    // becomes active (after the first, the last).
    void close(DocumentTab *document);

    // While one lives, the pages are neither repainted nor have their
    // updates switched off and on again per page added or shown, which
    // walks every page: many documents open at the cost of one.
    class Batch
    {
    public:
        explicit Batch(DocumentSet *documents);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        QTabWidget *m_pages;
        bool m_wasUpdating;
    };

signals:
    // A document came into the set, its text loaded (new ones too).
    void opened(DocumentTab *document);
    // Its text was edited.
    void modified(DocumentTab *document);
    // It was written to its path.
    void saved(DocumentTab *document);
    void renamed(DocumentTab *document, const QString &oldPath);
    // It is about to be removed and freed.
    void closing(DocumentTab *document);

private:
    DocumentTab *addDocument();
    void announce(DocumentTab *document);

    QTabWidget *m_pages;
    std::function<void(DocumentEditor *)> m_setupEditor;
};
