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

// Turns away close requests, from the window system or from code.
class CloseRefuser : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

// The busy state for as long as it lives, however the wait ends.
class BusyState
{
public:
    BusyState()
    {
        ++waitDepth;
        qApp->installEventFilter(&m_closeRefuser);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyState()
    {
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(&m_closeRefuser);
        --waitDepth;
    }
    BusyState(const BusyState &) = delete;
    BusyState &operator=(const BusyState &) = delete;

private:
    CloseRefuser m_closeRefuser;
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
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

bool isWaitingWhileBusy()
{
    return waitDepth > 0;
}
