// Texts kept in chunks that never move, each after its size, so that one pointer names a text and stays valid while more are added.
#include "core/TextArena.h"

#include <algorithm>
#include <cstring>

namespace zelkated {
namespace {

// Small enough that a short output costs little, large enough that a large
// one takes few chunks.
constexpr std::size_t ChunkBytes = 64 << 10;

// A text's size comes before its bytes, wherever they fall.
constexpr std::size_t SizeBytes = sizeof(std::size_t);

std::size_t sizeAt(const char *kept)
{
    std::size_t size = 0;
    std::memcpy(&size, kept, SizeBytes);
    return size;
}

// Writes a text's size and the first of its bytes; the end of what it wrote.
char *beginText(char *at, std::size_t size, std::string_view first)
{
    std::memcpy(at, &size, SizeBytes);
    return std::copy(first.begin(), first.end(), at + SizeBytes);
}

} // namespace

const char *TextArena::add(std::string_view text)
{
    char *kept = room(SizeBytes + text.size(), ChunkBytes);
    beginText(kept, text.size(), text);
    return kept;
}

std::string_view TextArena::text(const char *kept)
{
    return {kept + SizeBytes, sizeAt(kept)};
}

const char *TextArena::extend(const char *kept, char separator, std::string_view more)
{
    const std::string_view old = text(kept);
    const std::size_t size = old.size() + 1 + more.size();
    char *out = nullptr;
    char *grown = nullptr;
    if (old.data() + old.size() == m_free && std::size_t(m_end - m_free) >= 1 + more.size()) {
        grown = m_free - old.size() - SizeBytes; // kept
        out = beginText(grown, size, {}) + old.size();
        m_free += 1 + more.size();
    } else {
        // Twice the room the text needs, so that a text extended again and
        // again is copied a number of times that grows with its length's log.
        grown = room(SizeBytes + size, std::max(ChunkBytes, 2 * (SizeBytes + size)));
        out = beginText(grown, size, old);
    }
    *out++ = separator;
    std::copy(more.begin(), more.end(), out);
    return grown;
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
