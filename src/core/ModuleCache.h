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
    // The module read from the file at path; read again when the file's size
    // or time of change differs from the last reading; only as much
    // of it is read as its heading and declarations need. Null when the file cannot be read. The module stays valid while the caller holds it.
    std::shared_ptr<const Modula2Module> module(const std::string &path);

private:
    struct Entry {
        platform::FileStamp stamp;
        std::shared_ptr<const Modula2Module> module;
    };
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace zelkated
