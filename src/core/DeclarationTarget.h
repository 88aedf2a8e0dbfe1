// Where F12 goes for a name: a declaration of this module, another module's definition, or a declaration in it.
#pragma once

#include "core/IdentifierAtCaret.h"
#include "core/Modula2Module.h"

#include <string>

namespace zelkated {

struct DeclarationTarget {
    enum class Kind {
        None,     // nothing known by that name
        Here,     // a module-level declaration of the source itself, at place
        Module,   // the module named module: its definition
        InModule, // name, declared in module's definition
    };
    Kind kind = Kind::None;
    SourcePlace place;
    std::string module;
    std::string name;
    // InModule only: the name was not imported by the source but may be
    // declared in its own definition (an implementation module sees those).
    bool guessed = false;
};

// In order: a name qualified with an imported module ("M.x"); a name brought
// by FROM M IMPORT; a module-level declaration of the source; an imported
// module's name or the source's own; finally, in an implementation module,
// a name its definition may declare.
DeclarationTarget declarationTarget(const Modula2Module &source, const QualifiedName &at);

} // namespace zelkated
