// The find in files: its hits in a text, the files of a folder it reads and their order, and its last line.
#include "core/FileSearch.h"

#include "core/platform/Platform.h"
#include "support/FileBytes.h"
#include "support/UniqueDirectory.h"

#ifndef _WIN32
#include "support/Fifo.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>

using namespace zelkated;
namespace fs = std::filesystem;

namespace {

// Checks the search on a text in memory, the closing line of a search, and searches over real
// folders. The rows of a table go one by one through hitsIn, and each hit is written as
// line:column:text for comparison. The folder tests share a fixture that makes a new temporary
// folder for each test and removes it afterwards. Its listing helper calls run, joins the listings
// in the order they are delivered and leaves the totals in summary, so summary is to be read after
// listing.
struct HitCase {
    const char *name;
    std::string text;
    std::string needle;
    // Empty options ignore case and accept a hit inside a longer word.
    FileSearchOptions options;
    // line:column:text of each hit
    std::vector<std::string> expected;
};

// Lines and columns count from 1, and the text is the whole line without its break. In the
// WholeWord row a digit, an underscore or a letter beside the name rules it out, which leaves the
// one in brackets at column 36. In "aaaaa" the search for "aa" goes on after each hit, so it finds
// columns 1 and 3 and the last letter stays alone.
const HitCase hitCases[] = {
    {"IgnoringCase", "apilar(x); APILAR", "Apilar", {}, {"1:1:apilar(x); APILAR", "1:12:apilar(x); APILAR"}},
    {"MatchingCase", "apilar(x); Apilar", "Apilar", {.matchCase = true}, {"1:12:apilar(x); Apilar"}},
    {"WholeWord", "ApilarDos _Apilar Apilar2 xApilar (Apilar)", "apilar", {.wholeWord = true},
     {"1:36:ApilarDos _Apilar Apilar2 xApilar (Apilar)"}},
    {"AccentedLettersFoldAndAreLetters", "\xC1rbol \xE1rbol", "\xE1rbol", {}, {"1:1:\xC1rbol \xE1rbol", "1:7:\xC1rbol \xE1rbol"}},
    {"AnAccentedLetterIsPartOfTheWord", "\xE1rbol", "rbol", {.wholeWord = true}, {}},
    {"HitAtTheLastByte", "x\nabc", "abc", {}, {"2:1:abc"}},
    {"CrLfAndCrLfBreakLines", "a\rb\nc\r\nd\r\n\r\n  Apilar\r\n", "apilar", {}, {"6:3:  Apilar"}},
    {"ANulEndsTheText", "Apilar\nx\0Apilar", "apilar", {}, {"1:1:Apilar"}},
    {"AHitAcrossTheNulIsNone", "Api\0lar", "apilar", {}, {}},
    {"ATabReachesTheNextMultipleOfEight", "ab\tApilar", "apilar", {}, {"1:9:ab\tApilar"}},
    {"HitsDoNotOverlap", "aaaaa", "aa", {}, {"1:1:aaaaa", "1:3:aaaaa"}},
    {"ALineBreakInTheTextFindsNothing", "a\nb", "a\nb", {}, {}},
    {"AnEmptyTextFindsNothing", "abc", "", {}, {}},
};

class FileSearchHits : public testing::TestWithParam<HitCase>
{
};

TEST_P(FileSearchHits, AreListedWithLineColumnAndText)
{
    const HitCase &c = GetParam();
    std::vector<std::string> found;
    for (const TextHit &hit : FileSearch(c.needle, c.options).hitsIn(c.text))
        found.push_back(std::to_string(hit.line) + ":" + std::to_string(hit.column) + ":" + std::string(hit.lineText));
    EXPECT_EQ(found, c.expected);
}

// The row's name becomes the last part of the test's name, so names must be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Text, FileSearchHits, testing::ValuesIn(hitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FileSearchSummary, CountsAndNamesTheUnreadableFiles)
{
    // Each number chooses its own singular or plural, and 0 takes the plural. The sentence about
    // unreadable files appears only when there are some.
    EXPECT_EQ(summaryLine({}), "0 coincidencias en 0 archivos.");
    EXPECT_EQ(summaryLine({1, 1, {}}), "1 coincidencia en 1 archivo.");
    EXPECT_EQ(summaryLine({5, 2, {"/p/x.mod"}}), "5 coincidencias en 2 archivos. No se pudo leer 1 archivo: /p/x.mod.");
    EXPECT_EQ(summaryLine({0, 0, {"a.mod", "b.def"}}),
              "0 coincidencias en 0 archivos. No se pudieron leer 2 archivos: a.mod, b.def.");
}

class SourceFolder : public testing::Test
{
protected:
    void SetUp() override { m_dir = zelkated::test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-find-"); }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string dir() const { return m_dir.string(); }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    void write(const std::string &name, std::string_view bytes) const { writeFileBytes(path(name), bytes); }

    // The listings of the files with hits, one after another.
    std::string listing(const FileSearch &search, const std::vector<FileSearchFolder> &folders,
                        const std::map<std::string, std::string> &openTexts = {})
    {
        std::string all;
        // Replaces the summary of an earlier call, so a test that lists twice sees the totals of
        // the second search only.
        summary = search.run(folders, openTexts, [&](const FileHits &file) { all += file.listing; });
        return all;
    }

    FileSearchSummary summary;
    fs::path m_dir;
};

// Folders in the order given, each one's .mod and .def files (any case) in
// byte order of their names; other files are not read.
TEST_F(SourceFolder, ListsTheHitsFolderByFolderInNameOrder)
{
    // This folder lies outside m_dir, so TearDown does not remove it and the test does so at its
    // end.
    const fs::path second = zelkated::test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-find-");
    // Written out of order on purpose for the check: in byte order "C" comes before "b", so C.DEF
    // is listed first.
    write("b.mod", "MODULE b;\n  Apilar(p)\nEND b.");
    write("C.DEF", "PROCEDURE Apilar;");
    write("a.Mod", "(* nada *)");
    write("x.txt", "Apilar");
    write("Apilar.modx", "Apilar");
    writeFileBytes((second / "Z.mod").string(), "Apilar; Apilar");
    const std::string s(1, platform::pathRules().separator());

    const std::string found = listing(FileSearch("apilar", {}), {{dir()}, {second.string()}});
    // The line's own indentation is kept after the colon and blank, hence the three blanks before
    // Apilar(p).
    EXPECT_EQ(found, path("C.DEF") + ":1:11: PROCEDURE Apilar;\n" + path("b.mod") + ":2:3:   Apilar(p)\n"
                         + (second / "Z.mod").string() + ":1:1: Apilar; Apilar\n" + (second / "Z.mod").string()
                         + ":1:9: Apilar; Apilar\n");
    EXPECT_EQ(summary.hits, 4u);
    // a.Mod has no hit and is not counted, which leaves b.mod, C.DEF and Z.mod.
    EXPECT_EQ(summary.files, 3u);
    EXPECT_TRUE(summary.unreadable.empty());
    fs::remove_all(second);
}

// An open document's unsaved text stands for its file's bytes.
TEST_F(SourceFolder, AnOpenDocumentIsSearchedInItsOwnText)
{
    write("Pila.mod", "nada");
    write("Cola.mod", "Apilar");
    // The open text is found by the file's full path. The file on disk has no hit, so the one at
    // 2:2 can only come from the open text.
    const std::string found = listing(FileSearch("Apilar", {}), {{dir()}}, {{path("Pila.mod"), "x\r\n Apilar"}});
    EXPECT_EQ(found, path("Cola.mod") + ":1:1: Apilar\n" + path("Pila.mod") + ":2:2:  Apilar\n");
}

// A file that cannot be read is counted and named, and the search goes on.
TEST_F(SourceFolder, AnUnreadableFileIsNamedAndTheSearchGoesOn)
{
    write("A.mod", "Apilar");
    write("B.mod", "Apilar");
    write("C.mod", "Apilar");
    // Stands in for the folder's listing. B.mod is removed after the names were collected and
    // before its own is handed on, so the search is given a name whose file is gone.
    auto listThenRemoveB = [&](const std::string &d, const std::function<void(std::string)> &found) {
        for (auto &name : platform::listVisibleFiles(d)) {
            if (name == "B.mod")
                fs::remove(m_dir / name);
            found(std::move(name));
        }
    };
    const std::string found = listing(FileSearch("Apilar", {}, listThenRemoveB), {{dir()}});
    EXPECT_EQ(found, path("A.mod") + ":1:1: Apilar\n" + path("C.mod") + ":1:1: Apilar\n");
    EXPECT_EQ(summary.unreadable, std::vector<std::string>{path("B.mod")});
    EXPECT_EQ(summaryLine(summary), "2 coincidencias en 2 archivos. No se pudo leer 1 archivo: " + path("B.mod") + ".");
}

#ifndef _WIN32
// A link is followed only to a file in the folder or below it; a FIFO or a
// device is never opened.
TEST_F(SourceFolder, NoLinkLeadsOutOfTheFolderAndNoFifoIsOpened)
{
    const fs::path outside = zelkated::test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-out-");
    writeFileBytes((outside / "Secreto.mod").string(), "Apilar");
    fs::create_directory(m_dir / "sub");
    write("sub/Dentro.mod", "Apilar");
    fs::create_symlink(outside / "Secreto.mod", m_dir / "Fuera.mod");
    fs::create_symlink(m_dir / "sub" / "Dentro.mod", m_dir / "Enlace.mod");
    fs::create_directory_symlink(outside, m_dir / "otra");
    // The target's path begins inside the folder but passes through the link "otra", so it is only
    // known to lead out once every link on the way is resolved.
    fs::create_symlink(m_dir / "otra" / "Secreto.mod", m_dir / "PorOtra.mod");
    // Reading this device would not come to an end.
    fs::create_symlink("/dev/zero", m_dir / "Cero.mod");
    makeFifo(path("Tubo.mod"));

    std::string found;
    // Opening a FIFO for reading blocks while it has no writer, so the search runs under a time
    // limit.
    EXPECT_TRUE(endsWithin(std::chrono::seconds(10), path("Tubo.mod"),
                           [&] { found = listing(FileSearch("Apilar", {}), {{dir()}}); }));
    // Dentro.mod is found through its link and under the link's name; the subfolder itself is not
    // searched.
    EXPECT_EQ(found, path("Enlace.mod") + ":1:1: Apilar\n");
    EXPECT_TRUE(summary.unreadable.empty());

    // A library folder is read as the library search reads it: its links lead anywhere.
    EXPECT_TRUE(endsWithin(std::chrono::seconds(10), path("Tubo.mod"),
                           [&] { found = listing(FileSearch("Apilar", {}), {{dir(), true}}); }));
    // The flag frees the links to regular files only: the device and the FIFO are still left out.
    EXPECT_EQ(found, path("Enlace.mod") + ":1:1: Apilar\n" + path("Fuera.mod") + ":1:1: Apilar\n"
                         + path("PorOtra.mod") + ":1:1: Apilar\n");
    fs::remove_all(outside);
}
#endif

} // namespace
