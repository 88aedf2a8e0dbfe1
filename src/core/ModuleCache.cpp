// Definition modules read once and read again only when their file changes on disk.
#include "core/ModuleCache.h"

#include "core/RegularFile.h"

namespace zelkated {

std::shared_ptr<const Modula2Module> ModuleCache::module(const std::string &path)
{
    // Taken before the file is read: if the file changes meanwhile, the entry carries the older
    // stamp and the next call reads again.
    const std::optional<platform::FileStamp> stamp = platform::fileStamp(path);
    if (!stamp) {
        m_entries.erase(path);
        return nullptr;
    }
    const auto found = m_entries.find(path);
    if (found != m_entries.end() && found->second.stamp == *stamp)
        return found->second.module;
    auto read = readModula2Module([&](std::size_t n) -> std::optional<SourceStart> {
        auto bytes = readRegularFile(path, n);
        if (!bytes)
            return std::nullopt;
        // Fewer bytes than asked for means the file ended. One of exactly n bytes counts as
        // unfinished.
        const bool whole = bytes->size() < n;
        return SourceStart{std::move(*bytes), whole};
    });
    if (!read) {
        m_entries.erase(path);
        return nullptr;
    }
    auto module = std::make_shared<const Modula2Module>(std::move(*read));
    // Replaces an outdated entry; callers still holding the former module keep it alive through
    // their shared_ptr.
    m_entries[path] = {*stamp, module};
    return module;
}

} // namespace zelkated
