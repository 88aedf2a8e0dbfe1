// The library folders, kept in the process environment variable M2LIB for the toolchain.
#include "core/LibraryPath.h"

#include "core/platform/Platform.h"

#include <cstddef>

namespace zelkated {
namespace {

// Splits a library setting into folders and joins folders back into one text, with the separator
// taken from the path rules. SetLibraryPath runs the whole round: split, shorten each folder where
// possible, join, store in M2LIB. GetLibraryPath reads that variable back, so the process
// environment is the only state here. readLibrarySetting builds on the same split but only returns
// its result.
constexpr const char *kVariable = "M2LIB";

// The longest short form taken; past it the folder is kept as given, never cut.
constexpr std::size_t kMaxShortForm = 98;

} // namespace

char libraryFolderSeparator(PathRules rules)
{
    return rules.kind == PathRules::Kind::Windows ? ';' : ':';
}

std::vector<std::string> libraryFolders(std::string_view value, PathRules rules)
{
    if (value.empty())
        return {std::string()};
    std::vector<std::string> folders;
    const char separator = libraryFolderSeparator(rules);
    std::size_t start = 0;
    // With "<=", a text ending in a separator gets one last round with start at its size; that
    // piece is empty and is dropped.
    while (start <= value.size()) {
        std::size_t end = value.find(separator, start);
        if (end == std::string_view::npos)
            end = value.size();
        if (end > start)
            folders.emplace_back(value.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

std::string joinLibraryFolders(const std::vector<std::string> &folders, PathRules rules)
{
    std::string value;
    for (const auto &folder : folders) {
        // {""} joins to the empty text, which libraryFolders turns back into {""}.
        if (!value.empty())
            value += libraryFolderSeparator(rules);
        value += folder;
    }
    return value;
}

LibrarySetting readLibrarySetting(std::string_view value, PathRules rules)
{
    std::vector<std::string> pieces = libraryFolders(value, rules);
    // Each folder with the pieces that continue its name.
    std::vector<std::string> named;
    for (std::string &piece : pieces) {
        // The first piece opens a folder even when relative. Under Posix rules "/a:b:/c" gives
        // "/a:b", refused below, and "/c", kept.
        if (named.empty() || isAbsolutePath(piece, rules))
            named.push_back(std::move(piece));
        else
            named.back() += libraryFolderSeparator(rules) + piece;
    }
    LibrarySetting setting;
    for (std::string &folder : named) {
        if (folder.find(libraryFolderSeparator(rules)) == std::string::npos)
            setting.folders.push_back(std::move(folder));
        else
            setting.refused.push_back(std::move(folder));
    }
    return setting;
}

void SetLibraryPath(const std::string &value)
{
    const PathRules rules = platform::pathRules();
    std::vector<std::string> folders = libraryFolders(value, rules);
    for (auto &folder : folders) {
        const auto shortForm = platform::shortPathName(folder);
        if (shortForm && shortForm->size() <= kMaxShortForm)
            folder = *shortForm;
    }
    platform::setEnvironmentVariable(kVariable, joinLibraryFolders(folders, rules));
}

std::string GetLibraryPath()
{
    // An unset variable reads the same as an empty one.
    return platform::environmentVariable(kVariable).value_or(std::string());
}

} // namespace zelkated
