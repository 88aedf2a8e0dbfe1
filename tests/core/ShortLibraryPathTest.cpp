// Windows: the library directory reaches M2LIB in its short (8.3) form, through the Win32 environment.
#include "core/LibraryPath.h"

#include "core/BuildSandbox.h"
#include "support/SavedVariables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace zelkated;
using namespace zelkated::test;
namespace fs = std::filesystem;

namespace {

// A name of up to eight characters and an extension of up to three, none of
// the characters a short name may not hold.
bool hasShortShape(const fs::path &component)
{
    static const std::regex shape(R"([^ .+,;=\[\]]{1,8}(\.[^ .+,;=\[\]]{1,3})?)");
    return std::regex_match(component.string(), shape);
}

} // namespace

// Wine invents its short names by hashing the long one (Windows numbers
// them, "MISLIB~1"): the shape and the folder named are tested, not the names.
TEST(ShortLibraryPath, LongNamesBecomeShortNamesOfTheSameFolder)
{
    const SavedVariables saved{"M2LIB"};
    const fs::path root = makeUniqueDirectory(fs::temp_directory_path(), "zelkated-biblioteca-");
    const fs::path dir = root / "Mis librerias de Modula-2.definiciones";
    fs::create_directories(dir);

    SetLibraryPath(dir.string());
    const std::string shortForm = GetLibraryPath();
    EXPECT_EQ(platform::environmentVariable("M2LIB"), shortForm);
    EXPECT_NE(shortForm, dir.string());
    EXPECT_LE(shortForm.size(), 98u);
    const fs::path shortPath(shortForm);
    EXPECT_EQ(shortPath.root_name(), dir.root_name());
    for (const auto &component : shortPath.relative_path())
        EXPECT_TRUE(hasShortShape(component)) << component << " in " << shortForm;
    EXPECT_TRUE(fs::equivalent(shortPath, dir)) << shortForm;

    // A short form is its own short form: saved and read back, it stays.
    SetLibraryPath(shortForm);
    EXPECT_EQ(GetLibraryPath(), shortForm);

    fs::remove_all(root);
}
