// What a Modula-2 module says at its top level: kind, name, imports, declarations; read without parsing statements.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

// Lines and columns count from 0; a column counts bytes of its line.
struct SourcePlace {
    int line = 0;
    int column = 0;
    auto operator<=>(const SourcePlace &) const = default;
};

struct Modula2Declaration {
    enum class Kind { Constant, Type, Variable, Procedure, EnumerationValue, Module };
    Kind kind;
    std::string name;
    SourcePlace place;
    // A procedure's formal parameters and result as written, blanks and
    // comments tidied: "(VAR f: File; s: ARRAY OF CHAR): BOOLEAN". Empty
    // for a procedure without either, and for every other kind.
    std::string parameters;
};

struct Modula2Import {
    std::string module;
    SourcePlace place;
    // FROM module IMPORT names; a qualified import ("IMPORT module") has none.
    bool unqualified = false;
    std::vector<std::string> names;
    std::vector<SourcePlace> namePlaces;
};

struct Modula2Module {
    enum class Kind { Unknown, Definition, Implementation, Program };
    Kind kind = Kind::Unknown;
    std::string name;
    SourcePlace namePlace;
    std::vector<Modula2Import> imports;
    // Module-level declarations in source order (local modules' insides and
    // procedures' insides left out).
    std::vector<Modula2Declaration> declarations;

    // The first module-level declaration of name (names are case-sensitive).
    const Modula2Declaration *find(std::string_view name) const;
    // What other modules see: every declaration of a definition module, of
    // no other kind.
    const std::vector<Modula2Declaration> &exports() const;
    // The import that names module, and the FROM import that brings name.
    const Modula2Import *importOf(std::string_view module) const;
    const Modula2Import *importBringing(std::string_view name) const;
};

// Reads Windows-1252 source bytes. Never fails: text it cannot follow
// (a half-typed declaration, say) is skipped up to the next ";" or the next
// CONST, TYPE, VAR, PROCEDURE or BEGIN.
Modula2Module readModula2Module(std::string_view source);

// The start of a source: at least its first n bytes when it has so many
// (more does no harm), and whether they are all of it.
struct SourceStart {
    std::string bytes;
    bool whole = false;
};
// Gives the start of a source for n; nullopt when it cannot be read.
using SourceStartReader = std::function<std::optional<SourceStart>(std::size_t n)>;

// The most of a source read for its heading and declarations: a file of
// any size may stand under a module's name.
inline constexpr std::size_t ModuleReadLimit = 8u << 20;

// The same reading from no more of a source than its heading and
// declarations need: a start of 64 KB, then four times as much each time,
// until the declarations end (at the module's BEGIN or END) inside it, it
// is the whole source, or it reaches ModuleReadLimit. nullopt when the
// source cannot be read.
std::optional<Modula2Module> readModula2Module(const SourceStartReader &source);

} // namespace zelkated
