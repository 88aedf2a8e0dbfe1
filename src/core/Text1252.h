// Lossless conversion between Windows-1252 bytes and UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zelkated {

// Every byte maps to one code point and back; the five bytes 1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, so no byte is ever lost on the way through a widget.
std::string toUtf8From1252(std::string_view bytes);

// Code points outside the table become '?'; invalid UTF-8 bytes too.
std::string to1252FromUtf8(std::string_view utf8);

// The same conversions appended to out, for callers that convert a text
// piece by piece into one buffer.
void appendUtf8From1252(std::string &out, std::string_view bytes);
void append1252FromUtf8(std::string &out, std::string_view utf8);

// The small letter of a 1252 capital: A-Z, the Latin-1 block but for the
// multiplication sign, and the four pairs of 0x80..0x9F (Š Œ Ž Ÿ); every
// other byte unchanged.
unsigned char lowerCase1252(unsigned char byte);

// Whether a and b hold the same bytes after lowerCase1252.
bool equalIgnoringCase1252(std::string_view a, std::string_view b);

// lowerCase1252 of every byte, indexed by the byte: the fold of a search loop.
const std::array<unsigned char, 256> &lowerCaseTable1252();

// The code point a 1252 byte stands for.
char32_t codePointOf1252(unsigned char byte);

} // namespace zelkated
