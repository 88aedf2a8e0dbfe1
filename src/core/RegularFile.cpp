// Reading a file whole, only when it is a regular file.
#include "core/RegularFile.h"

#include "core/platform/Platform.h"

#include <cstdio>

namespace zelkated {

std::optional<std::string> readRegularFile(const std::string &path)
{
    std::FILE *file = platform::openRegularFile(path);
    if (!file)
        return std::nullopt;
    std::string bytes;
    // The size known up front saves the copies of a growing buffer; it is a
    // hint only, since the file may change while it is read.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0)
            bytes.reserve(std::size_t(size));
        std::fseek(file, 0, SEEK_SET);
    }
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

} // namespace zelkated
