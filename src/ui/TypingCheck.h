// The check while typing: a pause in the editing of a module checks its current text in the background, and marks what the toolchain says.
#pragma once

#include "core/Diagnostics.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace zelkated {
class ProcessSession;
}
class DocumentSet;
class DocumentTab;

// After a pause in the typing in a titled .mod or .def that is not
// read-only, the document's text goes to the toolchain's check command
// (checkLaunch), never through the file on disk. At most one check runs; an
// edit stops it (its whole process group) and the next pause starts anew.
// Its messages on the document itself become marks of the check's category
// there, in place of that document's last check's; nothing else is shown
// anywhere. A
// build makes it give way: the check stops and its marks go, the build's
// take over.
class TypingCheck : public QObject
{
    Q_OBJECT
public:
    // How long the typing pauses before a check starts.
    static constexpr int PauseMs = 600;

    // compilerDir gives the toolchain's folder at the moment a check starts;
    // busy tells whether a build holds the window, which no check may delay.
    TypingCheck(DocumentSet *documents, std::function<std::string()> compilerDir, std::function<bool()> busy,
                QObject *parent = nullptr);
    ~TypingCheck() override;

    // Off, nothing runs and no check mark stays; on, the next pause checks.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Stops a running check and removes the check's marks, before a build.
    void giveWayToBuild();
    // Whether a check's process is running (or still being stopped).
    bool isRunning() const;

signals:
    // A check's marks were put in place (none, when its text had no fault).
    void checked(DocumentTab *document);

private:
    struct Run;

    void edited(DocumentTab *document);
    void start();
    void finished(int id);
    // Stops the running check, whose results then count for nothing.
    void cancel();
    void mark(DocumentTab *document, const zelkated::Diagnostics &diagnostics);
    void unmark(DocumentTab *document);

    DocumentSet *m_documents;
    std::function<std::string()> m_compilerDir;
    std::function<bool()> m_busy;
    bool m_enabled = true;
    QTimer m_pause;
    // The document the pause is for.
    QPointer<DocumentTab> m_pending;
    // The check under way, or one being stopped; its id tells its events
    // from those of an earlier one.
    std::unique_ptr<Run> m_run;
    int m_lastId = 0;
};
