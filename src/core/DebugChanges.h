// What changed between two stops of a debugged program: the variables and watches to show in another colour.
#pragma once

#include "core/DebugState.h"

namespace zelkated {

// Sets the changed marks of now against the stop before: a variable is
// changed when the stop before showed one of the same name with another
// value, for the locals only in the same procedure and for the module's
// variables only in the same module, each record field and array element on
// its own; a watch when both stops evaluated it and the values differ. What
// the stop before did not show is not marked.
void markChanges(DebugSnapshot &now, const DebugSnapshot &before);

} // namespace zelkated
