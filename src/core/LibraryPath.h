// The library folders, kept in the process environment variable M2LIB for the toolchain.
#pragma once

#include "core/PathRules.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

// What separates the folders of a library setting, as M2LIB separates them:
// ";" on Windows (where ":" follows a drive letter), ":" elsewhere.
char libraryFolderSeparator(PathRules rules);

// The folders of a library setting, in search order. Empty entries are
// dropped, but the empty text is one empty folder: it stands for the root
// folder, as a single library directory always has.
std::vector<std::string> libraryFolders(std::string_view value, PathRules rules);
std::string joinLibraryFolders(const std::vector<std::string> &folders, PathRules rules);

// A library setting as a settings file holds it, where a folder whose name
// holds the separator may have been written: a piece that is not an
// absolute path continues the folder before it, as part of its name. Such
// a folder cannot be told apart from two in M2LIB, so it is refused; the
// others are kept in order.
struct LibrarySetting {
    std::vector<std::string> folders;
    std::vector<std::string> refused;
};
LibrarySetting readLibrarySetting(std::string_view value, PathRules rules);

// Sets M2LIB to the folders of value, each in its short (8.3) form, or as
// given when no short form of at most 98 characters can be had (an empty
// text or a missing directory, say): a settings file without a library line
// empties M2LIB.
void SetLibraryPath(const std::string &value);

// The whole value of M2LIB; the empty text when it is not set.
std::string GetLibraryPath();

} // namespace zelkated
