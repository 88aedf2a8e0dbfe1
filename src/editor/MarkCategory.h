// What a mark in the document editor stands for; each kind has its own look and is cleared on its own.
#pragma once

enum class MarkCategory {
    Build,       // what the last compile or link said
    Runtime,     // where the program stopped with a run-time error
    Check,       // what the check while typing found: a lighter look than a build's
    Breakpoint,  // a line the debugger stops at, set by the user
    CurrentLine, // where the debugged program stands
};
