// The library directory, kept in the process environment variable M2LIB for the toolchain.
#pragma once

#include <string>

namespace zelkated {

// Sets M2LIB to the short (8.3) form of dir, or to dir as given when no short
// form of at most 98 characters can be had (an empty text or a missing
// directory, say): a settings file without a library line empties M2LIB.
void SetLibraryPath(const std::string &dir);

// The whole value of M2LIB; the empty text when it is not set.
std::string GetLibraryPath();

} // namespace zelkated
