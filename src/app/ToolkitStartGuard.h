// Turns the toolkit's abort when no display can be reached into a short Spanish answer.
#pragma once

#include <QString>

// While it lives, a fatal message of the toolkit (no display, no usable
// platform) prints commandLineNoDisplay for the program and ends the process
// with exit code 1; the toolkit's other messages wait, and are given to the
// handler that was in place when the guard ends, so the English lines that
// come before the fatal one never reach the user either.
class ToolkitStartGuard
{
public:
    explicit ToolkitStartGuard(const QString &program);
    ~ToolkitStartGuard();
    ToolkitStartGuard(const ToolkitStartGuard &) = delete;
    ToolkitStartGuard &operator=(const ToolkitStartGuard &) = delete;
};
