// The identifier a lookup takes at the caret: the F1 word, the name F12 goes to, the prefix completion extends.
#include "core/IdentifierAtCaret.h"

namespace zelkated {
namespace {

bool identifierAt(std::string_view line, int i)
{
    return i >= 0 && i < int(line.size()) && isIdentifierByte(static_cast<unsigned char>(line[i]));
}

bool nonBlankAt(std::string_view line, int i)
{
    return i >= 0 && i < int(line.size()) && static_cast<unsigned char>(line[i]) > ' ';
}

// The identifier that holds byte i.
std::pair<int, int> identifierHolding(std::string_view line, int i)
{
    int first = i;
    while (identifierAt(line, first - 1))
        --first;
    int last = i;
    while (identifierAt(line, last))
        ++last;
    return {first, last};
}

// The identifier that ends right before first, after a ".": its qualifier.
std::string qualifierBefore(std::string_view line, int first)
{
    if (first < 1 || line[first - 1] != '.' || !identifierAt(line, first - 2))
        return {};
    const auto [qualifierFirst, qualifierLast] = identifierHolding(line, first - 2);
    return std::string(line.substr(qualifierFirst, qualifierLast - qualifierFirst));
}

} // namespace

bool isIdentifierByte(unsigned char byte)
{
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_')
        return true;
    // The 1252 letters: the Latin-1 block but for the multiplication and
    // division signs, and ƒ Š Œ Ž š œ ž Ÿ ª µ º.
    if (byte >= 0xC0)
        return byte != 0xD7 && byte != 0xF7;
    switch (byte) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return false;
    }
}

std::pair<int, int> identifierAround(std::string_view line, int column)
{
    const int length = int(line.size());
    if (column < 0 || column > length)
        return {column, column};
    if (identifierAt(line, column))
        return identifierHolding(line, column);
    if (identifierAt(line, column - 1))
        return identifierHolding(line, column - 1);
    for (int i = column - 1; nonBlankAt(line, i); --i)
        if (identifierAt(line, i))
            return identifierHolding(line, i);
    for (int i = column; nonBlankAt(line, i); ++i)
        if (identifierAt(line, i))
            return identifierHolding(line, i);
    return {column, column};
}

QualifiedName qualifiedNameAt(std::string_view line, int column)
{
    const auto [first, last] = identifierAround(line, column);
    if (first == last)
        return {};
    return {qualifierBefore(line, first), std::string(line.substr(first, last - first))};
}

QualifiedName qualifiedPrefixBefore(std::string_view line, int column)
{
    if (column < 0 || column > int(line.size()))
        return {};
    int first = column;
    while (identifierAt(line, first - 1))
        --first;
    return {qualifierBefore(line, first), std::string(line.substr(first, column - first))};
}

} // namespace zelkated
