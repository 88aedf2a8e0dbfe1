// The words Modula-2 colours and completes as its own: reserved words and standard identifiers.
#pragma once

#include <array>
#include <string_view>

namespace zelkated {

// Kept in alphabetical order, where a missing or doubled word shows.
inline constexpr std::array<std::string_view, 61> kModula2Keywords = {
    "ABS", "AND", "ARRAY", "BEGIN", "BOOLEAN", "BY", "CAP", "CARDINAL", "CASE", "CHAR",
    "CHR", "CONST", "DEC", "DEFINITION", "DIV", "DO", "ELSE", "ELSIF", "END", "EXIT",
    "EXPORT", "FLOAT", "FOR", "FROM", "HALT", "IF", "IMPLEMENTATION", "IMPORT", "IN", "INC",
    "INTEGER", "LONG", "LOOP", "MAX", "MIN", "MOD", "MODULE", "NEW", "NOT", "ODD",
    "OF", "OR", "ORD", "POINTER", "PROCEDURE", "QUALIFIED", "REAL", "RECORD", "REPEAT", "RETURN",
    "SET", "SIZE", "THEN", "TO", "TRUNC", "TYPE", "UNTIL", "VAL", "VAR", "WHILE",
    "WITH",
};

} // namespace zelkated
