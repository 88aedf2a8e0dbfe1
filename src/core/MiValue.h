// The values of gdb's machine interface: c-strings, tuples {name=value, ...} and lists [...].
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

struct MiResult;

// A string, a tuple of named results, or a list of values or of named
// results (gdb writes both kinds: `args=[{...}]` and `stack=[frame={...}]`;
// a list of values has items with empty names). A tuple may repeat a name.
struct MiValue {
    enum class Kind { String, Tuple, List };
    Kind kind = Kind::String;
    std::string text;            // a String's bytes, escapes undone
    std::vector<MiResult> items; // a Tuple's or a List's members, in order

    // The first member named name, or nullptr.
    const MiValue *find(std::string_view name) const;
    // The text of the member named name when it is a string; else empty.
    std::string_view textOf(std::string_view name) const;
};

struct MiResult {
    std::string name;
    MiValue value;
};

} // namespace zelkated
