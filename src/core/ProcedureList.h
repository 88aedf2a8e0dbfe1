// The procedures of a Modula-2 module, nested ones under theirs, and the module body: the list to go to one from.
#pragma once

#include "core/Modula2Module.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

struct ProcedureEntry {
    std::string name;
    // 0 for a procedure of the module, one more for each procedure it lies in.
    int depth = 0;
    // Its name in the heading; the module body's BEGIN, or the module's
    // name when it has no body.
    SourcePlace place;
    bool isModuleBody = false;
};

// The module body first (named after the module; none when the text names
// no module or a definition module), then every procedure heading and local module in source
// order. A procedure or local module stays open for the ones nested in it
// until "END" and its name; a definition module's headings and FORWARD
// declarations open none. Reads Windows-1252 bytes and never fails.
std::vector<ProcedureEntry> procedureList(std::string_view source);

// The indexes of the entries whose names match typed, ignoring case: those
// that start with it, in list order, then those holding its letters in
// their order, in list order. Every entry when typed is empty.
std::vector<std::size_t> narrowedProcedures(const std::vector<ProcedureEntry> &entries, std::string_view typed);

} // namespace zelkated
