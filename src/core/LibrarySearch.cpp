// Searching the library's definition files for a text, ignoring case.
#include "core/LibrarySearch.h"

#include "core/FoldedFind.h"
#include "core/LibraryPath.h"
#include "core/LineSplit.h"
#include "core/Text1252.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace zelkated {
namespace {

// Whether text occurs in a file's bytes as the reference reads them: up to
// the first NUL, split into lines, each line followed by CR LF.
bool fileContains(std::string_view bytes, const FoldedFinder &finder, bool textHasLineBreak)
{
    if (textHasLineBreak)
        return finder.findIn(joinLines(splitLines(bytes, NulByte::EndsText).lines, "\r\n"))
               != std::string_view::npos;
    // Without a line break in the text, every occurrence lies inside one
    // line, and the lines stand in the bytes unchanged.
    const std::size_t at = finder.findIn(bytes);
    return at != std::string_view::npos && !std::memchr(bytes.data(), 0, at + finder.size());
}

// The name as the file system compares names: Windows ignores letter case.
std::string nameKey(const std::string &name)
{
    if (platform::pathRules().kind != PathRules::Kind::Windows)
        return name;
    std::string key = name;
    for (char &c : key)
        c = char(lowerCase1252((unsigned char)c));
    return key;
}

} // namespace

bool isDefinitionFileName(std::string_view name)
{
    constexpr std::string_view extension = ".def";
    return name.size() >= extension.size()
           && equalIgnoringCase1252(name.substr(name.size() - extension.size()), extension);
}

LibrarySearch::LibrarySearch(const std::string &library)
    : LibrarySearch(library, platform::forEachVisibleFile)
{
}

LibrarySearch::LibrarySearch(const std::string &library, DirectoryLister lister)
    : m_folders(libraryFolders(library, platform::pathRules()))
    , m_lister(std::move(lister))
{
}

std::string LibrarySearch::pathIn(const std::string &folder, const std::string &name) const
{
    return folder + platform::pathRules().separator() + name;
}

std::string LibrarySearch::pathOf(const std::string &name) const
{
    for (const auto &folder : m_folders) {
        if (platform::fileExists(pathIn(folder, name)))
            return pathIn(folder, name);
    }
    return pathIn(m_folders.front(), name);
}

void LibrarySearch::run(std::string_view text, const std::function<void(const std::string &name)> &hit) const
{
    if (text.empty())
        return;
    // One folder has nothing to compare its names with.
    std::set<std::string> seen;
    for (const auto &folder : m_folders)
        runFolder(folder, text, m_folders.size() > 1 ? &seen : nullptr, hit);
}

// The listing runs on this thread while up to one thread per processor
// reads the files already listed, each taking the next few not yet taken;
// the hits are reported afterwards in listing order. After an unreadable
// file no later file is taken, and every earlier one has been, so the hits
// reported are exactly those before it.
void LibrarySearch::runFolder(const std::string &folder, std::string_view text, std::set<std::string> *seen,
                              const std::function<void(const std::string &name)> &hit) const
{
    const std::string dir = folder + platform::pathRules().separator();
    const platform::DirectoryReader directory(dir);
    const FoldedFinder finder(text);
    const bool textHasLineBreak = text.find_first_of("\r\n") != std::string_view::npos;

    // Names move from the lister to the readers a batch at a time, so that
    // neither side takes the lock for every file.
    constexpr std::size_t batchSize = 32;
    std::mutex mutex;
    std::condition_variable listedMore;
    // A deque grows without moving what it holds: no large block is freed
    // and handed back to the system while the readers run.
    std::deque<std::string> names; // guarded by mutex while the listing runs
    bool listingDone = false;       // guarded by mutex
    std::size_t nextFile = 0;       // guarded by mutex
    std::vector<std::size_t> hitPlaces; // guarded by mutex
    std::atomic<std::size_t> firstUnreadable{SIZE_MAX};

    auto work = [&] {
        std::string buffer;
        std::vector<std::string> batch;
        std::vector<std::size_t> found;
        bool stopped = false;
        while (!stopped) {
            std::size_t first;
            {
                std::unique_lock lock(mutex);
                listedMore.wait(lock, [&] { return nextFile < names.size() || listingDone; });
                if (nextFile >= names.size())
                    break;
                first = nextFile;
                nextFile = std::min(names.size(), first + batchSize);
                batch.assign(names.begin() + std::ptrdiff_t(first), names.begin() + std::ptrdiff_t(nextFile));
            }
            for (std::size_t k = 0; k < batch.size() && !stopped; ++k) {
                const std::size_t i = first + k;
                stopped = i >= firstUnreadable.load();
                if (stopped)
                    break;
                bool readable = false;
                try {
                    const auto length = directory.readFileInto(batch[k], buffer);
                    readable = length.has_value();
                    if (readable && fileContains(std::string_view(buffer.data(), *length), finder, textHasLineBreak))
                        found.push_back(i);
                } catch (const std::bad_alloc &) {
                    // Too large to hold: as unreadable as a file that will not open.
                    readable = false;
                }
                if (!readable) {
                    std::size_t seen = firstUnreadable.load();
                    while (i < seen && !firstUnreadable.compare_exchange_weak(seen, i)) {
                    }
                    stopped = true;
                }
            }
        }
        const std::lock_guard lock(mutex);
        hitPlaces.insert(hitPlaces.end(), found.begin(), found.end());
    };

    // A thread pays for itself only over a few dozen files, so one more
    // starts each time the listing has given that many more.
    constexpr std::size_t filesPerThread = 64;
    const std::size_t maxThreads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::string> listed;
    std::size_t listedCount = 0;
    auto publish = [&](bool last) {
        {
            const std::lock_guard lock(mutex);
            std::move(listed.begin(), listed.end(), std::back_inserter(names));
            listingDone = last;
        }
        listed.clear();
        listedMore.notify_all();
    };
    std::vector<std::jthread> helpers;
    try {
        m_lister(dir, [&](std::string name) {
            if (!isDefinitionFileName(name) || (seen && !seen->insert(nameKey(name)).second))
                return;
            listed.push_back(std::move(name));
            ++listedCount;
            if (listed.size() == batchSize)
                publish(false);
            if (listedCount == filesPerThread * (helpers.size() + 1) && helpers.size() + 1 < maxThreads)
                helpers.emplace_back(work);
        });
    } catch (...) {
        publish(true);
        throw;
    }
    publish(true);
    work();
    helpers.clear();

    std::sort(hitPlaces.begin(), hitPlaces.end());
    const std::size_t end = std::min(firstUnreadable.load(), names.size());
    for (const std::size_t i : hitPlaces) {
        if (i < end)
            hit(names[i]);
    }
    if (end < names.size())
        throw std::runtime_error("Cannot open file " + pathIn(folder, names[end]));
}

} // namespace zelkated
