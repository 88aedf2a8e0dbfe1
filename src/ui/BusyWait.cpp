// Waiting for work on a worker thread while the windows keep painting and take no input.
#include "ui/BusyWait.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>

#include <atomic>
#include <exception>
#include <thread>

namespace {

int waitDepth = 0;

// The user's input while busy: keys, shortcuts, mouse buttons and wheel,
// touch, pen, drops and the input method.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Discards the user's input and turns away close requests, from the window
// system or from code. Input is dropped as it comes, never held back: a key
// kept for later would land in a document once the wait ends, a second F7
// would build again. Every event passes this one filter, the place to let
// through an input that must reach the program while it waits.
class InputRefuser : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return isUserInput(event->type());
    }
};

// The busy state for as long as it lives, however the wait ends.
class BusyState
{
public:
    BusyState()
    {
        ++waitDepth;
        qApp->installEventFilter(&m_inputRefuser);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyState()
    {
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(&m_inputRefuser);
        --waitDepth;
    }
    BusyState(const BusyState &) = delete;
    BusyState &operator=(const BusyState &) = delete;

private:
    InputRefuser m_inputRefuser;
};

} // namespace

void waitWhileBusy(const std::function<void()> &work)
{
    const BusyState busy;
    std::atomic<bool> finished = false;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
        // A posted call wakes the waiting thread below, wherever it is.
        QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
    });
    // Not a nested QEventLoop: once the application is asked to quit, such a
    // loop returns at once on every start and the wait would spin unpainted.
    // The quit takes effect when the caller returns to the main loop.
    // User input is taken from the queue here and discarded by the filter:
    // excluded from processing, it would stay queued and be replayed later.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

bool isWaitingWhileBusy()
{
    return waitDepth > 0;
}
