// The settings file's lookup, font size, format, and its whole and atomic file access.
#include "core/SettingsFile.h"

#include "core/platform/Platform.h"
#include "support/FileBytes.h"
#ifndef _WIN32
#include "support/Fifo.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>

using namespace zelkated;
namespace fs = std::filesystem;

using namespace std::string_literals;

// Checks the settings' text format, how values are read out of it, and the file access that stores
// it. Table tests feed text to settingsValue, parseFontSize, parseSettings and formatSettings
// without touching a file. The fixture SettingsFileOnDisk then gives each test its own folder,
// where writeSettingsFile and readSettingsFile meet directories, read-only folders, long names,
// FIFOs and links. Both halves share one rule: what cannot be read gives a default or nullopt, and
// a failed save leaves the old content in place.
TEST(SettingsFile, LookupByKey)
{
    struct Case { std::string text; std::string_view key; std::string value; };
    // The first line whose key matches wins, even with an empty value, while a line without "=" is
    // passed over. The key is compared whole, ignoring case but not blanks, so "Compilador =" is
    // another key. The value is everything after the first "=", blanks included: "C:\A=B" stays
    // whole.
    const Case cases[] = {
        {"compilador=C:\\X\r\n", kCompilerKey, "C:\\X"},
        {"COMPILADOR=C:\\X\r\n", kCompilerKey, "C:\\X"},
        {"Compilador =C:\\X\r\n", kCompilerKey, ""},
        {" Compilador=C:\\X\r\n", kCompilerKey, ""},
        {"Compilador= C:\\X \r\n", kCompilerKey, " C:\\X "},
        {"Compilador=C:\\A=B\r\n", kCompilerKey, "C:\\A=B"},
        {"Compilador=C:\\1\r\nCompilador=C:\\2\r\n", kCompilerKey, "C:\\1"},
        {"Compilador=\r\nCompilador=C:\\2\r\n", kCompilerKey, ""},
        {"Compilador\r\nCompilador=C:\\2\r\n", kCompilerKey, "C:\\2"},
        {"X=Compilador=C:\\2\r\n", kCompilerKey, ""},
        {"FontSize=14\r\n", kCompilerKey, ""},
        {"", kCompilerKey, ""},
        {"Compilador=C:\\X", kCompilerKey, "C:\\X"},
        // Line breaks: LF alone, CR alone, a blank line between.
        {"Compilador=C:\\X\nFontSize=14\n", kFontSizeKey, "14"},
        {"Compilador=C:\\X\rFontSize=14\r", kFontSizeKey, "14"},
        {"Compilador=C:\\X\r\n\r\nFontSize=14\r\n", kFontSizeKey, "14"},
        // A NUL ends the text, inside a value or before a later line.
        {"Compilador=C:\\X\0Y\r\n"s, kCompilerKey, "C:\\X"},
        {"Compilador=C:\\X\0\r\nFontSize=14\r\n"s, kFontSizeKey, ""},
        // 0xCD and 0xED are the capital and small "í" of Windows-1252; "i" is another letter.
        {"Librer\xED" "as=C:\\L\r\n", kLibraryKey, "C:\\L"},
        {"LIBRER\xCD" "AS=C:\\L\r\n", kLibraryKey, "C:\\L"},
        {"Librerias=C:\\L\r\n", kLibraryKey, ""},
        // Saved in UTF-8 by a text editor, its "í" two bytes.
        {"Compilador=/m2\nLibrer\xC3\xAD" "as=/home/ana/lib\n", kLibraryKey, "/home/ana/lib"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(settingsValue(c.text, c.key), c.value) << c.text;
}

// Anything that is not a whole number in int range gives the default, 12.
TEST(SettingsFile, FontSizeValues)
{
    struct Case { std::string value; int size; };
    // Leading blanks, one sign, one hexadecimal prefix ($, 0x or x) and digits are taken in that
    // order, so " -0x10" is -16. A tab in front or a blank behind spoils the value. "$80000000" is
    // 2147483648, one above INT_MAX, and gives 12 instead of wrapping to a negative number.
    const Case cases[] = {
        {"14", 14}, {" 14", 14}, {"   14", 14}, {"+14", 14}, {"-3", -3}, {"0", 0},
        {"$1A", 26}, {"$1a", 26}, {"0x1A", 26}, {"0X1a", 26}, {"-$10", -16}, {" -0x10", -16}, {"x1A", 26}, {"X10", 16},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"$7FFFFFFF", INT_MAX},
        // Not a whole number in int range.
        {"", 12}, {" ", 12}, {"abc", 12}, {"14 ", 12}, {"1 4", 12}, {"\t14", 12}, {"1.5", 12},
        {"14abc", 12}, {"-", 12}, {"+", 12}, {"--1", 12}, {"-+1", 12}, {"- 1", 12},
        {"$", 12}, {"0x", 12}, {"x", 12}, {"0xx1", 12}, {"$0x1", 12}, {"0x$1", 12}, {"$G", 12}, {"1A", 12},
        {"99999999999", 12}, {"2147483648", 12}, {"-2147483649", 12}, {"$80000000", 12},
        {"$FFFFFFFF", 12}, {"99999999999999999999999999", 12},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseFontSize(c.value), c.size) << '"' << c.value << '"';
}

TEST(SettingsFile, ParsedSettings)
{
    // Neither the order of the lines nor an unknown key matters, and "$10" is 16. The literal is
    // split after \xED because the "a" that follows would otherwise be read as another hexadecimal
    // digit.
    const Settings read = parseSettings("fontsize=$10\r\nOtra=1\r\nLibrer\xED" "as=C:\\M2\\LIB\r\nCompilador=C:\\M2\\BIN\r\n");
    EXPECT_EQ(read.compilerDir, "C:\\M2\\BIN");
    EXPECT_EQ(read.libraryDir, "C:\\M2\\LIB");
    EXPECT_EQ(read.fontSize, 16);
    EXPECT_EQ(parseSettings("Librer\xC3\xAD" "as=/home/ana/lib\n").libraryDir, "/home/ana/lib");

    // With no entry at all, both folders are empty and the size is the default.
    const Settings empty = parseSettings("sin igual\r\n");
    EXPECT_EQ(empty.compilerDir, "");
    EXPECT_EQ(empty.libraryDir, "");
    EXPECT_EQ(empty.fontSize, 12);
}

TEST(SettingsFile, FormattedBytes)
{
    // The order of the lines is fixed, each ends with CR LF, and the "í" of the library key is
    // written as the single byte 0xED.
    EXPECT_EQ(formatSettings({"C:\\M2\\BIN", "C:\\M2\\LIB", 10}),
              "Compilador=C:\\M2\\BIN\r\nLibrer\xED" "as=C:\\M2\\LIB\r\nFontSize=10\r\n");
    // An empty folder gets no line, but the font size is written even when it stands alone.
    EXPECT_EQ(formatSettings({"", "C:\\M2\\LIB", 10}), "Librer\xED" "as=C:\\M2\\LIB\r\nFontSize=10\r\n");
    EXPECT_EQ(formatSettings({"C:\\M2\\BIN", "", 10}), "Compilador=C:\\M2\\BIN\r\nFontSize=10\r\n");
    EXPECT_EQ(formatSettings({"", "", -3}), "FontSize=-3\r\n");
    // INT_MIN has no positive counterpart in int, so it checks that the sign is not handled by
    // negating the number.
    EXPECT_EQ(formatSettings({"", "", INT_MIN}), "FontSize=-2147483648\r\n");
}

// One entry per line: a value that holds a line break or a NUL would end its
// line early and forge the entries after it, so its line is left out and the
// setting reads back as a missing one does.
TEST(SettingsFile, ValuesThatWouldBreakTheirLineAreLeftOut)
{
    struct Case { Settings settings; std::string bytes; };
    // The break may stand anywhere in the value, even at its end as in "/lib\n". Each value is
    // judged alone: in the second row the library is dropped and the compiler kept.
    const Case cases[] = {
        {{"/x/m2\nFontSize=2", "/lib", 14}, "Librer\xED" "as=/lib\r\nFontSize=14\r\n"},
        {{"/x/m2", "C:\\L\rCompilador=/opt/evil", 14}, "Compilador=/x/m2\r\nFontSize=14\r\n"},
        {{"/x\r\nLibrer\xED" "as=/evil", "/lib\0Compilador=/evil"s, 14}, "FontSize=14\r\n"},
        {{"/x/m2\0"s, "/lib\n", 14}, "FontSize=14\r\n"},
    };
    for (const auto &c : cases) {
        const std::string bytes = formatSettings(c.settings);
        EXPECT_EQ(bytes, c.bytes);
        const Settings back = parseSettings(bytes);
        // A refused value is expected back as "". The s suffix keeps the NUL in the set of
        // characters searched for; a plain literal would end before it.
        EXPECT_EQ(back.compilerDir, c.settings.compilerDir.find_first_of("\r\n\0"s) == std::string::npos
                                        ? c.settings.compilerDir : "");
        EXPECT_EQ(back.fontSize, 14);
    }
}

TEST(SettingsFile, WrittenSettingsReadBackAlike)
{
    // Covers a value with its own "=", bytes above ASCII, empty folders and sizes far from any
    // usual one, since the format sets no limit besides int's.
    const Settings cases[] = {
        {"C:\\M2\\BIN", "C:\\M2\\LIB", 10},
        {"C:\\A=B", "C:\\M\xC1S\\LIB \xED", 400},
        {"", "", -7},
        {"/usr/lib/gm2", "", INT_MAX},
    };
    for (const auto &s : cases) {
        const Settings back = parseSettings(formatSettings(s));
        EXPECT_EQ(back.compilerDir, s.compilerDir);
        EXPECT_EQ(back.libraryDir, s.libraryDir);
        EXPECT_EQ(back.fontSize, s.fontSize);
    }
}

// Whatever a file holds, no value carries a line break or a NUL.
TEST(SettingsFile, AnyContentParses)
{
    // The fixed seed gives the same texts at each run, so a failure can be repeated.
    std::mt19937 random(1234);
    // Drawn from the keys' letters, "=", line breaks and NUL, so that random texts come close to
    // real entries.
    const std::string alphabet = "=\r\n\0 CcompiladorFONTSIZE$0x19-\xED\xCD"s;
    std::vector<std::string> texts = {
        std::string(1 << 20, 'x'),
        "Compilador=" + std::string(1 << 20, '='),
        std::string(1 << 16, '\0'),
        std::string(1 << 16, '\r'),
    };
    for (int n = 0; n < 300; ++n) {
        // Lengths go from 0 to 199. Odd rounds use any byte value, even rounds the alphabet above.
        std::string text(random() % 200, '\0');
        for (auto &c : text)
            c = n % 2 ? char(random()) : alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (const auto &text : texts) {
        const Settings s = parseSettings(text);
        for (const auto &value : {s.compilerDir, s.libraryDir})
            EXPECT_EQ(value.find_first_of("\r\n\0"s), std::string::npos);
    }
    // The first "=" ends the key, so the million and more that follow are the value, uncut.
    EXPECT_EQ(parseSettings(texts[1]).compilerDir, std::string(1 << 20, '='));
}

TEST(SettingsFile, LivesBesideTheExecutableWhateverTheCurrentDirectory)
{
    const std::string before = settingsFilePath();
    const std::string current = platform::currentDirectory();
    // Fatal, because if the folder had not changed, equal paths would prove nothing.
    ASSERT_TRUE(platform::setCurrentDirectory(fs::temp_directory_path().string()));
    const std::string after = settingsFilePath();
    // Put back before the checks, so that a failed one does not leave later tests in another
    // folder.
    platform::setCurrentDirectory(current);

    EXPECT_EQ(before, after);
    EXPECT_TRUE(fs::path(after).is_absolute()) << after;
    EXPECT_EQ(fs::path(after).filename(), "ZelkatEd.ini");
    EXPECT_EQ(fs::path(after).parent_path(), fs::path(platform::executablePath()).parent_path());
}

class SettingsFileOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps test processes running at the same time out of each other's
        // folder.
        m_dir = fs::temp_directory_path() / ("zelkated-settings-" + std::to_string(std::random_device()()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // A test may have made the folder read-only, and its entries could not be removed until
        // the owner's permissions are back.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_dir);
    }

    std::string path(const std::string &name) const { return (m_dir / name).string(); }

    // The names in the folder, sorted because a directory is listed in no set order. Comparing
    // them shows a temporary left behind or a file created by mistake.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

TEST_F(SettingsFileOnDisk, WriteReplacesTheWholeFileAndLeavesNothingElse)
{
    // Much longer than the new content, so a write that did not cut the old text would leave a
    // visible tail.
    writeFileBytes(path("ZelkatEd.ini"), "Compilador=" + std::string(5000, 'o') + "\r\nOtra=1\r\n");
    const std::string content = formatSettings({"C:\\M2\\BIN", "C:\\M2\\LIB", 10});

    ASSERT_TRUE(writeSettingsFile(path("ZelkatEd.ini"), content));
    EXPECT_EQ(readSettingsFile(path("ZelkatEd.ini")), content);
    EXPECT_EQ(entries(), std::vector<std::string>{"ZelkatEd.ini"});

    ASSERT_TRUE(writeSettingsFile(path("nuevo.ini"), "a\0b"s));
    EXPECT_EQ(readSettingsFile(path("nuevo.ini")), "a\0b"s);
    // An empty file reads as "", which is not the nullopt of a missing one.
    ASSERT_TRUE(writeSettingsFile(path("nuevo.ini"), ""));
    EXPECT_EQ(readSettingsFile(path("nuevo.ini")), "");
}

TEST_F(SettingsFileOnDisk, UnreadableFileIsNone)
{
    EXPECT_EQ(readSettingsFile(path("ausente.ini")), std::nullopt);
    // A directory exists under the name but holds no text to read, so it counts as missing too.
    fs::create_directory(m_dir / "carpeta.ini");
    EXPECT_EQ(readSettingsFile(path("carpeta.ini")), std::nullopt);
}

TEST_F(SettingsFileOnDisk, UnwritablePlacesFailAndCreateNothing)
{
    writeFileBytes(path("archivo"), "x");
    // The first path uses a regular file as a folder and the second a folder that does not exist;
    // neither is created on the way.
    EXPECT_FALSE(writeSettingsFile(path("archivo") + "/ZelkatEd.ini", "FontSize=10\r\n"));
    EXPECT_FALSE(writeSettingsFile(path("no-existe") + "/ZelkatEd.ini", "FontSize=10\r\n"));
    EXPECT_EQ(entries(), std::vector<std::string>{"archivo"});
}

// The new content is complete before it takes the old one's place, so a
// failure to put it there leaves the old one as it was.
TEST_F(SettingsFileOnDisk, FailedReplaceLeavesTheOldOneAndNoTemporary)
{
    // A directory with something in it cannot be replaced by a file, which makes the last step of
    // the save fail.
    fs::create_directory(m_dir / "ZelkatEd.ini");
    writeFileBytes(path("ZelkatEd.ini/dentro"), "viejo");

    EXPECT_FALSE(writeSettingsFile(path("ZelkatEd.ini"), "FontSize=10\r\n"));
    EXPECT_TRUE(fs::is_directory(m_dir / "ZelkatEd.ini"));
    EXPECT_EQ(readSettingsFile(path("ZelkatEd.ini/dentro")), "viejo");
    EXPECT_EQ(entries(), std::vector<std::string>{"ZelkatEd.ini"});
}

TEST_F(SettingsFileOnDisk, FolderWithoutRoomForATemporaryIsWrittenInPlace)
{
    writeFileBytes(path("ZelkatEd.ini"), "viejo");
    // The folder can be listed and entered but takes no new file, while the file already there
    // stays writable.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    // Some users, such as root, are not bound by these permissions, and for them the case cannot
    // be set up.
    if (std::ofstream(m_dir / "sonda"))
        GTEST_SKIP() << "this user may create files in a read-only folder";

    EXPECT_TRUE(writeSettingsFile(path("ZelkatEd.ini"), "FontSize=10\r\n"));
    EXPECT_EQ(readSettingsFile(path("ZelkatEd.ini")), "FontSize=10\r\n");
}

// A name at the file system's length limit leaves no room for the temporary's
// longer name; the same fallback then writes the file itself.
TEST_F(SettingsFileOnDisk, NameTooLongForATemporaryIsWrittenInPlace)
{
    const std::string name(250, 'z');
    // A probe as much as a set-up step: the file system may refuse the name.
    std::ofstream(path(name), std::ios::binary) << "viejo";
    // If the name was refused, the read gives nullopt, which also differs from "viejo" and skips
    // the test.
    if (readSettingsFile(path(name)) != "viejo")
        GTEST_SKIP() << "this file system takes no name of 250 characters here";

    EXPECT_TRUE(writeSettingsFile(path(name), "FontSize=10\r\n"));
    EXPECT_EQ(readSettingsFile(path(name)), "FontSize=10\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{name});
}

#ifndef _WIN32
// A FIFO at the settings file's name reads as a missing file, at once.
TEST_F(SettingsFileOnDisk, FifoIsNoneWithoutWaiting)
{
    makeFifo(path("ZelkatEd.ini"));
    // Starts with a value the read cannot give here, so nullopt afterwards must come from the
    // call.
    std::optional<std::string> read = "not read";
    // Opening a FIFO to read normally waits for a writer, and there is none, so the call runs
    // under a time limit.
    EXPECT_TRUE(endsWithin(std::chrono::seconds(10), path("ZelkatEd.ini"),
                           [&] { read = readSettingsFile(path("ZelkatEd.ini")); }));
    EXPECT_EQ(read, std::nullopt);
}

// Saving through a symbolic link, absolute or relative, replaces the file it
// leads to and keeps the link; the file keeps its permissions.
TEST_F(SettingsFileOnDisk, LinksAndPermissionsSurviveASave)
{
    fs::create_directory(m_dir / "real");
    struct Case { std::string name; std::string linkTo; std::string target; };
    // An empty linkTo means a plain file. The last row leads through relativo.ini, made by the row
    // before it, so it needs that order and tests a chain of two links.
    const Case cases[] = {
        {"ZelkatEd.ini", "", "ZelkatEd.ini"},
        {"absoluto.ini", path("real/a.ini"), "real/a.ini"},
        {"relativo.ini", "real/b.ini", "real/b.ini"},
        {"cadena.ini", "relativo.ini", "real/b.ini"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(path(c.target), "Compilador=/viejo\r\n");
        // Narrower than a new file usually gets, so a replacement created with default permissions
        // would show.
        fs::permissions(path(c.target), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        // A relative link is resolved from the folder that holds it, so "real/b.ini" leads inside
        // the test's folder.
        if (!c.linkTo.empty() && !fs::is_symlink(path(c.name)))
            fs::create_symlink(c.linkTo, path(c.name));

        ASSERT_TRUE(writeSettingsFile(path(c.name), "FontSize=10\r\n"));
        EXPECT_EQ(fs::is_symlink(path(c.name)), !c.linkTo.empty());
        // Read at the target's own path, to show that the bytes went through the link and not into
        // a new file in its place.
        EXPECT_EQ(readFileBytes(path(c.target)), "FontSize=10\r\n");
        EXPECT_EQ(fs::status(path(c.target)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"ZelkatEd.ini", "absoluto.ini", "cadena.ini", "real", "relativo.ini"}));
}
#endif
