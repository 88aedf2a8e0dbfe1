// The editing rules of one line of Windows-1252 text: indentation, tab stops, words.
#pragma once

#include <string_view>
#include <utility>

namespace zelkated::editing {

// Columns count bytes from 0; a column may lie beyond the line's end.

// Every byte from 0x21 to 0xFF: a word is a run of anything but blanks and
// control characters, punctuation and accented letters included.
constexpr bool isWordByte(unsigned char byte)
{
    return byte > 0x20;
}

// The number of leading bytes with codes 1 to 32.
int indentation(std::string_view line);

// The number of trailing spaces and tabs.
int trailingBlanks(std::string_view line);

// Spaces a Tab at column inserts below the line above that reaches column
// (an empty view when none does): that line's run of non-spaces from column,
// then its run of spaces; if that counts nothing, up to the next tab stop.
int smartTabSpaces(std::string_view lineAbove, int column, int tabWidth);

// Where a word move lands within the line, from column (which lies inside
// the line for wordRight, and after its first byte for wordLeft).
int wordRight(std::string_view line, int column);
int wordLeft(std::string_view line, int column);

// The column a word move from the line above enters this line at.
int firstWordColumn(std::string_view line);

// The run of word bytes that touches column: [first, second).
std::pair<int, int> wordAround(std::string_view line, int column);

} // namespace zelkated::editing
