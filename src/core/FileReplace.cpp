// Writing a file whole or not at all: a new file beside it renamed over it, or the file rewritten in place.
#include "core/FileReplace.h"

#include "core/platform/Platform.h"

#include <cstdio>
#include <random>

namespace zelkated {
namespace {

// A random name keeps a leftover of an interrupted save, or a file of the
// user's, from being taken for ours.
std::string unusedNameBeside(const std::string &path)
{
    std::random_device random;
    std::string name;
    do {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(random()));
        name = path + suffix;
    } while (platform::fileExists(name));
    return name;
}

} // namespace

bool replaceFileContents(const std::string &path, std::string_view bytes)
{
    const std::string target = platform::linkTarget(path);
    const std::string temporary = unusedNameBeside(target);
    switch (platform::writeNewFile(temporary, bytes, target)) {
    case platform::NewFile::Written:
        if (platform::replaceFile(temporary, target))
            return true;
        platform::deleteFile(temporary);
        return false;
    case platform::NewFile::NotWritten:
        return false;
    case platform::NewFile::NotCreated:
        break;
    }
    // Only a regular file is rewritten in place: opening a FIFO for writing
    // would wait for a reader.
    if (!platform::fileExists(target))
        return false;
    std::FILE *file = std::fopen(target.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace zelkated
