// Waiting for work on a worker thread while the windows keep painting and take no input but a request to stop.
#pragma once

#include <functional>

class QAction;
class QWidget;

// The window that waits, and its ways out.
struct BusyWindow {
    // Its actions are disabled while busy, all but stop and those that open
    // a menu, so the menus show what can be done.
    QWidget *window = nullptr;
    // Enabled while busy and triggered by Esc; its handler ends the work.
    QAction *stop = nullptr;
    // Called for a close request for window, which is itself turned away.
    std::function<void()> closeRequested;
};

// Runs work on a worker thread and returns when it has ended, rethrowing
// what it threw. Meanwhile the calling (GUI) thread runs an event loop that
// paints and runs timers and shows the busy cursor. It discards every key
// and click, never to be replayed, but those given to the menus and to a
// modal box opened meanwhile, and Esc, which triggers the stop action. Every
// close request is turned away, so no window can go while work runs.
void waitWhileBusy(const std::function<void()> &work, const BusyWindow &busy = {});

// True while some waitWhileBusy() is under way: commands that a timer or a
// queued call could start meanwhile check it and do nothing.
bool isWaitingWhileBusy();
