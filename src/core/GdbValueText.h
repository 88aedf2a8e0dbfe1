// The parts of a value as gdb prints it for Modula-2: a record's fields and an array's elements, nested.
#pragma once

#include "core/DebugState.h"

#include <string_view>
#include <vector>

namespace zelkated {

// The children of a printed value: "{x = 1, y = 2}" gives x and y,
// "{[1] = 4, [2] = 9}" gives [1] and [2], nested braces give grandchildren.
// Members without a name ("{1, 2}", a set) are named "[0]", "[1]"... in
// order. A numbered member "[k] = v <repeats N times>" stands for N members
// [k]...[k+N-1]. A scalar, a string, a pointer or malformed text has no
// children; the text of a VAR parameter ("@0x...: {...}") is read after its
// address. Text gdb cut short ("...") keeps the members before the cut.
std::vector<DebugVariable> valueChildren(std::string_view value);

// A variable of that name and printed value, its children read from it.
DebugVariable debugVariable(std::string_view name, std::string_view value);

} // namespace zelkated
