// Waiting for work on a worker thread while the windows keep painting and take no input.
#pragma once

#include <functional>

// Runs work on a worker thread and returns when it has ended, rethrowing
// what it threw. Meanwhile the calling (GUI) thread runs an event loop that
// paints and runs timers, discards the user's input (it is never replayed
// afterwards), shows the busy cursor and turns away every close request, so
// no window can go while work runs.
void waitWhileBusy(const std::function<void()> &work);

// True while some waitWhileBusy() is under way: commands that a timer or a
// queued call could start meanwhile check it and do nothing.
bool isWaitingWhileBusy();
