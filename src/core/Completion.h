// The names Ctrl+Space offers: keywords, the module's own declarations, the imported modules' exports.
#pragma once

#include "core/IdentifierAtCaret.h"
#include "core/Modula2Module.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

struct CompletionItem {
    enum class Kind { Keyword, Module, Procedure, Type, Variable, Constant };
    std::string name;
    Kind kind;
    // A procedure's parameter list and result, as Modula2Declaration has it.
    std::string parameters;
    // Set for an export of a module the source imports from (FROM M IMPORT)
    // that its list lacks: the module whose list must take the name for the
    // source to use it.
    std::string importFrom;
    auto operator<=>(const CompletionItem &) const = default;
};

// The definition module of a module name, or null when none is found.
using DefinitionLookup = std::function<const Modula2Module *(std::string_view module)>;

// A FROM list that takes one more name: the place just after its last name.
// nullopt when the source has no FROM import of module with a name in it.
std::optional<SourcePlace> endOfFromList(const Modula2Module &source, std::string_view module);

// The items whose names start with typed.name, ignoring letter case, sorted
// by name (ignoring case, then bytewise) without repeats. After a qualifier
// ("InOut.Wri"): the qualifier module's exports. Otherwise what the source
// can use as it stands: the keywords, its module-level declarations, the
// imported modules' names, the names its FROM lists bring, and for an
// implementation module its own definition's exports; then the other exports
// of the modules it imports from, each with importFrom set.
std::vector<CompletionItem> completions(const QualifiedName &typed, const Modula2Module &source, const DefinitionLookup &definitionOf);

} // namespace zelkated
