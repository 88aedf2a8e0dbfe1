// The file names of folders, each listed once and listed again only when the folder changes.
#include "core/FolderListings.h"

#include "core/platform/Platform.h"

#include <chrono>

namespace zelkated {
namespace {

// Longer than any file system's tick for a folder's time of change.
constexpr auto kRacyWithin = std::chrono::seconds(2);

} // namespace

bool FolderListings::holds(const std::string &folder, const std::string &name)
{
    Listing &listing = m_listings[folder];
    if (listing.checked == m_round)
        return listing.names.contains(name);
    listing.checked = m_round;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_time_type changed = fs::last_write_time(fs::path(folder), error);
    if (error) {
        listing.names.clear();
        listing.racy = true;
        return false;
    }
    if (listing.racy || changed != listing.changed) {
        listing.changed = changed;
        listing.racy = fs::file_time_type::clock::now() - changed < kRacyWithin;
        listing.names.clear();
        platform::forEachVisibleFile(folder, [&](std::string found) { listing.names.insert(std::move(found)); });
    }
    return listing.names.contains(name);
}

} // namespace zelkated
