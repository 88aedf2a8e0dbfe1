// Where F12 goes for a name: a declaration of this module, another module's definition, or a declaration in it.
#include "core/DeclarationTarget.h"

namespace zelkated {
namespace {

using Kind = DeclarationTarget::Kind;

DeclarationTarget target(Kind kind, std::string module = {}, std::string name = {})
{
    DeclarationTarget result;
    result.kind = kind;
    result.module = std::move(module);
    result.name = std::move(name);
    return result;
}

} // namespace

DeclarationTarget declarationTarget(const Modula2Module &source, const QualifiedName &at)
{
    if (at.name.empty())
        return {};
    // "r.field" on a variable r is no module's name: nothing to go to.
    if (!at.qualifier.empty())
        return source.importOf(at.qualifier) ? target(Kind::InModule, at.qualifier, at.name) : DeclarationTarget{};
    if (const Modula2Import *import = source.importBringing(at.name))
        return target(Kind::InModule, import->module, at.name);
    if (const Modula2Declaration *declaration = source.find(at.name)) {
        DeclarationTarget here = target(Kind::Here);
        here.place = declaration->place;
        return here;
    }
    if (source.importOf(at.name) || at.name == source.name)
        return target(Kind::Module, at.name);
    if (source.kind == Modula2Module::Kind::Implementation) {
        DeclarationTarget guess = target(Kind::InModule, source.name, at.name);
        guess.guessed = true;
        return guess;
    }
    return {};
}

} // namespace zelkated
