// The names Ctrl+Space offers: keywords, the module's own declarations, the imported modules' exports.
#include "core/Completion.h"

#include "core/Modula2Keywords.h"
#include "core/Text1252.h"

#include <algorithm>

namespace zelkated {
namespace {

using Kind = CompletionItem::Kind;

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a declaration kind is added. Enumeration values leave through the same break as constants
// and are offered as constants.
Kind kindOf(Modula2Declaration::Kind kind)
{
    switch (kind) {
    case Modula2Declaration::Kind::Procedure: return Kind::Procedure;
    case Modula2Declaration::Kind::Type: return Kind::Type;
    case Modula2Declaration::Kind::Variable: return Kind::Variable;
    case Modula2Declaration::Kind::Module: return Kind::Module;
    case Modula2Declaration::Kind::Constant:
    case Modula2Declaration::Kind::EnumerationValue: break;
    }
    return Kind::Constant;
}

// Gathers the candidates that match one prefix; the prefix is held as a view, so the text behind
// it must outlive the collector.
class Collector
{
public:
    explicit Collector(std::string_view prefix) : m_prefix(prefix) {}

    void add(std::string_view name, Kind kind, std::string_view parameters = {}, std::string_view importFrom = {})
    {
        // Case is ignored, so "wr" matches "WriteLn" through its first two characters; an empty
        // prefix lets every name in.
        if (name.size() >= m_prefix.size() && equalIgnoringCase1252(name.substr(0, m_prefix.size()), m_prefix))
            m_items.push_back({std::string(name), kind, std::string(parameters), std::string(importFrom)});
    }
    void addAll(const std::vector<Modula2Declaration> &declarations)
    {
        for (const Modula2Declaration &declaration : declarations)
            add(declaration.name, kindOf(declaration.kind), declaration.parameters);
    }
    // A FROM import's module: the names its list brings as they are, the
    // rest of the module's exports to be added to the list.
    void addFrom(const Modula2Import &import, const Modula2Module &definition)
    {
        for (const Modula2Declaration &declaration : definition.exports()) {
            // The listed names are matched exactly, case included, unlike the prefix. An empty
            // importFrom marks a name usable as it stands, a module name one that still has to be
            // imported.
            const bool listed = std::ranges::find(import.names, declaration.name) != import.names.end();
            add(declaration.name, kindOf(declaration.kind), declaration.parameters, listed ? "" : import.module);
        }
    }

    std::vector<CompletionItem> take()
    {
        const auto folded = [](const std::string &name) {
            std::string lower = name;
            std::ranges::transform(lower, lower.begin(), [](char c) { return char(lowerCase1252(static_cast<unsigned char>(c))); });
            return lower;
        };
        // Names that differ only in case have equal folded forms, so the item's own ordering
        // decides between them.
        std::ranges::sort(m_items, [&](const CompletionItem &a, const CompletionItem &b) {
            const std::string fa = folded(a.name), fb = folded(b.name);
            return fa != fb ? fa < fb : a < b;
        });
        // The same name twice (a name the source can use and the same name
        // to import) is offered once, as it can be used: that one sorts first.
        const auto repeats = std::ranges::unique(m_items, {}, &CompletionItem::name);
        m_items.erase(repeats.begin(), repeats.end());
        // The list is moved out of the member, so this is the collector's last call.
        return std::move(m_items);
    }

private:
    std::string_view m_prefix;
    std::vector<CompletionItem> m_items;
};

} // namespace

// Gives the place just past the last name of the first matching FROM list: a last name of 5
// characters at column 20 gives column 25. It reads namePlaces in step with names, so a non-empty
// list needs a place for its last name.
std::optional<SourcePlace> endOfFromList(const Modula2Module &source, std::string_view module)
{
    for (const Modula2Import &import : source.imports) {
        if (import.unqualified && import.module == module && !import.names.empty()) {
            SourcePlace end = import.namePlaces.back();
            end.column += int(import.names.back().size());
            return end;
        }
    }
    return std::nullopt;
}

std::vector<CompletionItem> completions(const QualifiedName &typed, const Modula2Module &source, const DefinitionLookup &definitionOf)
{
    Collector collector(typed.name);
    // After a qualifier only that module's exports fit; if the lookup finds no definition, the
    // result is empty.
    if (!typed.qualifier.empty()) {
        if (const Modula2Module *definition = definitionOf(typed.qualifier))
            collector.addAll(definition->exports());
        return collector.take();
    }
    for (std::string_view keyword : kModula2Keywords)
        collector.add(keyword, Kind::Keyword);
    collector.addAll(source.declarations);
    for (const Modula2Import &import : source.imports) {
        collector.add(import.module, Kind::Module);
        // A plain import contributes just the module's name, as its exports are reached through
        // the qualifier branch above.
        if (!import.unqualified)
            continue;
        if (const Modula2Module *definition = definitionOf(import.module))
            collector.addFrom(import, *definition);
    }
    // An implementation module sees its own definition's names without importing them; a procedure
    // declared in both is reduced to one entry by take().
    if (source.kind == Modula2Module::Kind::Implementation)
        if (const Modula2Module *definition = definitionOf(source.name))
            collector.addAll(definition->exports());
    return collector.take();
}

} // namespace zelkated
