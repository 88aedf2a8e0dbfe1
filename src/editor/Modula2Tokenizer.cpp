// Cuts one line of Modula-2 text (Windows-1252 bytes) into coloured token runs.
#include "editor/Modula2Tokenizer.h"

#include "core/Modula2Keywords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace zelkated {
namespace {

using Attribute = Modula2Tokenizer::Attribute;
using State = Modula2Tokenizer::State;
using Run = Modula2Tokenizer::Run;

constexpr const auto &kKeywords = kModula2Keywords;

// The last 16 bytes of a word, each with bit 5 cleared, as two integers,
// the last byte lowest: a word's bytes shift in one by one as it is scanned.
// Clearing bit 5 upper-cases a to z and turns no other byte into a letter,
// so a word of letters and another word have the same bytes here exactly
// when they are the same word in any case; lengths tell "END" from " END",
// whose space becomes a 0 like the bytes before a word.
struct WordKey {
    std::uint64_t older = 0;
    std::uint64_t recent = 0;
    bool operator==(const WordKey &) const = default;

    constexpr WordKey followedBy(unsigned char c) const
    {
        return {older << 8 | recent >> 56, recent << 8 | (c & 0xDFu)};
    }
};

constexpr std::size_t kLongestKeyword = std::ranges::max(kKeywords, {}, &std::string_view::size).size();
static_assert(kLongestKeyword <= 15);

// A word's key: its bytes, shifted in, and its length, 1 to kLongestKeyword,
// in the top byte, which no byte of such a word reaches.
constexpr WordKey withLength(WordKey bytes, std::size_t length)
{
    return {bytes.older | std::uint64_t(length) << 56, bytes.recent};
}

constexpr WordKey keyOf(std::string_view word)
{
    WordKey bytes;
    for (const char c : word)
        bytes = bytes.followedBy(static_cast<unsigned char>(c));
    return withLength(bytes, word.size());
}

// The keywords in a table eight times their number, each in a slot of its
// own, so that one probe and one comparison, without a branch on the answer,
// tell a keyword from an identifier.
constexpr std::size_t kKeywordSlots = 512;
static_assert(kKeywordSlots >= 8 * kKeywords.size() && std::has_single_bit(kKeywordSlots));

// The shift is one at which the keywords land in distinct slots; the
// table's builder stops the compilation if they ever do not.
constexpr std::size_t slotOf(const WordKey &key)
{
    const std::uint64_t mixed = key.older * 0x9E3779B97F4A7C15u ^ key.recent * 0xC2B2AE3D27D4EB4Fu;
    return std::size_t(mixed >> 25) & (kKeywordSlots - 1);
}

// An empty slot holds the key of the empty word, which no lookup asks for.
constexpr std::array<WordKey, kKeywordSlots> kKeywordTable = [] {
    std::array<WordKey, kKeywordSlots> table{};
    for (std::string_view keyword : kKeywords) {
        const WordKey key = keyOf(keyword);
        if (table[slotOf(key)] != WordKey{})
            throw "two keywords share a slot: change the shift in slotOf"; // stops the compilation
        table[slotOf(key)] = key;
    }
    return table;
}();

// key is that of a word of 1 to kLongestKeyword bytes.
inline bool isKeywordKey(const WordKey &key)
{
    const WordKey &slot = kKeywordTable[slotOf(key)];
    return ((slot.older ^ key.older) | (slot.recent ^ key.recent)) == 0;
}

// What the first byte of a token decides.
enum Lead : std::uint8_t { LeadSymbol, LeadSpace, LeadWord, LeadDigit, LeadParen, LeadSlash, LeadDollar, LeadHash, LeadQuote };

// What a byte may continue.
enum Member : std::uint8_t {
    InSpace = 1,
    InWord = 2,     // letters, digits, "_"
    InDigits = 4,
    InHex = 8,
    InNumber = 16,  // digits, ".", "e", "E"; "x" switches to hexadecimal
};

struct CharTables {
    std::array<std::uint8_t, 256> lead{};
    std::array<std::uint8_t, 256> member{};
};

constexpr CharTables makeTables()
{
    CharTables t;
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        const bool space = (c >= 1 && c <= 32) && c != 10 && c != 13;
        std::uint8_t m = 0;
        if (space)
            m |= InSpace;
        if (letter || digit || c == '_')
            m |= InWord;
        if (digit)
            m |= InDigits | InNumber;
        if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
            m |= InHex;
        if (c == '.' || c == 'e' || c == 'E')
            m |= InNumber;
        t.member[c] = m;

        std::uint8_t l = LeadSymbol;
        if (space)
            l = LeadSpace;
        else if (letter || c == '_')
            l = LeadWord;
        else if (digit)
            l = LeadDigit;
        else if (c == '(')
            l = LeadParen;
        else if (c == '/')
            l = LeadSlash;
        else if (c == '$')
            l = LeadDollar;
        else if (c == '#')
            l = LeadHash;
        else if (c == '\'' || c == '"')
            l = LeadQuote;
        t.lead[c] = l;
    }
    return t;
}

constexpr CharTables kTables = makeTables();

inline bool isMember(unsigned char c, Member m)
{
    return kTables.member[c] & m;
}

// Scans inside depth open comments from from, the first byte that no token
// has taken yet: a "(*" opens one more, a "*)" closes one. Returns the index
// just past the "*)" that closes the outermost, or npos when the text ends
// first, depth then holding how many stay open. Each "*" belongs to one of
// the two alone, so "(*)" opens a comment and does not close it.
std::size_t commentEnd(const unsigned char *s, std::size_t n, std::size_t from, std::uint32_t &depth)
{
    std::size_t i = from;
    while (i < n) {
        const void *p = std::memchr(s + i, '*', n - i);
        if (!p)
            return std::string_view::npos;
        const std::size_t j = static_cast<const unsigned char *>(p) - s;
        if (j > i && s[j - 1] == '(') {
            ++depth;
            i = j + 1;
            continue;
        }
        // Of a run of "*", as in a row of them drawn across a comment, only
        // the last can close.
        i = j + 1;
        while (i < n && s[i] == '*')
            ++i;
        if (i < n && s[i] == ')') {
            ++i;
            if (--depth == 0)
                return i;
        }
    }
    return std::string_view::npos;
}

std::size_t skip(const unsigned char *s, std::size_t n, std::size_t i, Member m)
{
    while (i < n && isMember(s[i], m))
        ++i;
    return i;
}

// A digit, then digits, "." and "E" in any case of "e"; a ".." ends the number
// before its first dot, and an "x" turns the rest into hexadecimal digits.
std::size_t numberEnd(const unsigned char *s, std::size_t n, std::size_t i)
{
    for (++i; i < n; ++i) {
        const unsigned char c = s[i];
        if (c == 'x')
            return skip(s, n, i + 1, InHex);
        if (!isMember(c, InNumber) || (c == '.' && i + 1 < n && s[i + 1] == '.'))
            break;
    }
    return i;
}

// A string runs to the next quote of the kind that opened it, "'" or '"';
// an opening quote directly followed by two more takes them into the opening.
std::size_t stringEnd(const unsigned char *s, std::size_t n, std::size_t i)
{
    const unsigned char quote = s[i++];
    if (i + 1 < n && s[i] == quote && s[i + 1] == quote)
        i += 2;
    const void *p = std::memchr(s + i, quote, n - i);
    return p ? static_cast<const unsigned char *>(p) - s + 1 : n;
}

// Index of the first CR or LF at or after i, or n.
std::size_t lineEnd(const unsigned char *s, std::size_t n, std::size_t i)
{
    while (i < n && s[i] != '\n' && s[i] != '\r')
        ++i;
    return i;
}

// The bytes that can open a comment, a line comment or a string: no token
// that starts elsewhere takes one in, so they alone can change the state.
constexpr std::array<bool, 256> kStateLeads = [] {
    std::array<bool, 256> leads{};
    leads['('] = leads['/'] = leads['\''] = leads['"'] = true;
    return leads;
}();

} // namespace

bool Modula2Tokenizer::isKeyword(std::string_view word)
{
    return !word.empty() && word.size() <= kLongestKeyword && isKeywordKey(keyOf(word));
}

std::string_view Modula2Tokenizer::attributeName(Attribute attribute)
{
    switch (attribute) {
    case Attribute::Space: return "Space";
    case Attribute::Identifier: return "Identifier";
    case Attribute::ReservedWord: return "Reserved word";
    case Attribute::Comment: return "Comment";
    case Attribute::Number: return "Number";
    case Attribute::String: return "String";
    case Attribute::Symbol: return "Symbol";
    case Attribute::Preprocessor: return "Preprocessor";
    }
    return {};
}

Modula2Tokenizer::State Modula2Tokenizer::tokenizeLine(std::string_view line, State start,
                                                       std::vector<Run> &runs)
{
    const auto *s = reinterpret_cast<const unsigned char *>(line.data());
    const std::size_t n = line.size();
    auto push = [&runs](std::size_t from, std::size_t to, Attribute attribute) {
        runs.push_back({std::uint32_t(from), std::uint32_t(to - from), attribute});
    };

    std::size_t i = 0;
    std::uint32_t depth = start.commentDepth;
    if (depth > 0) {
        const std::size_t end = commentEnd(s, n, 0, depth);
        if (end == std::string_view::npos) {
            if (n > 0)
                push(0, n, Attribute::Comment);
            return {depth};
        }
        push(0, end, Attribute::Comment);
        i = end;
    }

    while (i < n) {
        const std::size_t from = i;
        const unsigned char c = s[i];
        const std::uint8_t lead = kTables.lead[c];
        // Words and blanks make two tokens in three: a branch for each, which
        // the processor foresees from the tokens before, costs less than the
        // switch's jump through a table, which it foresees worse.
        if (lead == LeadWord) {
            WordKey bytes = WordKey{}.followedBy(c);
            for (++i; i < n && isMember(s[i], InWord); ++i)
                bytes = bytes.followedBy(s[i]);
            const std::size_t length = i - from;
            const bool keyword = length <= kLongestKeyword && isKeywordKey(withLength(bytes, length));
            push(from, i, keyword ? Attribute::ReservedWord : Attribute::Identifier);
            continue;
        }
        if (lead == LeadSpace) {
            i = skip(s, n, i + 1, InSpace);
            push(from, i, Attribute::Space);
            continue;
        }
        switch (lead) {
        case LeadDigit:
            i = numberEnd(s, n, i);
            push(from, i, Attribute::Number);
            break;
        case LeadParen:
            if (i + 1 < n && s[i + 1] == '*') {
                depth = 1;
                const std::size_t end = commentEnd(s, n, i + 2, depth);
                if (end == std::string_view::npos) {
                    push(from, n, Attribute::Comment);
                    return {depth};
                }
                i = end;
                push(from, i, Attribute::Comment);
            } else {
                i += i + 1 < n && s[i + 1] == '.' ? 2 : 1;
                push(from, i, Attribute::Symbol);
            }
            break;
        case LeadSlash:
            if (i + 1 < n && s[i + 1] == '/') {
                push(from, n, Attribute::Comment);
                return {};
            }
            push(from, ++i, Attribute::Symbol);
            break;
        case LeadDollar:
            i = skip(s, n, i + 1, InHex);
            push(from, i, Attribute::Number);
            break;
        case LeadHash:
            i = skip(s, n, i + 1, InDigits);
            push(from, i, Attribute::String);
            break;
        case LeadQuote:
            i = stringEnd(s, n, i);
            push(from, i, Attribute::String);
            break;
        default:
            push(from, ++i, Attribute::Symbol);
            break;
        }
    }
    return {};
}

Modula2Tokenizer::State Modula2Tokenizer::stateAfterLines(std::string_view text, State start)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    // The two bytes of a "(*" or a "*)" are next to each other, never split
    // by a line break, so a search across the lines finds what the
    // line-by-line one finds.
    std::size_t i = 0;
    std::uint32_t depth = start.commentDepth;
    if (depth > 0) {
        i = commentEnd(s, n, 0, depth);
        if (i == std::string_view::npos)
            return {depth};
    }
    while (i < n) {
        if (!kStateLeads[s[i]]) {
            ++i;
            continue;
        }
        const unsigned char next = i + 1 < n ? s[i + 1] : 0;
        if (s[i] == '(' && next == '*') {
            depth = 1;
            i = commentEnd(s, n, i + 2, depth);
            if (i == std::string_view::npos)
                return {depth};
        } else if (s[i] == '/' && next == '/') {
            i = lineEnd(s, n, i + 2);
        } else if (s[i] == '\'' || s[i] == '"') {
            const std::size_t end = lineEnd(s, n, i + 1);
            i = stringEnd(s, end, i);
        } else {
            ++i;
        }
    }
    return {};
}

} // namespace zelkated
