// Where a module's definition (.def) and implementation (.mod) files are: the source's folder, the library folders, gm2's own.
#pragma once

#include "core/FolderListings.h"
#include "core/PathRules.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

// folder and file name joined with one separator.
std::string joinPath(std::string_view folder, std::string_view name, PathRules rules);

// The file module + "." + extension in the first folder that holds one as a
// file. The module name is matched as written, the extension in any letter
// case (lower case first, then upper case, then the mixed ones).
std::optional<std::string> findModuleFile(std::string_view module, std::string_view extension,
                                          const std::vector<std::string> &folders, PathRules rules);
// The same, the folders known through their listings: for many modules.
std::optional<std::string> findModuleFile(std::string_view module, std::string_view extension,
                                          const std::vector<std::string> &folders, PathRules rules,
                                          FolderListings &listings);

// The other half of a module's source: for a .mod its .def and back (the
// extension of path in any letter case), looked for in path's own folder
// first, then in the folders given. nullopt for any other file, or when
// there is none.
std::optional<std::string> counterpartFile(std::string_view path, const std::vector<std::string> &folders, PathRules rules);

// gm2's own library folders under its root (gm2 -print-file-name=m2), in the
// order gm2 searches them for a dialect: PIM programs link pim, log and iso,
// ISO programs iso before pim.
enum class Gm2Dialect { Pim, Iso };
std::vector<std::string> gm2DefinitionFolders(std::string_view root, Gm2Dialect dialect, PathRules rules);

// Whether folder is one of gm2's own library folders (m2pim, m2iso, m2log,
// m2cor or m2min in a folder "m2"), under the root of whichever version
// installed it: their files are the toolchain's, never the user's.
bool isGm2LibraryFolder(std::string_view folder, PathRules rules);

} // namespace zelkated
