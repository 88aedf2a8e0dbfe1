// The default library beside the executable: the definition modules a PIM program imports first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The definition files of folder whose text holds word, ignoring letter case, sorted by name.
std::vector<std::string> definitionsHolding(const fs::path &folder, const std::string &word)
{
    std::vector<std::string> hits;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (lowerCase(entry.path().extension().string()) != ".def")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (lowerCase(text).find(lowerCase(word)) != std::string::npos)
            hits.push_back(entry.path().filename().string());
    }
    std::sort(hits.begin(), hits.end());
    return hits;
}

} // namespace

TEST(DefaultLibrary, GathersTheLogitechAndPimModulesSoASearchFindsBoth)
{
    const fs::path folder = ZELKATED_DEFAULT_LIBRARY;
    if (!fs::exists(folder))
        GTEST_SKIP() << "gm2 is not installed: no default library";

    // InOut comes from gm2's m2log folder, StrIO and Storage from m2pim.
    for (const char *module : {"InOut.def", "StrIO.def", "Storage.def", "RealInOut.def"})
        EXPECT_TRUE(fs::exists(folder / module)) << module;
    const std::vector<std::string> hits = definitionsHolding(folder, "WriteString");
    for (const char *module : {"InOut.def", "StrIO.def"})
        EXPECT_NE(std::find(hits.begin(), hits.end(), module), hits.end()) << module;
    // Both folders hold a Break module; the compiler reads m2pim's first.
    EXPECT_EQ(fs::canonical(folder / "Break.def").parent_path().filename(), "m2pim");
}
