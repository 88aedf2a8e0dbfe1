// Searching the library's definition files for a text, ignoring case.
#pragma once

#include <functional>
#include <set>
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
    // library as GetLibraryPath gives it: folders without a final separator,
    // separated as libraryFolders says; the empty text is not special and
    // stands for the root folder.
    explicit LibrarySearch(const std::string &library);
    LibrarySearch(const std::string &library, DirectoryLister lister);

    // Reports through hit the name of every definition file whose text up to
    // its first NUL byte contains text, ignoring case by the Windows-1252
    // table: folder by folder in library order, each in its listing order.
    // A name met in an earlier folder is the compiler's and is not read
    // again. A file that cannot be read ends the search: the hits before it
    // have been reported, the files after it count for nothing, and
    // std::runtime_error "Cannot open file <path>" is thrown. An empty text
    // is found in no file.
    void run(std::string_view text, const std::function<void(const std::string &name)> &hit) const;

    // The first folder that holds the file joined with its name, as the
    // search reads it and as an opened entry's path is made; the first
    // folder when none holds it.
    std::string pathOf(const std::string &name) const;

private:
    // One folder's part of run; seen, when given, holds the names of the earlier folders.
    void runFolder(const std::string &folder, std::string_view text, std::set<std::string> *seen,
                   const std::function<void(const std::string &name)> &hit) const;
    std::string pathIn(const std::string &folder, const std::string &name) const;

    std::vector<std::string> m_folders;
    DirectoryLister m_lister;
};

} // namespace zelkated
