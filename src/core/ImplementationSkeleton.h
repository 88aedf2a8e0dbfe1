// The first text of a missing implementation module: each procedure its definition declares, with an empty body.
#pragma once

#include "core/Modula2Module.h"

#include <string>

namespace zelkated {

// "IMPLEMENTATION MODULE M;", then each procedure heading of the definition
// module in its order with an empty body, then "END M.". Windows-1252 bytes,
// as the definition's text; lines end in LF.
std::string implementationSkeleton(const Modula2Module &definition);

} // namespace zelkated
