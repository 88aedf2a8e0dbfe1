// What a run left behind: the program's exit status, and the source positions its error output names.
#pragma once

#include "core/Diagnostics.h"

#include <functional>
#include <optional>
#include <string_view>

namespace zelkated {

// The status the run script wrote: a whole number, signed or not, ending
// with a line break (CR LF or LF). Anything else names none: a run stopped
// before the status was written whole, or a file put there by another hand.
std::optional<int> exitStatus(std::string_view written);

// The diagnostics of a run's error output, shown in the messages pane from
// line firstLine on: each line that names a position (gm2 writes
// "FILE:LINE:COL:text", no blank after the column) gives one of the Runtime
// kind, unless keep refuses its file (one of gm2's own library modules).
Diagnostics runtimeDiagnostics(std::string_view errors, int firstLine,
                               const std::function<bool(std::string_view file)> &keep);

} // namespace zelkated
