// The library directory's round trip through M2LIB.
#include "core/LibraryPath.h"

#include "core/platform/Platform.h"
#include "support/SavedVariables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

using namespace zelkated;
namespace fs = std::filesystem;

// Every test leaves M2LIB as the process had it, set, empty or unset.
class LibraryPath : public testing::Test {
protected:
    // m_dir stays empty in tests that never call makeDir. Otherwise it is the top folder, so
    // removing it takes the nested ones along.
    void TearDown() override
    {
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }

    // Creates a directory whose path has at least the given length by nesting folders of up to 40
    // letters, which keeps single names short. From a 30-character start and a length of 200, four
    // rounds add 41 each with the separator, giving 194, and a last name of 6 gives 201. A length
    // of 0 adds no nesting. Call it once per test, as m_dir remembers a single top folder.
    fs::path makeDir(std::size_t length)
    {
        m_dir = fs::temp_directory_path() / ("zelkated-lib-" + std::to_string(std::random_device()()));
        fs::path dir = m_dir;
        while (dir.string().size() < length)
            dir /= std::string(std::min<std::size_t>(40, length - dir.string().size()), 'd');
        fs::create_directories(dir);
        return dir;
    }

    // Compares the directories themselves and not their spelling, because the stored value may be
    // another form of the same path. A path that cannot be examined gives false through the error
    // code instead of throwing.
    bool namesDir(const std::string &value, const fs::path &dir)
    {
        std::error_code error;
        return fs::equivalent(value, dir, error);
    }

    SavedVariables m_saved{"M2LIB"};
    fs::path m_dir;
};

TEST_F(LibraryPath, ExistingDirectoryRoundTrips)
{
    const fs::path dir = makeDir(0);
    SetLibraryPath(dir.string());
    EXPECT_TRUE(namesDir(GetLibraryPath(), dir)) << GetLibraryPath();
    // The getter must agree with the variable itself, which child processes inherit.
    EXPECT_EQ(platform::environmentVariable("M2LIB"), GetLibraryPath());
}

TEST_F(LibraryPath, LongDirectoryIsNotCut)
{
    const fs::path dir = makeDir(200);
    // Makes sure the path is really long, or the test would prove nothing about cutting.
    ASSERT_GE(dir.string().size(), 200u);
    SetLibraryPath(dir.string());
    EXPECT_TRUE(namesDir(GetLibraryPath(), dir)) << GetLibraryPath();
}

TEST_F(LibraryPath, MissingDirectoryIsKeptAsGiven)
{
    // Nothing here creates this path, so the comparison is on the exact text; namesDir needs a
    // directory that exists.
    const std::string missing = (fs::temp_directory_path() / "zelkated-no-existe" / "LIB").string();
    SetLibraryPath(missing);
    EXPECT_EQ(GetLibraryPath(), missing);

    const std::string longMissing = missing + std::string(150, 'x');
    SetLibraryPath(longMissing);
    EXPECT_EQ(GetLibraryPath(), longMissing);
}

// A settings file without a library line hands over the empty text, which
// replaces what the process inherited.
TEST_F(LibraryPath, EmptyDirectoryEmptiesTheVariable)
{
    // Set beforehand so that an emptied variable can be told from one never touched.
    platform::setEnvironmentVariable("M2LIB", "C:\\HEREDADO");
    SetLibraryPath("");
    EXPECT_EQ(platform::environmentVariable("M2LIB"), std::string());
    EXPECT_EQ(GetLibraryPath(), "");
}

// The variable is set directly, without SetLibraryPath, so this checks the reading alone, with a
// value of 303 characters.
TEST_F(LibraryPath, InheritedValueIsReturnedWhole)
{
    const std::string inherited = "C:\\" + std::string(300, 'L');
    platform::setEnvironmentVariable("M2LIB", inherited);
    EXPECT_EQ(GetLibraryPath(), inherited);
}

// The separator depends on the rules: a colon for POSIX and a semicolon for Windows, where the
// colon after a drive letter must not split. Empty pieces are dropped, so ":/a::/b:" gives /a and
// /b and is joined back as "/a:/b". A wholly empty value still gives one empty folder.
TEST(LibraryFolders, SplitAndJoinAsM2libSeparatesThem)
{
    struct Case {
        PathRules rules;
        std::string value;
        std::vector<std::string> folders;
        std::string joined;
    };
    const Case cases[] = {
        {PathRules::posix(), "", {""}, ""},
        {PathRules::posix(), "/usr/lib/m2", {"/usr/lib/m2"}, "/usr/lib/m2"},
        {PathRules::posix(), "/a:/b c:/d", {"/a", "/b c", "/d"}, "/a:/b c:/d"},
        {PathRules::posix(), ":/a::/b:", {"/a", "/b"}, "/a:/b"},
        {PathRules::windows(), R"(C:\M2\LIB)", {R"(C:\M2\LIB)"}, R"(C:\M2\LIB)"},
        {PathRules::windows(), R"(C:\DEF;D:\MIS MOD;\\srv\m2)", {R"(C:\DEF)", R"(D:\MIS MOD)", R"(\\srv\m2)"},
         R"(C:\DEF;D:\MIS MOD;\\srv\m2)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(libraryFolders(c.value, c.rules), c.folders);
        EXPECT_EQ(joinLibraryFolders(c.folders, c.rules), c.joined);
    }
}

// A folder named with the separator would be split into two, the second
// relative; read from the settings it is refused whole.
TEST(LibraryFolders, ASettingsFolderNamedWithTheSeparatorIsRefusedNotSplit)
{
    struct Case {
        PathRules rules;
        std::string value;
        std::vector<std::string> folders;
        std::vector<std::string> refused;
    };
    // A relative piece after a separator is taken as the rest of the folder before it. In the
    // fourth case "3/lib" belongs to "/home/ana/curso 2", so the two are refused together while
    // both neighbours stay; in "/a:b:c:/d" two such pieces join /a.
    const Case cases[] = {
        {PathRules::posix(), "", {""}, {}},
        {PathRules::posix(), "/usr/lib/m2:/srv/m2lib", {"/usr/lib/m2", "/srv/m2lib"}, {}},
        {PathRules::posix(), "/home/ana/a:b", {}, {"/home/ana/a:b"}},
        {PathRules::posix(), "/srv/m2lib:/home/ana/curso 2:3/lib:/opt/m2", {"/srv/m2lib", "/opt/m2"},
         {"/home/ana/curso 2:3/lib"}},
        {PathRules::posix(), "/a:b:c:/d", {"/d"}, {"/a:b:c"}},
        // A single relative folder stays as the setting always took it.
        {PathRules::posix(), "lib", {"lib"}, {}},
        {PathRules::windows(), R"(C:\DEF;D:\MIS;MOD;\srv\m2)", {R"(C:\DEF)", R"(\srv\m2)"}, {R"(D:\MIS;MOD)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const LibrarySetting setting = readLibrarySetting(c.value, c.rules);
        EXPECT_EQ(setting.folders, c.folders);
        EXPECT_EQ(setting.refused, c.refused);
    }
}

// Each folder takes its own short form, or stays as given.
TEST_F(LibraryPath, EveryFolderOfAListRoundTrips)
{
    const fs::path dir = makeDir(0);
    const std::string missing = (fs::temp_directory_path() / "zelkated-no-existe").string();
    // Joining and splitting must use the same rules, here those of the platform running the test.
    const PathRules rules = platform::pathRules();
    SetLibraryPath(joinLibraryFolders({dir.string(), missing}, rules));
    const auto folders = libraryFolders(GetLibraryPath(), rules);
    ASSERT_EQ(folders.size(), 2u) << GetLibraryPath();
    EXPECT_TRUE(namesDir(folders[0], dir)) << folders[0];
    // The missing folder must come back as the same text and still in second place.
    EXPECT_EQ(folders[1], missing);
}
