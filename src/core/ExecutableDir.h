// The files shipped beside the executable, read from there: the template, the first settings.
#pragma once

#include <string>
#include <string_view>

namespace zelkated {

// The executable's directory with its separator, followed by name.
std::string fileBesideExecutable(std::string_view name);

} // namespace zelkated
