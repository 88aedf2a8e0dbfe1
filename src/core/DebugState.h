// What a debugged program shows when it stops: where, its call stack, its variables and the user's watches.
#pragma once

#include <string>
#include <vector>

namespace zelkated {

// A place in a source file; file is the absolute path gdb gives (fullname),
// empty when the frame has no source (a library routine without -g).
struct DebugFrame {
    int level = 0;
    std::string function;
    std::string file;
    int line = 0; // from 1; 0 without source
};

// A variable as gdb prints it for Modula-2; a record's fields or an array's
// elements are its children, named as gdb names them ("x", "[3]").
struct DebugVariable {
    std::string name;
    std::string value;
    std::vector<DebugVariable> children;
    // Whether the value differs from the one shown at the stop before.
    bool changed = false;
};

struct DebugWatch {
    std::string expression;
    // gdb's value, or its message when the expression cannot be evaluated.
    std::string value;
    bool failed = false;
    bool changed = false;
};

// Why the program stopped, and where.
struct DebugStop {
    enum class Reason {
        Breakpoint,  // at a breakpoint
        Step,        // a step, a finish or a run to the cursor ended
        RuntimeError,// a run-time check failed; message holds gm2's message
        Signal,      // another signal; message holds its description
        Exited,      // the program ended; exitCode holds its code
    };
    Reason reason = Reason::Step;
    DebugFrame frame;     // the frame shown: for a runtime error, the first in the program's own modules
    std::string message;
    int exitCode = 0;
};

// Everything shown at a stop: the frames from the innermost, the selected
// frame's parameters and locals, the module-level variables of its module,
// and the watches in the order they were added.
struct DebugSnapshot {
    DebugStop stop;
    std::vector<DebugFrame> frames;
    int selectedFrame = 0;
    std::vector<DebugVariable> locals;
    std::vector<DebugVariable> moduleVariables;
    std::vector<DebugWatch> watches;
};

} // namespace zelkated
