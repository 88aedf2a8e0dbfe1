// Reading a file whole, only when it is a regular file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelkated {

// The file's bytes, no more than limit of them from its start; nullopt when
// it cannot be opened or read, or when it is a FIFO, a device or a folder,
// whose reading could wait for ever or never end.
std::optional<std::string> readRegularFile(const std::string &path, std::size_t limit = std::string::npos);

// The same file given piece by piece, each about chunkBytes or more and
// ending just after a line feed (the last one wherever the file ends), so
// that no line break is split; the text ends at its first NUL byte. A piece
// taken with false ends the reading there. False when the file cannot be
// opened or read, or is not a regular file; the pieces read before a read
// error have been given.
bool readRegularFileByLines(const std::string &path, std::size_t chunkBytes,
                            const std::function<bool(std::string_view piece)> &piece);

} // namespace zelkated
