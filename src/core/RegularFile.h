// Reading a file whole, only when it is a regular file.
#pragma once

#include <optional>
#include <string>

namespace zelkated {

// The file's bytes; nullopt when it cannot be opened or read, or when it is a
// FIFO, a device or a folder, whose reading could wait for ever or never end.
std::optional<std::string> readRegularFile(const std::string &path);

} // namespace zelkated
