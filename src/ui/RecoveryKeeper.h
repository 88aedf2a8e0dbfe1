// Recovery copies of the open documents: kept while they are modified, offered after a crash.
#pragma once

#include "core/RecoveryFolder.h"
#include "core/RecoverySchedule.h"
#include "core/RecoveryWriter.h"

#include <QObject>
#include <QString>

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
    RecoveryKeeper(DocumentSet *documents, zelkated::RecoveryFolder folder, QObject *parent = nullptr);
    // Finishes the writes begun; removes nothing (see endSession()).
    ~RecoveryKeeper() override;

    // The copies that ended processes left: each readable one is taken over
    // by this process and they are offered in one question; Yes opens each as
    // the modified document it was, No removes them, closing the question
    // leaves them for the next start. A damaged copy is reported on standard
    // error and left where it is; a running process's copies are not touched.
    void offerLeftovers(QWidget *parent);

    // The program ends normally: every copy of this process is removed.
    void endSession();

    // Returns once every copy asked for so far is on disk (or removed).
    void waitUntilWritten();

private:
    struct Watched {
        unsigned long long number = 0;
        zelkated::RecoverySchedule schedule;
        QTimer *timer = nullptr;
    };

    void watch(DocumentTab *document);
    void changed(DocumentTab *document);
    void copyNow(DocumentTab *document);
    void forget(DocumentTab *document);
    enum class Answer { Recover, Discard, Later };
    Answer ask(QWidget *parent, const std::vector<zelkated::RecoveryCopy> &copies);
    void restore(const zelkated::RecoveryCopy &copy, unsigned long long number);

    DocumentSet *m_documents;
    zelkated::RecoveryWriter m_writer;
    std::map<DocumentTab *, Watched> m_watched;
    unsigned long long m_nextNumber = 1;
    // The number the next opened document takes instead of a new one: a
    // restored document keeps the copy it came from.
    unsigned long long m_restoring = 0;
};
