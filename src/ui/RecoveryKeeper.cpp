// Recovery copies of the open documents: kept while they are modified, offered after a crash.
#include "ui/RecoveryKeeper.h"

#include "editor/DocumentEditor.h"
#include "editor/DocumentText.h"
#include "editor/QtBytes.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace zelkated;

namespace {

std::string lineBreakOf(LineBreak lineBreak)
{
    return std::string(lineBreakBytes(lineBreak));
}

} // namespace

RecoveryKeeper::RecoveryKeeper(DocumentSet *documents, RecoveryFolder folder, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_writer(std::move(folder))
{
    for (DocumentTab *document : documents->documents())
        watch(document);
    connect(documents, &DocumentSet::opened, this, &RecoveryKeeper::watch);
    connect(documents, &DocumentSet::modified, this, &RecoveryKeeper::changed);
    connect(documents, &DocumentSet::saved, this, &RecoveryKeeper::copyNow);
    connect(documents, &DocumentSet::renamed, this, [this](DocumentTab *document) { copyNow(document); });
    connect(documents, &DocumentSet::closing, this, &RecoveryKeeper::forget);
}

RecoveryKeeper::~RecoveryKeeper() = default;

void RecoveryKeeper::watch(DocumentTab *document)
{
    Watched &watched = m_watched[document];
    watched.number = m_restoring ? m_restoring : m_nextNumber++;
    watched.timer = new QTimer(this);
    watched.timer->setSingleShot(true);
    connect(watched.timer, &QTimer::timeout, this, [this, document] { copyNow(document); });
}

void RecoveryKeeper::changed(DocumentTab *document)
{
    const auto found = m_watched.find(document);
    if (found == m_watched.end())
        return;
    const auto now = RecoverySchedule::Clock::now();
    const auto wait = found->second.schedule.changed(now) - now;
    found->second.timer->start(std::chrono::ceil<std::chrono::milliseconds>(std::max(wait, wait.zero())));
}

void RecoveryKeeper::copyNow(DocumentTab *document)
{
    const auto found = m_watched.find(document);
    if (found == m_watched.end())
        return;
    Watched &watched = found->second;
    watched.timer->stop();
    watched.schedule.copied();
    const DocumentEditor *editor = document->editor();
    if (!editor->isModified()) {
        m_writer.remove(watched.number);
        return;
    }
    // Only the editor's own text is copied here, on the typing path; its
    // conversion into file bytes is left to the writer's thread.
    EditorText text = editor->editorText();
    RecoveryCopy copy{{}, document->systemPath(), to1252(m_documents->caption(document)), lineBreakOf(text.lineBreak)};
    m_writer.store(watched.number, [text = std::move(text), copy = std::move(copy)]() mutable {
        copy.bytes = fileBytesFromEditor(text.utf8, text.lineBreak, text.noLines);
        return std::move(copy);
    });
}

void RecoveryKeeper::forget(DocumentTab *document)
{
    const auto found = m_watched.find(document);
    if (found == m_watched.end())
        return;
    m_writer.remove(found->second.number);
    delete found->second.timer;
    m_watched.erase(found);
}

void RecoveryKeeper::endSession()
{
    for (auto &[document, watched] : m_watched)
        watched.timer->stop();
    m_writer.removeAll();
    m_writer.waitUntilIdle();
}

void RecoveryKeeper::waitUntilWritten()
{
    m_writer.waitUntilIdle();
}

void RecoveryKeeper::offerLeftovers(QWidget *parent)
{
    const RecoveryFolder &folder = m_writer.folder();
    folder.removeUnfinishedWrites();
    std::vector<RecoveryCopy> copies;
    std::vector<unsigned long long> numbers;
    for (const RecoveryName &name : folder.leftovers()) {
        auto copy = folder.read(name);
        if (!copy) {
            std::fprintf(stderr, "ZelkatEd: copia de recuperación dañada, se conserva sin abrir: %s\n",
                         folder.filePath(name).c_str());
            continue;
        }
        // Another instance starting at the same time may take it first.
        const unsigned long long number = m_nextNumber++;
        if (!folder.claim(name, m_writer.nameOf(number)))
            continue;
        copies.push_back(std::move(*copy));
        numbers.push_back(number);
    }
    if (copies.empty())
        return;
    const Answer answer = ask(parent, copies);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (answer == Answer::Recover)
            restore(copies[i], numbers[i]);
        else if (answer == Answer::Discard)
            folder.remove(m_writer.nameOf(numbers[i]));
    }
}

void RecoveryKeeper::restore(const RecoveryCopy &copy, unsigned long long number)
{
    m_restoring = number;
    DocumentTab *document = m_documents->create();
    m_restoring = 0;
    DocumentEditor *editor = document->editor();
    editor->setDocumentBytes(copy.bytes);
    editor->setLineBreak(copy.lineBreak == "\n" ? LineBreak::Lf : LineBreak::CrLf);
    editor->setModified(true);
    // Either way the copy is written again at once under this process's
    // name: it is the document's copy from now on.
    if (copy.path.empty())
        copyNow(document);
    else
        m_documents->rename(document, copy.path);
}

RecoveryKeeper::Answer RecoveryKeeper::ask(QWidget *parent, const std::vector<RecoveryCopy> &copies)
{
    QString list;
    for (const RecoveryCopy &copy : copies)
        list += "\n" + (copy.path.empty() ? QStringLiteral("(sin título)") : fromNativePath(copy.path));
    QMessageBox box(QMessageBox::Question, "Atención...",
                    "Se encontraron cambios sin guardar de una sesión anterior:\n" + list + "\n\n¿Recuperarlos?",
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName("RecoveryQuestion");
    box.setTextFormat(Qt::PlainText);
    // Escape and the close box would press No, and lose the copies: they
    // leave them for the next start instead.
    QPushButton *later = box.addButton(QString(), QMessageBox::RejectRole);
    later->hide();
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Yes))
        return Answer::Recover;
    return box.clickedButton() == box.button(QMessageBox::No) ? Answer::Discard : Answer::Later;
}
