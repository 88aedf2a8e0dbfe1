// The source files a linked program is built from, and whether the program is older than they are.
#pragma once

#include "core/PathRules.h"

#include <optional>
#include <string>
#include <vector>

namespace zelkated {

// The program the link makes of the module at sourcePath, where the run
// script runs it: the module's name beside the source, on Windows with any
// extension that PATHEXT names (cmd runs those too). nullopt when none exists.
std::optional<std::string> builtProgram(const std::string &sourcePath, PathRules rules);

// The files a program of the module at sourcePath is built from: sourcePath,
// its definition module, and the .def and .mod of every module it imports,
// directly or through another, each the first found in the source's folder,
// then libraryFolders (as the toolchain searches them). A module found in
// none of them is the toolchain's own and is left out; so are the imports
// of local modules, which the module reader does not list.
std::vector<std::string> programSources(const std::string &sourcePath, const std::vector<std::string> &libraryFolders,
                                        PathRules rules);

// Whether the file at programPath was last changed before any of sources;
// false when it does not exist. A source that cannot be read is left out.
bool olderThanAny(const std::string &programPath, const std::vector<std::string> &sources);

} // namespace zelkated
