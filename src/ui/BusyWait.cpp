// Waiting for work on a worker thread while the windows keep painting and take no input but a request to stop.
#include "ui/BusyWait.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace {

int waitDepth = 0;

// The user's input: keys, shortcuts, mouse buttons and wheel, touch, pen,
// drops and the input method.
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
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The menus, and a box asked while busy (the only modal there can be), take
// input and may close; every other widget gets none. Events for a window go
// on to its widgets, and are judged there.
bool takesInput(QObject *receiver)
{
    if (!receiver->isWidgetType())
        return true;
    auto *widget = static_cast<QWidget *>(receiver);
    QWidget *window = widget->window();
    if (qobject_cast<QMenu *>(window) || window == QApplication::activeModalWidget())
        return true;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QMenuBar *>(w))
            return true;
    }
    return false;
}

// Discards input, turns close requests away and hears Esc, while busy.
class InputGate : public QObject
{
public:
    explicit InputGate(const BusyWindow &busy)
        : m_busy(busy)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The box asked while busy closes as it answers.
        if (event->type() == QEvent::Close && !takesInput(watched)) {
            event->ignore();
            if (isCloseOfBusyWindow(watched))
                askAboutClose();
            return true;
        }
        if (!isUserInput(event->type()) || takesInput(watched))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // No widget may claim a key: only the shortcuts of the enabled
            // actions can match, the menu bar's access keys among them.
            event->ignore();
        } else if (event->type() == QEvent::KeyPress && m_busy.stop
                   && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_busy.stop->trigger();
        }
        return true;
    }

private:
    bool isCloseOfBusyWindow(QObject *watched) const
    {
        // The window system's request reaches the widget from its window.
        return m_busy.closeRequested && watched == m_busy.window;
    }

    // A second request while the first is being answered is turned away.
    void askAboutClose()
    {
        if (m_asking)
            return;
        m_asking = true;
        m_busy.closeRequested();
        m_asking = false;
    }

    const BusyWindow &m_busy;
    bool m_asking = false;
};

// The busy state for as long as it lives, however the wait ends.
class BusyState
{
public:
    explicit BusyState(const BusyWindow &busy)
        : m_gate(busy)
    {
        ++waitDepth;
        if (busy.window) {
            for (QAction *action : busy.window->findChildren<QAction *>()) {
                if (action == busy.stop || action->menu())
                    continue;
                m_disabled.emplace_back(action, action->isEnabled());
                action->setEnabled(false);
            }
        }
        if (busy.stop) {
            m_disabled.emplace_back(busy.stop, busy.stop->isEnabled());
            busy.stop->setEnabled(true);
        }
        qApp->installEventFilter(&m_gate);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyState()
    {
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(&m_gate);
        for (const auto &[action, enabled] : m_disabled)
            action->setEnabled(enabled);
        --waitDepth;
    }
    BusyState(const BusyState &) = delete;
    BusyState &operator=(const BusyState &) = delete;

private:
    InputGate m_gate;
    std::vector<std::pair<QAction *, bool>> m_disabled;
};

} // namespace

void waitWhileBusy(const std::function<void()> &work, const BusyWindow &busy)
{
    const BusyState state(busy);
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
    // The quit takes effect when the caller returns to the main loop. User
    // input is taken, not left queued: the gate discards it here, where
    // excluding it would only replay it once the wait is over.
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
