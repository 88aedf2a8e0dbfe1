// Definition modules read once and read again only when their file changes on disk.
#pragma once

#include "core/Modula2Module.h"
#include "core/platform/Platform.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace zelkated {

class ModuleCache
{
public:
    // The most of a file read: a definition module is its heading and
    // declarations, a few kilobytes even in a large library, while a file
    // of any size may stand under a module's name.
    static constexpr std::size_t ReadLimit = 8u << 20;

    // The module read from the file at path; read again when the file's size
    // or time of change differs from the last reading; only its first
    // ReadLimit bytes are read. Null when the file cannot be read. The module stays valid while the caller holds it.
    std::shared_ptr<const Modula2Module> module(const std::string &path);

private:
    struct Entry {
        platform::FileStamp stamp;
        std::shared_ptr<const Modula2Module> module;
    };
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace zelkated
