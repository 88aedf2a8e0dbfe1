// The default library beside the executable: the definition modules a PIM program imports first, and ISO's own.
#include "core/LibrarySearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(DefaultLibrary, GathersTheLogitechAndPimModulesSoASearchFindsBoth)
{
    const fs::path folder = ZELKATED_DEFAULT_LIBRARY;
    if (!fs::exists(folder))
        GTEST_SKIP() << "gm2 is not installed: no default library";

    // InOut comes from gm2's m2log folder, StrIO and Storage from m2pim, STextIO and SWholeIO from m2iso.
    for (const char *module : {"InOut.def", "StrIO.def", "Storage.def", "RealInOut.def", "STextIO.def", "SWholeIO.def"})
        EXPECT_TRUE(fs::exists(folder / module)) << module;
    std::vector<std::string> hits;
    zelkated::LibrarySearch(folder.string()).run("WriteString", [&](const std::string &name) {
        hits.push_back(name);
    });
    for (const char *module : {"InOut.def", "StrIO.def"})
        EXPECT_NE(std::find(hits.begin(), hits.end(), module), hits.end()) << module;
    // Both folders hold a Break module; a PIM program reads m2pim's first. An ISO namesake never
    // replaces the PIM module a PIM program reads.
    EXPECT_EQ(fs::canonical(folder / "Break.def").parent_path().filename(), "m2pim");
    EXPECT_EQ(fs::canonical(folder / "Strings.def").parent_path().filename(), "m2log");
}
