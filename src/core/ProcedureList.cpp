// The procedures of a Modula-2 module, nested ones under theirs, and the module body: the list to go to one from.
#include "core/ProcedureList.h"

#include "core/Modula2Scanner.h"
#include "core/Text1252.h"

namespace zelkated {
namespace {

using Kind = Modula2Token::Kind;

bool startsWithIgnoringCase(std::string_view name, std::string_view typed)
{
    return name.size() >= typed.size() && equalIgnoringCase1252(name.substr(0, typed.size()), typed);
}

bool holdsLettersInOrder(std::string_view name, std::string_view typed)
{
    std::size_t next = 0;
    for (const char c : name) {
        if (next < typed.size() && lowerCase1252((unsigned char)c) == lowerCase1252((unsigned char)typed[next]))
            ++next;
    }
    return next == typed.size();
}

} // namespace

std::vector<ProcedureEntry> procedureList(std::string_view source)
{
    Modula2Scanner scanner(source);
    std::vector<ProcedureEntry> entries;
    // The procedures open around the scanner's place, innermost last.
    std::vector<std::string_view> open;
    bool definition = false;
    bool bodyFound = false;
    Modula2Token token = scanner.next();
    // The module's heading: [DEFINITION | IMPLEMENTATION] MODULE name.
    while (token.kind != Kind::End && (token.is("DEFINITION") || token.is("IMPLEMENTATION"))) {
        definition = token.is("DEFINITION");
        token = scanner.next();
    }
    if (token.is("MODULE")) {
        token = scanner.next();
        // A definition module has no body to go to.
        if (token.kind == Kind::Identifier && !definition)
            entries.push_back({std::string(token.text), 0, {token.line, token.column}, true});
        if (token.kind == Kind::Identifier)
            token = scanner.next();
    }
    while (token.kind != Kind::End) {
        if (token.is("PROCEDURE")) {
            token = scanner.next();
            // A procedure type ("PROCEDURE (INTEGER)", "PROCEDURE;") has no name.
            if (token.kind != Kind::Identifier)
                continue;
            entries.push_back({std::string(token.text), int(open.size()), {token.line, token.column}, false});
            const std::string_view name = token.text;
            // Past the heading's parameters to its ";", then a FORWARD perhaps.
            int parentheses = 0;
            while ((token = scanner.next()).kind != Kind::End && !(parentheses == 0 && token.is(";"))) {
                parentheses += token.is("(") - token.is(")");
            }
            token = scanner.next();
            if (!definition && !token.is("FORWARD"))
                open.push_back(name);
            continue;
        }
        // A local module holds its own procedures and body.
        if (token.is("MODULE")) {
            token = scanner.next();
            if (token.kind == Kind::Identifier) {
                entries.push_back({std::string(token.text), int(open.size()), {token.line, token.column}, false});
                open.push_back(token.text);
            }
            continue;
        }
        if (token.is("END")) {
            token = scanner.next();
            if (!open.empty() && token.kind == Kind::Identifier && token.text == open.back())
                open.pop_back();
            continue;
        }
        if (token.is("BEGIN") && open.empty() && !bodyFound && !entries.empty() && entries.front().isModuleBody) {
            entries.front().place = {token.line, token.column};
            bodyFound = true;
        }
        token = scanner.next();
    }
    return entries;
}

std::vector<std::size_t> narrowedProcedures(const std::vector<ProcedureEntry> &entries, std::string_view typed)
{
    std::vector<std::size_t> prefixed;
    std::vector<std::size_t> holding;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (startsWithIgnoringCase(entries[i].name, typed))
            prefixed.push_back(i);
        else if (holdsLettersInOrder(entries[i].name, typed))
            holding.push_back(i);
    }
    prefixed.insert(prefixed.end(), holding.begin(), holding.end());
    return prefixed;
}

} // namespace zelkated
