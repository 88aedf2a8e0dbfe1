// Bytes kept in chunks that never move, so that a view of them stays valid while more are added.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace zelkated {

class TextArena
{
public:
    // A copy of text, valid as long as the arena is.
    std::string_view add(std::string_view text);
    // A copy of kept (a view this arena gave), then separator, then more.
    // When nothing was added after kept and its chunk has room, the bytes
    // go on where kept ends, kept itself unchanged: a view of kept, or of
    // any part of it, still reads the same bytes.
    std::string_view extend(std::string_view kept, char separator, std::string_view more);

private:
    // Room for bytes at the end, in a new chunk of at least chunkBytes when
    // the last has too little.
    char *room(std::size_t bytes, std::size_t chunkBytes);

    std::vector<std::unique_ptr<char[]>> m_chunks;
    char *m_free = nullptr; // in the last chunk
    char *m_end = nullptr;
};

} // namespace zelkated
