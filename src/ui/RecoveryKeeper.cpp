// Recovery copies of the open documents: kept while they are modified, offered after a crash.
#include "ui/RecoveryKeeper.h"

#include "editor/DocumentEditor.h"
#include "editor/DocumentText.h"
#include "editor/QtBytes.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/LargeFileGate.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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

std::int64_t secondsNow()
{
    return QDateTime::currentSecsSinceEpoch();
}

// 9990 as "9.990".
QString grouped(std::size_t number)
{
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    return digits;
}

QString shownTime(std::int64_t time)
{
    if (time <= 0)
        return QStringLiteral("(hora desconocida)");
    return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// How the size questions name a copy.
QString copyName(const std::string &file)
{
    return "la copia de recuperación " + QDir::toNativeSeparators(fromNativePath(file));
}

const QString kKeptUnopened = QStringLiteral("La copia se conserva sin abrir.");

// The copy's size on disk; 0 when it cannot be measured (its reading then
// fails as it would).
long long sizeOf(const std::string &file)
{
    const auto stamp = platform::fileStamp(file);
    return stamp ? stamp->size : 0;
}

} // namespace

RecoveryKeeper::RecoveryKeeper(DocumentSet *documents, RecoveryFolder folder, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_writer(std::move(folder), thisRecoveryOwner(),
               [this](bool done) {
                   QMetaObject::invokeMethod(this, [this, done] { written(done); }, Qt::QueuedConnection);
               })
    , m_restoreTimer(new QTimer(this))
{
    for (DocumentTab *document : documents->documents())
        watch(document);
    connect(documents, &DocumentSet::opened, this, &RecoveryKeeper::watch);
    connect(documents, &DocumentSet::modified, this, &RecoveryKeeper::changed);
    connect(documents, &DocumentSet::saved, this, &RecoveryKeeper::copyNow);
    connect(documents, &DocumentSet::renamed, this, [this](DocumentTab *document) { copyNow(document); });
    connect(documents, &DocumentSet::closing, this, &RecoveryKeeper::forget);
    m_restoreTimer->setSingleShot(true);
    connect(m_restoreTimer, &QTimer::timeout, this, &RecoveryKeeper::restoreNext);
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
    m_openBefore.removeIf([document](const auto &entry) { return entry.value() == document; });
}

void RecoveryKeeper::sayOnce(bool &said, const QString &message)
{
    if (said)
        return;
    said = true;
    emit problem(message);
}

void RecoveryKeeper::written(bool written)
{
    if (written)
        return;
    const QString folder = fromNativePath(m_writer.folder().path());
    if (m_writer.folder().refused())
        sayOnce(m_saidRefused, "La carpeta de recuperación " + folder + " no es solo del usuario: no se guardan copias");
    else
        sayOnce(m_saidUnwritten, "No se pueden escribir las copias de recuperación en " + folder);
}

void RecoveryKeeper::endSession()
{
    m_restoreTimer->stop();
    m_pending.clear();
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
    if (folder.refused()) {
        written(false);
        return;
    }
    m_parent = parent;
    folder.removeUnfinishedWrites(m_writer.owner());
    std::vector<Leftover> recent;
    std::vector<Leftover> old;
    const std::int64_t oldBefore = secondsNow() - kOldSeconds;
    for (const RecoveryName &name : folder.leftovers(m_writer.owner())) {
        const std::string file = folder.filePath(name);
        const long long size = sizeOf(file);
        // One beyond what the editor can hold is refused unread and stays
        // a leftover where it is: nothing of it is lost.
        if (size > LargeFileGate::RefuseAbove) {
            LargeFileGate::mayOpen(parent, copyName(file), size, kKeptUnopened);
            continue;
        }
        // Read whole to be checked, but only what the question shows is
        // kept: the text is read again when it is restored. A large one is
        // read by its head alone; its text is read, and checked, only once
        // the user agrees to open it.
        const auto copy = size > LargeFileGate::AskAbove ? folder.readHead(name) : folder.read(name);
        if (!copy) {
            std::fprintf(stderr, "ZelkatEd: copia de recuperación dañada, se conserva sin abrir: %s\n",
                         folder.filePath(name).c_str());
            continue;
        }
        // Another instance starting at the same time may take it first.
        const unsigned long long number = m_nextNumber++;
        if (!folder.claim(name, m_writer.nameOf(number)))
            continue;
        const bool trusted = isTrustedRecoveryPath(copy->path, platform::pathRules());
        Leftover leftover{number, trusted ? fromNativePath(copy->path) : QString(), copy->time};
        // A copy of unknown time may be recent: it is offered for recovery.
        (copy->time > 0 && copy->time < oldBefore ? old : recent).push_back(std::move(leftover));
    }
    if (!recent.empty()) {
        const Answer answer = ask(parent, "RecoveryQuestion", "Se encontraron cambios sin guardar de una sesión anterior:",
                                  recent, "¿Recuperarlos?");
        for (const Leftover &leftover : recent) {
            if (answer == Answer::Yes)
                m_pending.push_back(leftover.number);
            else if (answer == Answer::No)
                folder.remove(m_writer.nameOf(leftover.number));
        }
    }
    if (!old.empty()) {
        const Answer answer = ask(parent, "OldRecoveryQuestion",
                                  "Se encontraron copias de recuperación de hace más de un mes:", old, "¿Borrarlas?");
        if (answer == Answer::Yes) {
            for (const Leftover &leftover : old)
                folder.remove(m_writer.nameOf(leftover.number));
        }
    }
    if (m_pending.empty())
        return;
    for (DocumentTab *document : m_documents->documents()) {
        const QString canonical = QFileInfo(document->path()).canonicalFilePath();
        if (!document->isUntitled() && !canonical.isEmpty())
            m_openBefore.insert(canonical, document);
    }
    // The window repaints without the question before the first document.
    m_restoreTimer->start(0);
}

// Documents a turn of the event loop, as many as open within kRestoreTurnMs:
// the window repaints and takes input between turns however many there are,
// and lays out and paints its tabs once a turn, not once a document.
void RecoveryKeeper::restoreNext()
{
    QElapsedTimer turn;
    turn.start();
    const DocumentSet::Batch batch(m_documents);
    while (!m_pending.empty() && turn.elapsed() < kRestoreTurnMs)
        restoreFirstPending();
    if (!m_pending.empty())
        m_restoreTimer->start(0);
    else
        m_openBefore.clear();
}

void RecoveryKeeper::restoreFirstPending()
{
    const unsigned long long number = m_pending.front();
    m_pending.pop_front();
    const RecoveryFolder &folder = m_writer.folder();
    const std::string file = folder.filePath(m_writer.nameOf(number));
    // A large copy the user declines stays on disk, a leftover for the next
    // start: this process never wrote it, so its end does not remove it.
    if (!LargeFileGate::mayOpen(m_parent, copyName(file), sizeOf(file), kKeptUnopened))
        return;
    if (auto copy = folder.read(m_writer.nameOf(number)))
        restore(std::move(*copy), number);
    else
        std::fprintf(stderr, "ZelkatEd: copia de recuperación ilegible, se conserva sin abrir: %s\n", file.c_str());
}

void RecoveryKeeper::restore(RecoveryCopy copy, unsigned long long number)
{
    if (!isTrustedRecoveryPath(copy.path, platform::pathRules()))
        copy.path.clear();
    const QString path = fromNativePath(copy.path);
    // A file open already (named on the command line, say) takes its text
    // back into its own tab, whose copy replaces this one.
    DocumentTab *document = copy.path.empty() ? nullptr : m_openBefore.value(QFileInfo(path).canonicalFilePath());
    if (document && !document->editor()->isModified())
        m_writer.folder().remove(m_writer.nameOf(number));
    else {
        m_restoring = number;
        document = m_documents->create();
        m_restoring = 0;
    }
    DocumentEditor *editor = document->editor();
    editor->setDocumentBytes(copy.bytes);
    editor->setLineBreak(copy.lineBreak == "\n" ? LineBreak::Lf : LineBreak::CrLf);
    editor->setModified(true);
    // Either way the copy is written again at once under this process's
    // name: it is the document's copy from now on.
    if (copy.path.empty() || !document->isUntitled())
        copyNow(document);
    else
        m_documents->rename(document, copy.path);
}

RecoveryKeeper::Answer RecoveryKeeper::ask(QWidget *parent, const QString &objectName, const QString &opening,
                                           const std::vector<Leftover> &copies, const QString &closing)
{
    // A screenful at most, however many there are.
    QString list;
    const std::size_t listed = std::min(copies.size(), std::size_t(kListed));
    for (std::size_t i = 0; i < listed; ++i) {
        const Leftover &copy = copies[i];
        list += "\n" + shownTime(copy.time) + "   "
                + (copy.shownPath.isEmpty() ? QStringLiteral("(sin título)") : copy.shownPath);
    }
    if (copies.size() > listed)
        list += "\ny " + grouped(copies.size() - listed) + " más";
    QMessageBox box(QMessageBox::Warning, "Atención...", opening + "\n" + list + "\n\n" + closing,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(objectName);
    box.setTextFormat(Qt::PlainText);
    // Escape and the close box would press No, and lose the copies: they
    // leave them for the next start instead.
    QPushButton *later = box.addButton(QString(), QMessageBox::RejectRole);
    later->hide();
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Yes))
        return Answer::Yes;
    return box.clickedButton() == box.button(QMessageBox::No) ? Answer::No : Answer::Later;
}
