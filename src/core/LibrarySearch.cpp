// Searching the library's definition files for a text, ignoring case.
#include "core/LibrarySearch.h"

#include "core/FoldedFind.h"
#include "core/LineSplit.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>

namespace zelkated {
namespace {

enum class Outcome : unsigned char { Miss, Hit, Unreadable };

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

} // namespace

bool isDefinitionFileName(std::string_view name)
{
    constexpr std::string_view extension = ".def";
    if (name.size() < extension.size())
        return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a + 32) : a) == b; });
}

LibrarySearch::LibrarySearch(std::string libraryDir)
    : LibrarySearch(std::move(libraryDir), platform::listVisibleFiles)
{
}

LibrarySearch::LibrarySearch(std::string libraryDir, DirectoryLister lister)
    : m_dir(std::move(libraryDir))
    , m_lister(std::move(lister))
{
}

std::string LibrarySearch::pathOf(const std::string &name) const
{
    return m_dir + platform::pathRules().separator() + name;
}

// Files are read by up to one thread per processor, each taking the next
// file not yet taken; the outcomes are reported afterwards in listing order.
// After an unreadable file no later file is taken, and every earlier one has
// been, so the hits reported are exactly those before it.
void LibrarySearch::run(std::string_view text, const std::function<void(const std::string &name)> &hit) const
{
    const std::string dir = m_dir + platform::pathRules().separator();
    std::vector<std::string> names = m_lister(dir);
    std::erase_if(names, [](const std::string &name) { return !isDefinitionFileName(name); });
    if (text.empty() || names.empty())
        return;

    const platform::DirectoryReader directory(dir);
    const FoldedFinder finder(text);
    const bool textHasLineBreak = text.find_first_of("\r\n") != std::string_view::npos;
    std::vector<Outcome> outcomes(names.size(), Outcome::Miss);
    std::atomic<std::size_t> nextFile{0};
    std::atomic<std::size_t> firstUnreadable{names.size()};

    auto work = [&] {
        std::string buffer;
        for (;;) {
            const std::size_t i = nextFile.fetch_add(1);
            if (i >= firstUnreadable.load())
                return;
            bool readable = false;
            try {
                const auto length = directory.readFileInto(names[i], buffer);
                readable = length.has_value();
                if (readable && fileContains(std::string_view(buffer.data(), *length), finder, textHasLineBreak))
                    outcomes[i] = Outcome::Hit;
            } catch (const std::bad_alloc &) {
                // Too large to hold: as unreadable as a file that will not open.
                readable = false;
            }
            if (!readable) {
                outcomes[i] = Outcome::Unreadable;
                std::size_t seen = firstUnreadable.load();
                while (i < seen && !firstUnreadable.compare_exchange_weak(seen, i)) {
                }
                return;
            }
        }
    };

    // A thread pays for itself only over a few dozen files.
    constexpr std::size_t filesPerThread = 64;
    const std::size_t threadCount = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), names.size() / filesPerThread), 1, 8);
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threadCount; ++t)
        helpers.emplace_back(work);
    work();
    helpers.clear();

    for (std::size_t i = 0; i < names.size(); ++i) {
        if (outcomes[i] == Outcome::Unreadable)
            throw std::runtime_error("Cannot open file " + pathOf(names[i]));
        if (outcomes[i] == Outcome::Hit)
            hit(names[i]);
    }
}

} // namespace zelkated
