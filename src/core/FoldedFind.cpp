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

} // namespace

FoldedFinder::FoldedFinder(std::string_view text)
{
    const auto &lower = lowerCaseTable1252();
    m_folded.reserve(text.size());
    for (unsigned char c : text)
        m_folded += char(lower[c]);
    if (!m_folded.empty()) {
        spellingsOf(m_folded.front(), m_first);
        spellingsOf(m_folded.back(), m_last);
    }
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

// Candidates are places whose first and last bytes both fit, tested sixteen
// places at a time; only those are compared in full.
std::size_t FoldedFinder::findIn(std::string_view haystack) const
{
    const std::size_t m = m_folded.size();
    if (m == 0 || haystack.size() < m)
        return std::string_view::npos;
    const char *data = haystack.data();
    const std::size_t lastPlace = haystack.size() - m; // the last place an occurrence can start
    std::size_t i = 0;
#ifdef ZELKATED_SSE2
    const __m128i first0 = _mm_set1_epi8(char(m_first[0])), first1 = _mm_set1_epi8(char(m_first[1]));
    const __m128i last0 = _mm_set1_epi8(char(m_last[0])), last1 = _mm_set1_epi8(char(m_last[1]));
    for (; i + 16 <= lastPlace + 1; i += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + m - 1));
        const __m128i headFits = _mm_or_si128(_mm_cmpeq_epi8(heads, first0), _mm_cmpeq_epi8(heads, first1));
        const __m128i tailFits = _mm_or_si128(_mm_cmpeq_epi8(tails, last0), _mm_cmpeq_epi8(tails, last1));
        unsigned candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(headFits, tailFits)));
        while (candidates) {
            const int bit = std::countr_zero(candidates);
            if (matchesAt(data + i + bit))
                return i + bit;
            candidates &= candidates - 1;
        }
    }
#endif
    for (; i <= lastPlace; ++i) {
        const auto head = (unsigned char)data[i];
        if ((head == m_first[0] || head == m_first[1]) && matchesAt(data + i))
            return i;
    }
    return std::string_view::npos;
}

} // namespace zelkated
