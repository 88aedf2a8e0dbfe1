// The check of a module's current text while the user types: the toolchain's check command and what it says about that module.
#pragma once

#include "core/BuildScript.h"
#include "core/Diagnostics.h"
#include "core/PathRules.h"
#include "core/ProcessSession.h"

#include <string>
#include <string_view>

namespace zelkated {

// The toolchain's check command, started without a shell: the source's file
// name is its one argument, the source's folder its current directory, and
// the library folders its M2LIB. The text to check goes to its standard
// input; it writes nothing beside the sources.
ProcessLaunch checkLaunch(const ScriptInputs &inputs, PathRules rules);

// The diagnostics of the check's output that name the source at sourcePath
// itself, as a compile's messages name it (absolute, or relative to its
// folder); those of other files are left out.
Diagnostics checkDiagnostics(std::string_view output, const std::string &sourcePath, PathRules rules);

} // namespace zelkated
