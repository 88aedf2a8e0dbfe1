// The file names of folders, each listed once and listed again only when the folder changes.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace zelkated {

// Answers "is there a file of that name?" for many names in few folders
// with one listing per folder instead of one look at the disk per name.
class FolderListings
{
public:
    // True when folder holds a regular file (links followed) named name;
    // hidden names are never held. A folder is listed at its first use, and
    // again at its first use after recheck() when it has changed since.
    bool holds(const std::string &folder, const std::string &name);
    // The next use of each folder looks at its time of change again.
    void recheck() { ++m_round; }

private:
    struct Listing {
        std::filesystem::file_time_type changed;
        // Listed so soon after the folder changed that a change within the
        // same tick of the file system's clock would leave the time as it
        // is: listed again at the next check whatever the time says.
        bool racy = true;
        std::unordered_set<std::string> names;
        unsigned checked = 0; // the round it was last checked in
    };
    std::unordered_map<std::string, Listing> m_listings;
    unsigned m_round = 1;
};

} // namespace zelkated
