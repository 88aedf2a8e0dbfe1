// The compile, link and run operations: a script of this platform's dialect, run and waited for.
#pragma once

#include "core/BuildScript.h"
#include "core/ScriptRunner.h"

namespace zelkated {

// Each returns false only when the command interpreter cannot be started,
// whatever the script or the tools did; an unwritable script throws (see ScriptRunner).
// Compile and link have no console: given interpreterErrors, what the
// interpreter reports on standard error is collected there.
bool CompileModule(const ScriptInputs &inputs, const ScriptRunner &runner = ScriptRunner(),
                   std::string *interpreterErrors = nullptr);
bool LinkModule(const ScriptInputs &inputs, const ScriptRunner &runner = ScriptRunner(),
                std::string *interpreterErrors = nullptr);
bool RunModule(const ScriptInputs &inputs, const ScriptRunner &runner = ScriptRunner());

} // namespace zelkated
