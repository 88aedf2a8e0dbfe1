// Finding a text in Windows-1252 bytes without regard to letter case.
#include "core/FoldedFind.h"

#include "core/Text1252.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZELKATED_SSE2 1
#endif

namespace zelkated {
namespace {

// The bytes whose small letter is folded: itself, and its capital if it has one.
void spellingsOf(unsigned char folded, unsigned char (&spellings)[2])
{
    const auto &lower = lowerCaseTable1252();
    spellings[0] = spellings[1] = folded;
    for (int b = 0; b < 256; ++b) {
        if (b != folded && lower[b] == folded)
            spellings[1] = (unsigned char)b;
    }
}

// How common a folded byte is in source text: blanks, line breaks, then
// letters by their frequency in English and code, frequent punctuation and
// digits among them. Bytes not listed (accented letters, rare signs) are
// rarest of all.
std::size_t commonness(unsigned char folded)
{
    constexpr std::string_view byFrequency = " \t\r\netaoinsrhl;dc(),.u:m=f*p0g1wyb2_vk'3x4j5q6z789";
    const std::size_t at = byFrequency.find(char(folded));
    return at == std::string_view::npos ? 0 : byFrequency.size() - at;
}

} // namespace

FoldedFinder::FoldedFinder(std::string_view text)
{
    const auto &lower = lowerCaseTable1252();
    m_folded.reserve(text.size());
    for (unsigned char c : text)
        m_folded += char(lower[c]);
    if (m_folded.empty())
        return;
    // The rarest byte, then the rarest at another place (the same place for
    // a one-byte text).
    auto rarestExcept = [this](std::size_t skipped) {
        std::size_t best = skipped == 0 && m_folded.size() > 1 ? 1 : 0;
        for (std::size_t i = 0; i < m_folded.size(); ++i) {
            if (i != skipped && commonness((unsigned char)m_folded[i]) < commonness((unsigned char)m_folded[best]))
                best = i;
        }
        return best;
    };
    m_rareAt[0] = rarestExcept(m_folded.size());
    m_rareAt[1] = rarestExcept(m_rareAt[0]);
    for (int k = 0; k < 2; ++k)
        spellingsOf((unsigned char)m_folded[m_rareAt[k]], m_rare[k]);
}

bool FoldedFinder::matchesAt(const char *place) const
{
    const auto &lower = lowerCaseTable1252();
    for (std::size_t k = 0; k < m_folded.size(); ++k) {
        if (lower[(unsigned char)place[k]] != (unsigned char)m_folded[k])
            return false;
    }
    return true;
}

// Candidates are places where both rare bytes fit, tested sixteen places at
// a time; only those are compared in full.
std::size_t FoldedFinder::findIn(std::string_view haystack) const
{
    const std::size_t m = m_folded.size();
    if (m == 0 || haystack.size() < m)
        return std::string_view::npos;
    const char *data = haystack.data();
    const std::size_t lastPlace = haystack.size() - m; // the last place an occurrence can start
    std::size_t i = 0;
#ifdef ZELKATED_SSE2
    const __m128i a0 = _mm_set1_epi8(char(m_rare[0][0])), a1 = _mm_set1_epi8(char(m_rare[0][1]));
    const __m128i b0 = _mm_set1_epi8(char(m_rare[1][0])), b1 = _mm_set1_epi8(char(m_rare[1][1]));
    for (; i + 16 <= lastPlace + 1; i += 16) {
        const __m128i as = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + m_rareAt[0]));
        const __m128i bs = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + m_rareAt[1]));
        const __m128i aFits = _mm_or_si128(_mm_cmpeq_epi8(as, a0), _mm_cmpeq_epi8(as, a1));
        const __m128i bFits = _mm_or_si128(_mm_cmpeq_epi8(bs, b0), _mm_cmpeq_epi8(bs, b1));
        unsigned candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(aFits, bFits)));
        while (candidates) {
            const int bit = std::countr_zero(candidates);
            if (matchesAt(data + i + bit))
                return i + bit;
            candidates &= candidates - 1;
        }
    }
#endif
    for (; i <= lastPlace; ++i) {
        const auto a = (unsigned char)data[i + m_rareAt[0]];
        if ((a == m_rare[0][0] || a == m_rare[0][1]) && matchesAt(data + i))
            return i;
    }
    return std::string_view::npos;
}

} // namespace zelkated
