// The editing rules of one line of Windows-1252 text: indentation, tab stops, words.
#include "editor/EditingRules.h"

namespace zelkated::editing {

namespace {

bool isWord(std::string_view line, int column)
{
    return isWordByte(static_cast<unsigned char>(line[std::size_t(column)]));
}

} // namespace

int indentation(std::string_view line)
{
    int n = 0;
    // The lower bound keeps out NUL and, where char is signed, bytes above 127, which compare as
    // negative.
    while (n < int(line.size()) && line[std::size_t(n)] >= 1 && line[std::size_t(n)] <= 32)
        ++n;
    return n;
}

// On a line of nothing but blanks this is the whole length.
int trailingBlanks(std::string_view line)
{
    int n = 0;
    while (n < int(line.size())) {
        const char c = line[line.size() - 1 - std::size_t(n)];
        if (c != ' ' && c != '\t')
            break;
        ++n;
    }
    return n;
}

int smartTabSpaces(std::string_view lineAbove, int column, int tabWidth)
{
    const int length = int(lineAbove.size());
    int end = column;
    if (column < length) {
        // Under "abc  def", column 1 runs to 3, then over the blanks to 5, giving 4 spaces.
        while (end < length && lineAbove[std::size_t(end)] != ' ')
            ++end;
        while (end < length && lineAbove[std::size_t(end)] == ' ')
            ++end;
    }
    if (end > column)
        return end - column;
    // Reached only with column at or past the end of the line above: column 10 with width 8 gives
    // 6. tabWidth must not be zero.
    return tabWidth - column % tabWidth;
}

// From 0 in "ab, cd" this gives 4; with no later word, the line's length.
int wordRight(std::string_view line, int column)
{
    const int length = int(line.size());
    while (column < length && isWord(line, column))
        ++column;
    while (column < length && !isWord(line, column))
        ++column;
    return column;
}

// Looks at the byte before column, so column must not exceed the line's length.
int wordLeft(std::string_view line, int column)
{
    while (column > 0 && !isWord(line, column - 1))
        --column;
    while (column > 0 && isWord(line, column - 1))
        --column;
    return column;
}

int firstWordColumn(std::string_view line)
{
    for (int column = 0; column < int(line.size()); ++column)
        if (isWord(line, column))
            return column;
    // A line without words gives the same 0 as one starting with a word.
    return 0;
}

// A column just after a word still finds it; touching no word, both ends equal column.
std::pair<int, int> wordAround(std::string_view line, int column)
{
    const int length = int(line.size());
    if (column > length)
        return {column, column};
    int first = column;
    while (first > 0 && isWord(line, first - 1))
        --first;
    int last = column;
    while (last < length && isWord(line, last))
        ++last;
    return {first, last};
}

} // namespace zelkated::editing
