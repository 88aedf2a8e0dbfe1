// The definition modules a source can import: found beside it, in the library folders or in gm2's own, and read once.
#pragma once

#include "core/ModuleCache.h"
#include "core/ModuleFiles.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

class DefinitionModules
{
public:
    // gm2Root: gm2's own library root; empty when there is none.
    explicit DefinitionModules(std::string gm2Root = {}, PathRules rules = platform::pathRules());

    // Where a source at sourcePath looks for a module, in order: its own
    // folder, the library setting's folders (M2LIB as it is now), gm2's
    // folders for the dialect.
    std::vector<std::string> searchFolders(const std::string &sourcePath, Gm2Dialect dialect) const;
    // The library setting's folders (M2LIB as it is now), in order.
    std::vector<std::string> libraryFolders() const;
    // The dialect a source needs: ISO when it imports a module that only
    // gm2's ISO library has, PIM otherwise.
    Gm2Dialect dialectOf(const Modula2Module &source, const std::string &sourcePath) const;

    std::optional<std::string> definitionFile(std::string_view module, const std::string &sourcePath, Gm2Dialect dialect) const;
    // The module read from that file; null when there is none.
    std::shared_ptr<const Modula2Module> definition(std::string_view module, const std::string &sourcePath, Gm2Dialect dialect);
    // definitionFile() for many modules of one source: the folders worked
    // out, and looked at again, once for all of them. Valid while this lives.
    std::function<std::optional<std::string>(std::string_view module)> definitionFilesFor(const std::string &sourcePath,
                                                                                          Gm2Dialect dialect);
    // The module in the file at path, through the same cache; null when it cannot be read.
    std::shared_ptr<const Modula2Module> read(const std::string &path);

private:
    std::string m_gm2Root;
    PathRules m_rules;
    ModuleCache m_cache;
    // Looked at again by each call, so that a module file made or removed
    // since the last one is seen.
    mutable FolderListings m_listings;
};

} // namespace zelkated
