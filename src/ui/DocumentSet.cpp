// The open documents: the pages of the tab control in tab order, the active one, and what happens to each.
#include "ui/DocumentSet.h"

#include "core/PathRules.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/DocumentFile.h"
#include "editor/QtBytes.h"
#include "ui/DocumentTab.h"
#include "ui/LargeFileGate.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// Treats the tab control itself as the list of open documents and keeps no second one. New pages
// are made by addDocument, filled if there is a file, and only then handed to announce, which
// starts reporting edits and emits opened. Renaming, saving and closing each have their own
// signal. The tab control's signals are blocked while the code here switches pages, so its
// currentChanged tells nobody of these switches.
QString fileNamePartOf(const std::string &systemPath)
{
    return fromNativePath(zelkated::fileNamePart(systemPath, zelkated::platform::pathRules()));
}

} // namespace

// pages is only pointed to and must outlive the set. setupEditor is called for every new editor,
// so it must hold a function.
DocumentSet::DocumentSet(QTabWidget *pages, std::function<void(DocumentEditor *)> setupEditor, QObject *parent)
    : QObject(parent)
    , m_pages(pages)
    , m_setupEditor(std::move(setupEditor))
{
}

// Null when there is no page, or when the current page is no DocumentTab.
DocumentTab *DocumentSet::active() const
{
    return qobject_cast<DocumentTab *>(m_pages->currentWidget());
}

// The list is a copy, so a caller can close documents while walking through it.
QList<DocumentTab *> DocumentSet::documents() const
{
    QList<DocumentTab *> documents;
    for (int i = 0; i < m_pages->count(); ++i) {
        if (auto *document = qobject_cast<DocumentTab *>(m_pages->widget(i)))
            documents.append(document);
    }
    return documents;
}

QString DocumentSet::caption(DocumentTab *document) const
{
    return m_pages->tabText(m_pages->indexOf(document));
}

// Canonical paths resolve links and "..", so two spellings of one file find the same tab. A file
// that no longer exists has none: the result is null even if a tab holds that path.
DocumentTab *DocumentSet::find(const QString &path) const
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return nullptr;
    for (DocumentTab *document : documents()) {
        if (!document->isUntitled() && QFileInfo(document->path()).canonicalFilePath() == wanted)
            return document;
    }
    return nullptr;
}

DocumentTab *DocumentSet::addDocument()
{
    auto *document = new DocumentTab(m_pages);
    {
        // Adding the first page already makes it current, so the blocker has to cover addTab as
        // well as setCurrentIndex.
        const QSignalBlocker blocker(m_pages);
        m_pages->setCurrentIndex(m_pages->addTab(document, QString()));
    }
    m_setupEditor(document->editor());
    document->editor()->setFocus();
    return document;
}

// To be called once for each document; a second call would make every edit emit modified twice.
void DocumentSet::announce(DocumentTab *document)
{
    // Watched from here on: loading the text is no edit.
    connect(document->editor(), &DocumentEditor::textChanged, this, [this, document] { emit modified(document); });
    emit opened(document);
}

DocumentTab *DocumentSet::create()
{
    DocumentTab *document = addDocument();
    announce(document);
    return document;
}

DocumentTab *DocumentSet::open(const QString &path, const OpenOptions &options)
{
    return open(nativePath(path), options);
}

// Null has two meanings: the gate refused and no tab was made, or the file could not be read and
// an empty tab remains, announced like any other. show() tells them apart by the page count.
DocumentTab *DocumentSet::open(const std::string &systemPath, const OpenOptions &options)
{
    if (!LargeFileGate::mayOpen(m_pages->window(), systemPath))
        return nullptr;
    DocumentTab *document = addDocument();
    DocumentEditor *editor = document->editor();
    // A file that cannot be read leaves the tab empty and untitled: the
    // editor is left untouched.
    const bool loaded = loadDocumentFile(editor, systemPath);
    // A template gives only its text: the document stays untitled, and the caption and readOnly
    // options are not applied.
    if (loaded && !options.asTemplate) {
        document->setSystemPath(systemPath);
        m_pages->setTabText(m_pages->indexOf(document),
                            options.caption.isEmpty() ? fileNamePartOf(systemPath) : options.caption);
        // Comes after loading, because a read-only Scintilla editor accepts no new text.
        editor->setReadOnly(options.readOnly);
    }
    announce(document);
    return loaded ? document : nullptr;
}

DocumentTab *DocumentSet::show(const QString &path, const OpenOptions &options)
{
    if (DocumentTab *document = find(path)) {
        activate(document);
        return document;
    }
    // With 4 pages, a refusal by the gate leaves 4 and nothing is closed; an unreadable file makes
    // 5, and the new tab, then the active one, is closed.
    const int count = m_pages->count();
    DocumentTab *document = open(path, options);
    // A jump that goes nowhere leaves nothing behind: not the empty tab
    // Open leaves for a file it cannot read.
    if (!document && m_pages->count() > count)
        close(active());
    return document;
}

void DocumentSet::activate(DocumentTab *document)
{
    const QSignalBlocker blocker(m_pages);
    m_pages->setCurrentWidget(document);
}

void DocumentSet::placeCaret(DocumentTab *document, int line, int column)
{
    document->editor()->placeCaret(line, column);
    document->editor()->setFocus();
}

void DocumentSet::rename(DocumentTab *document, const QString &path)
{
    rename(document, nativePath(path));
}

// Changes the document's path and caption only; no file is moved or written. The old path is read
// first because the signal passes it on.
void DocumentSet::rename(DocumentTab *document, const std::string &systemPath)
{
    const QString oldPath = document->path();
    document->setSystemPath(systemPath);
    m_pages->setTabText(m_pages->indexOf(document), fileNamePartOf(systemPath));
    emit renamed(document, oldPath);
}

// Writes to the path the document already has. On an error the modified state stays and saved is
// not emitted.
std::optional<QString> DocumentSet::save(DocumentTab *document, AfterSave after)
{
    if (auto error = saveDocumentFile(document->editor(), document->systemPath()))
        return error;
    if (after == AfterSave::ClearModified)
        document->editor()->setModified(false);
    emit saved(document);
    return std::nullopt;
}

// closing is emitted while the document is still a page, so slots can use it; afterwards the
// pointer is dead.
void DocumentSet::close(DocumentTab *document)
{
    emit closing(document);
    const int closing = m_pages->indexOf(document);
    // The page to the left comes next: closing index 2 leads to 1. Closing the first of 3 gives 1,
    // the last of the two that remain; closing the only page gives -1, and none is chosen.
    const int next = closing > 0 ? closing - 1 : m_pages->count() - 2;
    const QSignalBlocker blocker(m_pages);
    m_pages->removeTab(closing);
    // removeTab takes the page out of the control without deleting it.
    delete document;
    if (next >= 0)
        m_pages->setCurrentIndex(next);
}

// The earlier state is remembered so that batches can nest: an inner one ends with updates still
// off, and only the outermost turns them on again.
DocumentSet::Batch::Batch(DocumentSet *documents)
    : m_pages(documents->m_pages)
    , m_wasUpdating(m_pages->updatesEnabled())
{
    m_pages->setUpdatesEnabled(false);
}

DocumentSet::Batch::~Batch()
{
    m_pages->setUpdatesEnabled(m_wasUpdating);
}
