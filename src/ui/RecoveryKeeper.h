// Recovery copies of the open documents: kept while they are modified, offered after a crash.
#pragma once

#include "core/RecoveryFolder.h"
#include "core/RecoverySchedule.h"
#include "core/RecoveryWriter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <map>

class DocumentSet;
class DocumentTab;
class QTimer;
class QWidget;

// Each modified document of the set has a copy in the recovery folder,
// refreshed a second after typing stops (and at least every five seconds
// while it goes on), written by the writer's thread so that typing never
// waits for the disk. A document that is saved, closed, or back to its saved
// text loses its copy; so does every document at a normal end.
class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    // Leftovers older than this are offered for deletion, not restored.
    static constexpr std::int64_t kOldSeconds = 30 * 24 * 3600;
    // The most copies a question names one by one.
    static constexpr int kListed = 12;
    // How long restoring may hold the window between two repaints.
    static constexpr int kRestoreTurnMs = 50;

    RecoveryKeeper(DocumentSet *documents, zelkated::RecoveryFolder folder, QObject *parent = nullptr);
    // Finishes the writes begun; removes nothing (see endSession()).
    ~RecoveryKeeper() override;

    // The copies that ended processes left: each readable one is taken over
    // by this process and they are offered in one question, each with its
    // time; Yes opens each as the modified document it was, a few at a time
    // while the window goes on, No removes them, closing the question leaves
    // them for the next start. Copies older than a month are offered for
    // deletion in a second question instead. A damaged copy is reported on
    // standard error and left where it is; a running process's copies are
    // not touched, nor are those of processes of other machines or
    // namespaces. A folder that is not the user's alone is never read.
    void offerLeftovers(QWidget *parent);

    // Whether documents offered are still being opened.
    bool isRestoring() const { return !m_pending.empty(); }

    // The program ends normally: every copy of this process is removed.
    void endSession();

    // Returns once every copy asked for so far is on disk (or removed).
    void waitUntilWritten();

signals:
    // A problem with the copies the user should know of, said once each.
    void problem(const QString &message);

private:
    struct Watched {
        unsigned long long number = 0;
        zelkated::RecoverySchedule schedule;
        QTimer *timer = nullptr;
    };
    // A leftover taken over, as the question shows it.
    struct Leftover {
        unsigned long long number = 0;
        QString shownPath; // empty for an untitled document or an untrusted path
        std::int64_t time = 0;
    };

    void watch(DocumentTab *document);
    void changed(DocumentTab *document);
    void copyNow(DocumentTab *document);
    void forget(DocumentTab *document);
    void written(bool written);
    void sayOnce(bool &said, const QString &message);
    enum class Answer { Yes, No, Later };
    Answer ask(QWidget *parent, const QString &objectName, const QString &opening, const std::vector<Leftover> &copies,
               const QString &closing);
    void restoreNext();
    void restoreFirstPending();
    void restore(zelkated::RecoveryCopy copy, unsigned long long number);

    DocumentSet *m_documents;
    zelkated::RecoveryWriter m_writer;
    std::map<DocumentTab *, Watched> m_watched;
    unsigned long long m_nextNumber = 1;
    // The number the next opened document takes instead of a new one: a
    // restored document keeps the copy it came from.
    unsigned long long m_restoring = 0;
    // Copies to open, one per turn of the event loop, and the documents
    // that were open before by their canonical path: a copy of one of them
    // goes back into its tab.
    std::deque<unsigned long long> m_pending;
    QTimer *m_restoreTimer = nullptr;
    // Where the questions about large copies open.
    QPointer<QWidget> m_parent;
    QHash<QString, DocumentTab *> m_openBefore;
    bool m_saidRefused = false;
    bool m_saidUnwritten = false;
};
