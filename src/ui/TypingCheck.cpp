// The check while typing: a pause in the editing of a module checks its current text in the background, and marks what the toolchain says.
#include "ui/TypingCheck.h"

#include "core/CheckCommand.h"
#include "core/Diagnostic.h"
#include "core/LibraryPath.h"
#include "core/ProcessSession.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"

#include <QFileInfo>

#include <mutex>

using namespace zelkated;

namespace {

// The toolchain counts a tab up to the next multiple of eight, as in a compile's messages.
constexpr int MessageTabStop = 8;

// An untitled document has no path to take an extension from. Only what follows the last dot
// counts, in either case: Main.MOD passes, main.mod.bak does not.
bool isCheckable(DocumentTab *document)
{
    if (document->isUntitled() || document->editor()->isReadOnly())
        return false;
    const QString extension = QFileInfo(document->path()).suffix();
    return extension.compare("mod", Qt::CaseInsensitive) == 0 || extension.compare("def", Qt::CaseInsensitive) == 0;
}

} // namespace

// One check: its process, and what it printed, gathered on the session's threads.
struct TypingCheck::Run {
    int id = 0;
    QPointer<DocumentTab> document;
    std::string sourcePath;
    bool cancelled = false;
    struct Output {
        std::mutex mutex;
        std::string text;
    };
    // Shared with the line callback, which holds its own reference, so the buffer outlasts the Run
    // if need be.
    std::shared_ptr<Output> output = std::make_shared<Output>();
    std::unique_ptr<ProcessSession> session;
};

TypingCheck::TypingCheck(DocumentSet *documents, std::function<std::string()> compilerDir, std::function<bool()> busy,
                         QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_compilerDir(std::move(compilerDir))
    , m_busy(std::move(busy))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &TypingCheck::start);
    connect(m_documents, &DocumentSet::modified, this, &TypingCheck::edited);
    // Loading a file is no typing.
    connect(m_documents, &DocumentSet::opened, this, [this](DocumentTab *document) {
        if (m_pending == document)
            m_pause.stop();
    });
    connect(m_documents, &DocumentSet::closing, this, [this](DocumentTab *document) {
        // Only the running check has to be stopped: a pause for a closed tab ends in start(),
        // which finds m_pending null once the tab is deleted.
        if (m_run && m_run->document == document)
            cancel();
    });
}

// The session's own destructor stops its program and waits for its threads,
// so no event of it comes after this one.
TypingCheck::~TypingCheck() = default;

void TypingCheck::setEnabled(bool enabled)
{
    // Stored first, since edited(), start() and finished() each consult it.
    m_enabled = enabled;
    if (enabled)
        return;
    m_pause.stop();
    cancel();
    for (DocumentTab *document : m_documents->documents())
        unmark(document);
}

void TypingCheck::giveWayToBuild()
{
    // Unlike switching off, this leaves m_enabled alone. A waiting document stays in m_pending,
    // and the end of the cancelled check may call start(), where m_busy holds it back during the
    // build.
    m_pause.stop();
    cancel();
    for (DocumentTab *document : m_documents->documents())
        unmark(document);
}

bool TypingCheck::isRunning() const
{
    // m_run stays filled until finished() has come through the event loop, so the session itself
    // is asked.
    return m_run && m_run->session->isRunning();
}

void TypingCheck::edited(DocumentTab *document)
{
    if (!m_enabled || !isCheckable(document))
        return;
    // The running check was given text that is now out of date.
    cancel();
    m_pending = document;
    // Starting an active timer restarts it: edits at 0 and 400 ms give one check at 1000 ms, not
    // at 600.
    m_pause.start();
}

void TypingCheck::start()
{
    DocumentTab *document = m_pending;
    if (!document || !m_enabled || (m_busy && m_busy()))
        return;
    // The check being stopped ends first; its end starts this one.
    if (m_run)
        return;
    auto run = std::make_unique<Run>();
    run->id = ++m_lastId;
    run->document = document;
    run->sourcePath = nativePath(document->path());
    // The callbacks run on the session's threads, so they capture the buffer and the id, not the
    // Run, which belongs to this object's thread.
    const std::shared_ptr<Run::Output> output = run->output;
    const QPointer<TypingCheck> self(this);
    const int id = run->id;
    ProcessSession::Events events;
    events.line = [output](ProcessSession::Stream, std::string line) {
        const std::lock_guard lock(output->mutex);
        output->text += line;
        output->text += '\n';
    };
    events.finished = [self, id](std::optional<int>) {
        // Queued, so that m_run and the marks are touched on this object's thread only.
        QMetaObject::invokeMethod(
            self, [self, id] { self->finished(id); }, Qt::QueuedConnection);
    };
    run->session = std::make_unique<ProcessSession>(std::move(events));
    ScriptInputs inputs;
    inputs.sourcePath = run->sourcePath;
    inputs.compilerDir = m_compilerDir();
    inputs.libraryDir = GetLibraryPath();
    // A failed start drops the local Run and leaves m_run empty, so nothing waits for an end; the
    // document stays pending.
    if (!run->session->start(checkLaunch(inputs, platform::pathRules())))
        return;
    m_pending = nullptr;
    run->session->write(document->editor()->documentBytes());
    // Closing the input tells the program that the text is complete.
    run->session->closeInput();
    // The end of even a very short process is handled after this, since its call waits in the
    // event queue.
    m_run = std::move(run);
}

void TypingCheck::finished(int id)
{
    if (!m_run || m_run->id != id)
        return;
    // Taken out first, so that start() below finds m_run empty; the Run and its session are
    // destroyed on return.
    const std::unique_ptr<Run> run = std::move(m_run);
    if (!run->cancelled && run->document && m_enabled) {
        std::string text;
        {
            const std::lock_guard lock(run->output->mutex);
            text = std::move(run->output->text);
        }
        mark(run->document, checkDiagnostics(text, run->sourcePath, platform::pathRules()));
        emit checked(run->document);
    }
    // A pause that ended while this check was being stopped.
    if (m_pending && !m_pause.isActive())
        start();
}

void TypingCheck::cancel()
{
    if (!m_run || m_run->cancelled)
        return;
    // m_run is kept until finished() arrives, which is what prevents a second check from starting
    // beside one that is still ending.
    m_run->cancelled = true;
    m_run->session->stop();
}

void TypingCheck::mark(DocumentTab *document, const Diagnostics &diagnostics)
{
    // Done even for an empty list, so a text without messages loses its old marks.
    unmark(document);
    DocumentEditor *editor = document->editor();
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        const Diagnostic diagnostic = diagnostics[i];
        const int line = std::clamp(diagnostic.line, 1, std::max(1, editor->lines())) - 1;
        // A tab spans several columns but is one character, so the line's text is needed to
        // convert; -1 stands for a message without a column.
        const int column =
            diagnostic.column > 0 ? characterIndexOfColumn(editor->lineUtf8(line), diagnostic.column, MessageTabStop)
                                  : -1;
        editor->addMark(MarkCategory::Check, diagnostic.severity, line, column, std::string(diagnostic.text));
    }
}

void TypingCheck::unmark(DocumentTab *document)
{
    document->editor()->clearMarks(MarkCategory::Check);
}
