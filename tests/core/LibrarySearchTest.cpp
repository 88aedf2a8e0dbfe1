// The library search on small folders: which files are listed, in what order, what matches, where it stops.
#include "core/LibrarySearch.h"

#include "core/FoldedFind.h"
#include "core/LibraryPath.h"
#include "core/Text1252.h"
#include "core/platform/Platform.h"
#include "support/FileBytes.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace zelkated;
namespace fs = std::filesystem;

namespace {

class LibraryFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = zelkated::test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-search-");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string dir() const { return m_dir.string(); }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    void write(const std::string &name, std::string_view bytes) const { writeFileBytes(path(name), bytes); }

    std::vector<std::string> hits(std::string_view text, const DirectoryLister &lister = platform::forEachVisibleFile) const
    {
        std::vector<std::string> found;
        LibrarySearch(dir(), lister).run(text, [&](const std::string &name) { found.push_back(name); });
        return found;
    }

    // The folder's own order, as the system lists it, of the names given.
    std::vector<std::string> listingOrderOf(const std::vector<std::string> &names) const
    {
        std::vector<std::string> order;
        for (const auto &entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (std::find(names.begin(), names.end(), name) != names.end())
                order.push_back(name);
        }
        return order;
    }

    fs::path m_dir;
};

} // namespace

TEST_F(LibraryFolder, ListsVisibleRegularDefinitionFilesOfAnyCase)
{
    for (const char *name : {"lower.def", "Mixed.Def", "UPPER.DEF", "other.mod", "twice.def.txt", "nodot_def"})
        write(name, "WriteString");
    fs::create_directory(m_dir / "Folder.DEF");
    write("ReadOnly.DEF", "WriteString");
    fs::permissions(m_dir / "ReadOnly.DEF", fs::perms::owner_read | fs::perms::group_read);
#ifdef _WIN32
    write("Hidden.DEF", "WriteString");
    write("System.DEF", "WriteString");
    SetFileAttributesA(path("Hidden.DEF").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA(path("System.DEF").c_str(), FILE_ATTRIBUTE_SYSTEM);
#else
    write(".Hidden.DEF", "WriteString");
    // A FIFO would keep a reader waiting for a writer forever.
    ASSERT_EQ(mkfifo(path("Pipe.DEF").c_str(), 0600), 0);
    fs::create_symlink(m_dir / "missing.def", m_dir / "Dangling.DEF");
    fs::create_symlink(m_dir / "lower.def", m_dir / "Link.DEF");
#endif

    auto listed = platform::listVisibleFiles(dir());
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = {"Mixed.Def", "ReadOnly.DEF", "UPPER.DEF", "lower.def"};
#ifndef _WIN32
    expected.push_back("Link.DEF");
    std::sort(expected.begin(), expected.end());
#endif
    auto found = hits("writestring");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    for (const char *other : {"nodot_def", "other.mod", "twice.def.txt"})
        expected.push_back(other);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    fs::permissions(m_dir / "ReadOnly.DEF", fs::perms::owner_all);
}

TEST_F(LibraryFolder, HitsComeInTheFoldersOwnOrder)
{
    // Enough files that the search spreads them over threads, written in an
    // order the listing does not keep on common file systems.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("M" + std::to_string((i * 37) % 300) + ".DEF");
        write(names.back(), i % 3 ? "DEFINITION MODULE X; END X." : "PROCEDURE WriteString(s: ARRAY OF CHAR);");
    }
    std::vector<std::string> expected;
    for (const auto &name : listingOrderOf(names)) {
        if (readFileBytes(path(name)).find("WriteString") != std::string::npos)
            expected.push_back(name);
    }
    ASSERT_EQ(expected.size(), 100u);
#ifndef _WIN32
    // Windows lists a folder in name order (NTFS keeps its names sorted, and
    // Wine lists so too): there the folder's order is the sorted one.
    ASSERT_FALSE(std::is_sorted(expected.begin(), expected.end()));
#endif
    EXPECT_EQ(hits("WRITESTRING"), expected);
}

TEST_F(LibraryFolder, WhatCountsAsAHit)
{
    struct Case {
        const char *text;
        std::string file;
        bool hit;
    };
    const Case cases[] = {
        {"inout", "FROM InOut IMPORT Write;", true},
        {"Write", "PROCEDURE WriteString;", true},                        // inside a longer word
        {"Secreto", "(* Secreto: only in a comment *)", true},
        {"\xD1" "ANDU", "TYPE \xF1" "andu = INTEGER;", true},             // 1252 capital N with tilde
        {"\x8A" "x", "\x9A" "X", true},                                   // 1252 S with caron, 0x8A / 0x9A
        {"tail", std::string("head\0tail", 9), false},                    // nothing after the first NUL
        {"head", std::string("head\0tail", 9), true},
        {"a b", "a  b", false},                                           // blanks count
        {"a b", "xa b", true},
        {"Ende", "Ende", true},                                           // the whole file
        {"Ende", "End", false},
        {"", "anything", false},                                          // an empty text is found nowhere
        {"a\r\nb", "a\nb", true},                                         // lines are joined with CR LF
        {"b\r\n", "a\nb", true},                                          // the last line too
        {"a\nb", "a\nb", false},
    };
    for (const Case &c : cases) {
        write("M.DEF", c.file);
        EXPECT_EQ(hits(c.text).size(), c.hit ? 1u : 0u) << c.text << " in " << c.file;
    }
}

// Files around the size read at once: a word at the very end of each is found.
TEST_F(LibraryFolder, AWordAtTheEndOfAFileOfAnySizeIsFound)
{
    for (const std::size_t size : {std::size_t(65535), std::size_t(65536), std::size_t(65537), std::size_t(300000)}) {
        write("M.DEF", std::string(size - 4, 'x') + "Ende");
        EXPECT_EQ(hits("ende").size(), 1u) << size;
        EXPECT_EQ(hits("endex").size(), 0u) << size;
    }
}

TEST_F(LibraryFolder, AnUnreadableFileEndsTheSearchKeepingEarlierHits)
{
    for (int i = 0; i < 300; ++i)
        write("F" + std::to_string(i) + ".DEF", i % 2 ? "Nada" : "WriteString");
    // The file at listing place 200 goes away after the listing was taken.
    std::string removed;
    auto listThenRemove = [&](const std::string &d, const std::function<void(std::string)> &found) {
        auto names = platform::listVisibleFiles(d);
        removed = names.at(200);
        fs::remove(m_dir / removed);
        for (auto &name : names)
            found(std::move(name));
    };
    std::vector<std::string> expected = platform::listVisibleFiles(dir());
    expected.resize(200);
    std::erase_if(expected, [&](const std::string &name) { return readFileBytes(path(name)) != "WriteString"; });

    std::vector<std::string> found;
    try {
        LibrarySearch(dir(), listThenRemove).run("writestring", [&](const std::string &name) { found.push_back(name); });
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + dir() + platform::pathRules().separator() + removed);
    }
    EXPECT_EQ(found, expected);
}

#ifndef _WIN32
TEST_F(LibraryFolder, AFileThatBecameADeviceAfterTheListingIsNotRead)
{
    write("A.DEF", "WriteString");
    write("Z.DEF", "WriteString");
    // Read until memory runs out, /dev/zero would never end the search.
    auto listThenReplace = [&](const std::string &d, const std::function<void(std::string)> &found) {
        for (auto &name : platform::listVisibleFiles(d)) {
            fs::remove(m_dir / name);
            fs::create_symlink("/dev/zero", m_dir / name);
            found(std::move(name));
        }
    };
    EXPECT_THROW(hits("writestring", listThenReplace), std::runtime_error);
}
#endif

TEST(LibrarySearch, AnEmptyDirectoryStandsForTheRoot)
{
    std::string listed;
    const LibrarySearch search("", [&](const std::string &d, const std::function<void(std::string)> &) { listed = d; });
    search.run("WriteString", [](const std::string &) { FAIL(); });
    const std::string root(1, platform::pathRules().separator());
    EXPECT_EQ(listed, root);
    EXPECT_EQ(search.pathOf("X.DEF"), root + "X.DEF");
}

// Folder by folder in library order; a name met before is the compiler's
// and is neither read nor listed again, and an entry opens from its folder.
TEST_F(LibraryFolder, SeveralFoldersAreSearchedInOrderAndTheFirstOfANameWins)
{
    const fs::path second = zelkated::test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-search-");
    write("Uno.def", "WriteString");
    write("Dos.def", "nada");
    for (const char *name : {"Tres.def", "Dos.def", "Uno.def"})
        writeFileBytes((second / name).string(), "WriteString");
    const std::string library = dir() + libraryFolderSeparator(platform::pathRules()) + second.string();
    const LibrarySearch search(library);

    std::vector<std::string> found;
    search.run("writestring", [&](const std::string &name) { found.push_back(name); });
    EXPECT_EQ(found, (std::vector<std::string>{"Uno.def", "Tres.def"}));
    EXPECT_EQ(search.pathOf("Dos.def"), path("Dos.def"));
    EXPECT_EQ(search.pathOf("Tres.def"), (second / "Tres.def").string());
    EXPECT_EQ(search.pathOf("Cuatro.def"), path("Cuatro.def"));
    fs::remove_all(second);
}

// The block-wise finder against a plain fold-and-find, on texts dense in
// near misses: every length, every place, both cases, the ends of blocks.
TEST(FoldedFinder, AgreesWithAPlainSearch)
{
    std::mt19937 random(12345);
    const std::string alphabet = "aAbB\xE9\xC9\x8A\x9A ";
    auto fold = [](std::string s) {
        for (char &c : s)
            c = char(lowerCase1252((unsigned char)c));
        return s;
    };
    auto pick = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string needle = pick(1 + random() % 5);
        const std::string haystack = pick(random() % 70);
        const std::size_t expected = fold(haystack).find(fold(needle));
        ASSERT_EQ(FoldedFinder(needle).findIn(haystack), expected) << round;
    }
}
