// Finding a text in Windows-1252 bytes without regard to letter case.
#pragma once

#include <string>
#include <string_view>

namespace zelkated {

// A text to look for, folded once through the 1252 lower-case table and then
// looked for in any number of texts.
class FoldedFinder
{
public:
    explicit FoldedFinder(std::string_view text);

    // Where the text first occurs in haystack, both compared lower-cased;
    // npos when it does not occur. An empty text occurs nowhere.
    std::size_t findIn(std::string_view haystack) const;

    std::size_t size() const { return m_folded.size(); }

private:
    bool matchesAt(const char *place) const;

    std::string m_folded;
    // Two places in the text whose bytes are rare in source text, and each
    // byte that folds to the text's byte there: a folded letter has at most
    // one capital, so two spellings suffice (the same byte twice when there
    // is none). Candidates are places where both fit.
    std::size_t m_rareAt[2] = {};
    unsigned char m_rare[2][2] = {};
};

} // namespace zelkated
