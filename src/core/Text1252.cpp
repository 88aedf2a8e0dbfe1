// Lossless conversion between Windows-1252 bytes and UTF-8.
#include "core/Text1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zelkated {
namespace {

// 0x80..0x9F; the rest of the byte range is Latin-1 and maps to itself.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are the longest form needed, as the code points come from codePointOf1252 and stay
// below 0x10000: 0x20AC is written as E2 82 AC.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The end of the ASCII bytes from i on: both encodings write them alike, so
// they are copied as one piece rather than converted one by one.
std::size_t asciiEnd(std::string_view text, std::size_t i)
{
    // Eight bytes at a time while none has its high bit set: most of any
    // text is ASCII.
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    // The bound keeps the eight-byte read inside the text, and memcpy allows it to start at an
    // unaligned address.
    for (std::uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & highBits)
            break;
    }
    // Finds the exact byte within the word that stopped the loop above, or walks the last seven
    // bytes or fewer.
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

char to1252(char32_t cp)
{
    // 0x80 to 0x9F is left to the table: 0x81 finds itself there, while 0x80, whose slot holds
    // 0x20AC, ends as '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return char(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return char(0x80 + i);
    return '?';
}

} // namespace

unsigned char lowerCase1252(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    // These pairs lie 0x10 apart, not 0x20: 0x8A becomes 0x9A.
    if (c == 0x8A || c == 0x8C || c == 0x8E)
        return c + 0x10;
    if (c == 0x9F)
        return 0xFF;
    return c;
}

const std::array<unsigned char, 256> &lowerCaseTable1252()
{
    // Built on the first call, which the language makes safe between threads, then shared.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = lowerCase1252((unsigned char)b);
        return t;
    }();
    return table;
}

bool equalIgnoringCase1252(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerCase1252(a[i]) != lowerCase1252(b[i]))
            return false;
    return true;
}

char32_t codePointOf1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char32_t(byte);
}

std::string toUtf8From1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    appendUtf8From1252(out, bytes);
    return out;
}

std::string to1252FromUtf8(std::string_view utf8)
{
    std::string out;
    // Enough for the whole result, since each step below consumes at least one byte for the one it
    // writes.
    out.reserve(utf8.size());
    append1252FromUtf8(out, utf8);
    return out;
}

void appendUtf8From1252(std::string &out, std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t end = asciiEnd(bytes, i);
        out.append(bytes.data() + i, end - i);
        if (end == bytes.size())
            break;
        // The loop's own ++i then steps over the byte converted here.
        i = end;
        appendUtf8(out, codePointOf1252(static_cast<unsigned char>(bytes[i])));
    }
}

void append1252FromUtf8(std::string &out, std::string_view utf8)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t end = asciiEnd(utf8, i);
        out.append(utf8.data() + i, end - i);
        i = end;
        if (i == utf8.size())
            break;
        const unsigned char b = utf8[i];
        // The count of continuation bytes the lead byte announces, or -1 for a byte that cannot
        // lead, such as a stray 0x82.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + extra >= utf8.size() + (extra == 0 ? 1 : 0)) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, five, four or three bits: C3 AD gives 3, then 3
        // << 6 | 0x2D = 0xED.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = utf8[i + k];
            if ((c & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            out += '?';
            // Only the lead byte is skipped, so the byte that broke the sequence is read afresh:
            // C3 41 gives "?A".
            ++i;
            continue;
        }
        out += to1252(cp);
        i += extra + 1;
    }
}

} // namespace zelkated
