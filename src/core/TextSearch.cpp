// Finding a text in a document's bytes the way the find command compares: through the Windows-1252 lower-case mapping.
#include "core/TextSearch.h"

#include "core/Text1252.h"

#include <array>
#include <string>

namespace zelkated {
namespace {

using ByteTable = std::array<unsigned char, 256>;

const ByteTable &foldTable()
{
    static const ByteTable table = [] {
        ByteTable t{};
        for (int b = 0; b < 256; ++b)
            t[std::size_t(b)] = lowerCase1252(static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

} // namespace

// Horspool's search on folded bytes: the window's last byte, folded, tells
// how far the needle can move without passing an occurrence, so a 20 MB
// document is crossed in far fewer steps than it has bytes.
std::size_t findCaseFolded1252(std::string_view text, std::string_view needle, std::size_t from)
{
    const std::size_t m = needle.size();
    if (m == 0 || from > text.size() || m > text.size() - from)
        return std::string_view::npos;
    const ByteTable &fold = foldTable();
    const auto at = [&](std::string_view s, std::size_t i) { return fold[static_cast<unsigned char>(s[i])]; };

    std::string folded(m, '\0');
    for (std::size_t i = 0; i < m; ++i)
        folded[i] = char(at(needle, i));
    std::array<std::size_t, 256> shift;
    shift.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i)
        shift[static_cast<unsigned char>(folded[i])] = m - 1 - i;
    const auto last = static_cast<unsigned char>(folded[m - 1]);

    for (std::size_t pos = from; pos <= text.size() - m;) {
        const unsigned char tail = at(text, pos + m - 1);
        if (tail == last) {
            std::size_t i = 0;
            while (i + 1 < m && at(text, pos + i) == static_cast<unsigned char>(folded[i]))
                ++i;
            if (i + 1 == m)
                return pos;
        }
        pos += shift[tail];
    }
    return std::string_view::npos;
}

} // namespace zelkated
