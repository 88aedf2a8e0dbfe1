// Finding a text in a document's bytes the way the find command compares: through the Windows-1252 lower-case mapping.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelkated {

// The offset of the first occurrence of needle in text that starts at or
// after from, every byte of both compared through lowerCase1252: a plain
// substring, no word test. npos when there is none, when needle is empty or
// when from lies past the end of text.
std::size_t findCaseFolded1252(std::string_view text, std::string_view needle, std::size_t from = 0);

} // namespace zelkated
