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

bool readRegularFileByLines(const std::string &path, std::size_t chunkBytes,
                            const std::function<void(std::string_view piece)> &piece)
{
    std::FILE *file = platform::openRegularFile(path);
    if (!file)
        return false;
    std::string buffer(chunkBytes, '\0');
    std::string pending;
    bool ended = false;
    while (!ended) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
        if (n == 0)
            break;
        std::string_view got(buffer.data(), n);
        if (const std::size_t nul = got.find('\0'); nul != std::string_view::npos) {
            got = got.substr(0, nul);
            ended = true;
        }
        pending.append(got);
        const std::size_t lastBreak = pending.rfind('\n');
        if (ended || lastBreak == std::string::npos)
            continue;
        piece(std::string_view(pending).substr(0, lastBreak + 1));
        pending.erase(0, lastBreak + 1);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    if (!pending.empty())
        piece(pending);
    return true;
}

} // namespace zelkated
