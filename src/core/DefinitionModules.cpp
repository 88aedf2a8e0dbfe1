// The definition modules a source can import: found beside it, in the library folders or in gm2's own, and read once.
#include "core/DefinitionModules.h"

#include "core/LibraryPath.h"

namespace zelkated {

DefinitionModules::DefinitionModules(std::string gm2Root, PathRules rules) : m_gm2Root(std::move(gm2Root)), m_rules(rules) {}

// Builds the list afresh on each call, so a changed library setting takes effect at the next
// lookup. The order is the search priority, so the source's own folder must stay first.
std::vector<std::string> DefinitionModules::searchFolders(const std::string &sourcePath, Gm2Dialect dialect) const
{
    // An untitled source has no folder of its own.
    std::vector<std::string> folders;
    if (const std::string own = dirWithoutSeparator(sourcePath, m_rules); !own.empty())
        folders.push_back(own);
    for (std::string &folder : libraryFolders())
        folders.push_back(std::move(folder));
    if (!m_gm2Root.empty())
        for (std::string &folder : gm2DefinitionFolders(m_gm2Root, dialect, m_rules))
            folders.push_back(std::move(folder));
    return folders;
}

std::vector<std::string> DefinitionModules::libraryFolders() const
{
    // An empty library setting names no folder to look in.
    std::vector<std::string> folders = zelkated::libraryFolders(GetLibraryPath(), m_rules);
    // The qualified call above is needed because this member's name hides the free function.
    std::erase(folders, std::string());
    return folders;
}

Gm2Dialect DefinitionModules::dialectOf(const Modula2Module &source, const std::string &sourcePath) const
{
    // Without a root there is no ISO folder to compare with, and front() below needs a non-empty
    // list.
    if (m_gm2Root.empty())
        return Gm2Dialect::Pim;
    // The ISO order names gm2's ISO library first.
    const std::vector<std::string> isoLibrary{gm2DefinitionFolders(m_gm2Root, Gm2Dialect::Iso, m_rules).front()};
    std::vector<std::string> others = searchFolders(sourcePath, Gm2Dialect::Pim);
    // The ISO library may also be among the folders searched for PIM; left in, it would make its
    // modules look available without ISO.
    std::erase(others, isoLibrary.front());
    m_listings.recheck();
    // One import found only in the ISO folder decides. A module found beside the source as well,
    // or found nowhere, leaves the answer at PIM.
    for (const Modula2Import &import : source.imports)
        if (!findModuleFile(import.module, "def", others, m_rules, m_listings)
            && findModuleFile(import.module, "def", isoLibrary, m_rules, m_listings))
            return Gm2Dialect::Iso;
    return Gm2Dialect::Pim;
}

std::optional<std::string> DefinitionModules::definitionFile(std::string_view module, const std::string &sourcePath, Gm2Dialect dialect) const
{
    m_listings.recheck();
    return findModuleFile(module, "def", searchFolders(sourcePath, dialect), m_rules, m_listings);
}

std::shared_ptr<const Modula2Module> DefinitionModules::definition(std::string_view module, const std::string &sourcePath, Gm2Dialect dialect)
{
    const std::optional<std::string> path = definitionFile(module, sourcePath, dialect);
    return path ? read(*path) : nullptr;
}

std::function<std::optional<std::string>(std::string_view module)>
DefinitionModules::definitionFilesFor(const std::string &sourcePath, Gm2Dialect dialect)
{
    // The recheck happens here, once, and not in the returned function, which keeps its own copy
    // of the folders but uses this object's listings through the captured pointer.
    m_listings.recheck();
    return [this, folders = searchFolders(sourcePath, dialect)](std::string_view module) {
        return findModuleFile(module, "def", folders, m_rules, m_listings);
    };
}

std::shared_ptr<const Modula2Module> DefinitionModules::read(const std::string &path)
{
    return m_cache.module(path);
}

} // namespace zelkated
