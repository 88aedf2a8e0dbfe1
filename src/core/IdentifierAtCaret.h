// The identifier a lookup takes at the caret: the F1 word, the name F12 goes to, the prefix completion extends.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace zelkated {

// Letters (the ASCII ones and the accented ones of Windows-1252), digits and
// "_": the bytes of an identifier as a lookup takes it.
bool isIdentifierByte(unsigned char byte);

// The identifier under column (a byte column from 0) of line, as [first,
// last): the one the caret touches on either side; else, when the caret
// stands in a run of non-blanks ("x;" after the ";", "Foo()" after the ")"),
// that run's nearest identifier to the left, else to the right. Empty when
// the caret lies beyond the line or between blanks.
std::pair<int, int> identifierAround(std::string_view line, int column);

// The name at the caret and the module it is qualified with: for
// "InOut.WriteString" with the caret in WriteString, {"InOut", "WriteString"};
// qualifier is empty when no "identifier." stands right before the name.
struct QualifiedName {
    std::string qualifier;
    std::string name;
};
QualifiedName qualifiedNameAt(std::string_view line, int column);

// The identifier being typed before the caret and its qualifier, for
// completion: "InOut.Wri|" gives {"InOut", "Wri"}, "x := |" gives {"", ""}.
QualifiedName qualifiedPrefixBefore(std::string_view line, int column);

} // namespace zelkated
