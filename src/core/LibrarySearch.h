// Searching the library's definition files for a text, ignoring case.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

// Lists a directory as platform::forEachVisibleFile does; tests put a
// stand-in between the listing and the reading.
using DirectoryLister = std::function<void(const std::string &dir, const std::function<void(std::string name)> &found)>;

// A name that the pattern "*.DEF" admits: it ends in ".def" in any letter case.
bool isDefinitionFileName(std::string_view name);

class LibrarySearch
{
public:
    // libraryDir as GetLibraryPath gives it, without a final separator; the
    // empty text is not special and stands for the root folder.
    explicit LibrarySearch(std::string libraryDir);
    LibrarySearch(std::string libraryDir, DirectoryLister lister);

    // Reports through hit, in listing order, the name of every definition
    // file whose text up to its first NUL byte contains text, ignoring case
    // by the Windows-1252 table. A file that cannot be read ends the search:
    // the hits before it have been reported, the files after it count for
    // nothing, and std::runtime_error "Cannot open file <path>" is thrown.
    // An empty text is found in no file.
    void run(std::string_view text, const std::function<void(const std::string &name)> &hit) const;

    // The directory joined with a file name, as the search reads it and as
    // an opened entry's path is made.
    std::string pathOf(const std::string &name) const;

private:
    std::string m_dir;
    DirectoryLister m_lister;
};

} // namespace zelkated
