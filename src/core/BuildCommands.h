// The compile, link and run operations: a script of this platform's dialect, run and waited for.
#pragma once

#include "core/BuildScript.h"
#include "core/ScriptRunner.h"

namespace zelkated {

// Each returns false only when the command interpreter cannot be started,
// whatever the script or the tools did; an unwritable script throws (see ScriptRunner).
bool CompileModule(const ScriptInputs &inputs, const ScriptRunner &runner = ScriptRunner());
bool LinkModule(const ScriptInputs &inputs, const ScriptRunner &runner = ScriptRunner());
bool RunModule(const ScriptInputs &inputs, const ScriptRunner &runner = ScriptRunner());

} // namespace zelkated
