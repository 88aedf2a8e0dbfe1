// A fresh scratch folder for a test.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace zelkated::test {

// A new, empty folder under parent whose name starts with prefix.
inline std::filesystem::path makeUniqueDirectory(const std::filesystem::path &parent, const std::string &prefix)
{
    std::random_device random;
    for (;;) {
        const auto dir = parent / (prefix + std::to_string(random()));
        if (std::filesystem::create_directory(dir))
            return std::filesystem::canonical(dir);
    }
}

} // namespace zelkated::test
