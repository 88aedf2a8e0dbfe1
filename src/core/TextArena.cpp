// Bytes kept in chunks that never move, so that a view of them stays valid while more are added.
#include "core/TextArena.h"

#include <algorithm>

namespace zelkated {
namespace {

// Small enough that a short output costs little, large enough that a large
// one takes few chunks.
constexpr std::size_t ChunkBytes = 64 << 10;

} // namespace

std::string_view TextArena::add(std::string_view text)
{
    if (text.empty())
        return {};
    char *copy = room(text.size(), ChunkBytes);
    std::copy(text.begin(), text.end(), copy);
    return {copy, text.size()};
}

std::string_view TextArena::extend(std::string_view kept, char separator, std::string_view more)
{
    const std::size_t size = kept.size() + 1 + more.size();
    const bool inPlace =
        !kept.empty() && kept.data() + kept.size() == m_free && std::size_t(m_end - m_free) >= 1 + more.size();
    // Twice the room the text needs, so that a text extended again and again
    // is copied a number of times that grows with its length's log.
    char *out = inPlace ? room(1 + more.size(), ChunkBytes) : room(size, std::max(ChunkBytes, 2 * size));
    const char *start = inPlace ? kept.data() : out;
    if (!inPlace)
        out = std::copy(kept.begin(), kept.end(), out);
    *out++ = separator;
    std::copy(more.begin(), more.end(), out);
    return {start, size};
}

char *TextArena::room(std::size_t bytes, std::size_t chunkBytes)
{
    if (std::size_t(m_end - m_free) < bytes) {
        const std::size_t size = std::max(bytes, chunkBytes);
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_free = m_chunks.back().get();
        m_end = m_free + size;
    }
    char *start = m_free;
    m_free += bytes;
    return start;
}

} // namespace zelkated
