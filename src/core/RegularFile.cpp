// Reading a file whole, only when it is a regular file.
#include "core/RegularFile.h"

#include "core/platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zelkated {

std::optional<std::string> readRegularFile(const std::string &path, std::size_t limit)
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
            bytes.reserve(std::min(std::size_t(size), limit));
        std::fseek(file, 0, SEEK_SET);
    }
    char buffer[1 << 16];
    std::size_t n;
    while (bytes.size() < limit && (n = std::fread(buffer, 1, std::min(sizeof buffer, limit - bytes.size()), file)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

bool readRegularFileByLines(const std::string &path, std::size_t chunkBytes,
                            const std::function<bool(std::string_view piece)> &piece)
{
    std::FILE *file = platform::openRegularFile(path);
    if (!file)
        return false;
    // One buffer: the start of a line not given yet, then what the next read
    // brings after it. Nothing is copied but that start.
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t kept = 0;
    for (;;) {
        if (kept + chunkBytes > capacity) {
            // A line longer than a piece: room for it and a read more.
            capacity = std::max(2 * capacity, kept + chunkBytes);
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            std::copy_n(buffer.get(), kept, grown.get());
            buffer = std::move(grown);
        }
        const std::size_t n = std::fread(buffer.get() + kept, 1, chunkBytes, file);
        if (n == 0)
            break;
        const std::size_t nul = std::string_view(buffer.get() + kept, n).find('\0');
        if (nul != std::string_view::npos) {
            kept += nul;
            break;
        }
        // What was kept holds no line feed: only the bytes just read are
        // looked through.
        const std::size_t newBreak = std::string_view(buffer.get() + kept, n).rfind('\n');
        kept += n;
        if (newBreak == std::string_view::npos)
            continue;
        const std::size_t pieceEnd = kept - n + newBreak + 1;
        if (!piece(std::string_view(buffer.get(), pieceEnd))) {
            std::fclose(file);
            return true;
        }
        kept -= pieceEnd;
        std::copy_n(buffer.get() + pieceEnd, kept, buffer.get());
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    if (kept > 0)
        piece(std::string_view(buffer.get(), kept));
    return true;
}

} // namespace zelkated
