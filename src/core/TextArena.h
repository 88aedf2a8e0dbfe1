// Texts kept in chunks that never move, each after its size, so that one pointer names a text and stays valid while more are added.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace zelkated {

class TextArena
{
public:
    // A copy of text; the pointer names it for as long as the arena lives.
    const char *add(std::string_view text);
    // The text a pointer from this arena names.
    static std::string_view text(const char *kept);
    // The text kept names, then separator, then more. When kept is the last
    // text added and its chunk has room, kept itself grows and is given
    // back; else the result is a copy and kept stays as it was.
    const char *extend(const char *kept, char separator, std::string_view more);

private:
    // Room for bytes at the end, in a new chunk of at least chunkBytes when
    // the last has too little.
    char *room(std::size_t bytes, std::size_t chunkBytes);

    std::vector<std::unique_ptr<char[]>> m_chunks;
    char *m_free = nullptr; // in the last chunk
    char *m_end = nullptr;
};

} // namespace zelkated
