// Benchmark input: the implementation modules gm2 ships, repeated up to a size.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Every .mod file under root in name order, the whole set again and again
// until targetBytes; empty when root holds none.
inline std::string gm2Sources(const std::filesystem::path &root, std::size_t targetBytes)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".mod")
            files.push_back(entry.path());
    std::ranges::sort(files);
    std::string one;
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        one.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string sources;
    if (one.empty())
        return sources;
    sources.reserve(targetBytes + one.size());
    while (sources.size() < targetBytes)
        sources += one;
    return sources;
}
