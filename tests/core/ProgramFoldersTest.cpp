// Where the program writes its files: beside a writable executable, per-user folders otherwise.
#include "core/ProgramFolders.h"

#include "core/SettingsFile.h"
#include "core/platform/Platform.h"
#include "support/FileBytes.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace zelkated;
namespace fs = std::filesystem;

namespace {

FolderFacts factsOf(std::string executable, bool writable, std::map<std::string, std::string> environment,
                    std::optional<std::string> accountHome = std::nullopt)
{
    return {std::move(executable), writable,
            [environment = std::move(environment)](const std::string &name) -> std::optional<std::string> {
                const auto it = environment.find(name);
                return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
            },
            std::move(accountHome), {}};
}

} // namespace

TEST(ProgramFolders, ChoiceOfFolders)
{
    const std::map<std::string, std::string> xdg{{"HOME", "/home/ana"},
                                                 {"XDG_CONFIG_HOME", "/home/ana/conf"},
                                                 {"XDG_RUNTIME_DIR", "/run/user/1000"},
                                                 {"XDG_CACHE_HOME", "/home/ana/cache"}};
    const std::map<std::string, std::string> windows{{"APPDATA", R"(C:\Users\Ana\AppData\Roaming)"},
                                                     {"LOCALAPPDATA", R"(C:\Users\Ana\AppData\Local)"}};
    struct Case {
        const char *name;
        PathRules rules;
        FolderFacts facts;
        std::string settings;
        std::string build;
    };
    const Case cases[] = {
        // A folder the user can write keeps everything beside the program, whatever the environment says.
        {"writable", PathRules::posix(), factsOf("/opt/zk/ZelkatEd", true, xdg), "/opt/zk/", "/opt/zk/"},
        {"writable, Windows", PathRules::windows(), factsOf(R"(C:\ZK\ZELKATED.EXE)", true, windows), R"(C:\ZK\)",
         R"(C:\ZK\)"},
        {"read-only", PathRules::posix(), factsOf("/usr/lib/zelkated/ZelkatEd", false, xdg),
         "/home/ana/conf/zelkated/", "/run/user/1000/zelkated/"},
        {"read-only, no runtime folder", PathRules::posix(),
         factsOf("/usr/lib/zelkated/ZelkatEd", false, {{"HOME", "/home/ana"}, {"XDG_CACHE_HOME", "/var/c"}}),
         "/home/ana/.config/zelkated/", "/var/c/zelkated/"},
        {"read-only, HOME alone", PathRules::posix(), factsOf("/usr/lib/zelkated/ZelkatEd", false, {{"HOME", "/home/ana/"}}),
         "/home/ana/.config/zelkated/", "/home/ana/.cache/zelkated/"},
        // An unset HOME: the home the user database names.
        {"read-only, HOME unset", PathRules::posix(),
         factsOf("/usr/lib/zelkated/ZelkatEd", false, {}, "/srv/cuentas/ana"), "/srv/cuentas/ana/.config/zelkated/",
         "/srv/cuentas/ana/.cache/zelkated/"},
        // Relative or empty folders are no folders: the base directory rules say to ignore them.
        {"relative and empty variables", PathRules::posix(),
         factsOf("/usr/lib/zelkated/ZelkatEd", false,
                 {{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "conf"}, {"XDG_RUNTIME_DIR", ""}, {"XDG_CACHE_HOME", "~/c"}}),
         "/home/ana/.config/zelkated/", "/home/ana/.cache/zelkated/"},
        {"read-only, Windows", PathRules::windows(), factsOf(R"(C:\Archivos de programa\ZK\ZELKATED.EXE)", false, windows),
         R"(C:\Users\Ana\AppData\Roaming\ZelkatEd\)", R"(C:\Users\Ana\AppData\Local\ZelkatEd\)"},
        {"read-only, Windows, no local folder", PathRules::windows(),
         factsOf(R"(C:\ZK\ZELKATED.EXE)", false, {{"APPDATA", R"(\\srv\perfiles\ana)"}, {"LOCALAPPDATA", "Local"}}),
         R"(\\srv\perfiles\ana\ZelkatEd\)", R"(\\srv\perfiles\ana\ZelkatEd\)"},
        // With no folder of the user's to be named, the program's own stays; writing there fails as it would.
        {"read-only, no user folder", PathRules::posix(), factsOf("/usr/lib/zelkated/ZelkatEd", false, {}),
         "/usr/lib/zelkated/", "/usr/lib/zelkated/"},
        // An executable that cannot be found has no folder to write.
        {"missing", PathRules::posix(), factsOf("", false, xdg), "/home/ana/conf/zelkated/",
         "/run/user/1000/zelkated/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramFolders folders = programFolders(c.facts, c.rules);
        EXPECT_EQ(folders.executable, dirWithSeparator(c.facts.executablePath, c.rules));
        EXPECT_EQ(folders.settings, c.settings);
        EXPECT_EQ(folders.build, c.build);
    }
}

// This process runs from its build folder, which its user can write.
TEST(ProgramFolders, AWritableProgramFolderServesForEverything)
{
    const ProgramFolders folders = programFolders();
    const std::string own = dirWithSeparator(platform::executablePath(), platform::pathRules());
    EXPECT_EQ(folders.executable, own);
    EXPECT_EQ(folders.settings, own);
    EXPECT_EQ(folders.build, own);
    EXPECT_EQ(folders.settingsFileToRead(), own + "ZelkatEd.ini");
}

class ProgramFoldersOnDisk : public testing::Test {
protected:
    void SetUp() override { m_root = test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-folders-"); }
    void TearDown() override
    {
        for (const auto &entry : fs::recursive_directory_iterator(m_root))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_root);
    }

    // p as a folder ending with its separator.
    static std::string folder(const fs::path &p) { return (p / "").string(); }

    fs::path m_root;
};

TEST_F(ProgramFoldersOnDisk, WritableFolders)
{
    fs::create_directory(m_root / "carpeta");
    writeFileBytes((m_root / "fichero").string(), "x");
    EXPECT_TRUE(platform::isWritableDirectory((m_root / "carpeta").string()));
    EXPECT_TRUE(platform::isWritableDirectory(folder(m_root / "carpeta")));
    EXPECT_FALSE(platform::isWritableDirectory((m_root / "no-existe").string()));
    EXPECT_FALSE(platform::isWritableDirectory((m_root / "fichero").string()));
    // The probe leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(m_root / "carpeta"));
#ifndef _WIN32
    fs::permissions(m_root / "carpeta", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    if (std::ofstream(m_root / "carpeta" / "sonda"))
        GTEST_SKIP() << "this user may create files in a read-only folder";
    EXPECT_FALSE(platform::isWritableDirectory((m_root / "carpeta").string()));
#endif
}

TEST_F(ProgramFoldersOnDisk, MissingFoldersAreMadeForThisUserOnly)
{
    const fs::path deep = m_root / "a" / "b" / "c";
    EXPECT_TRUE(platform::makePrivateFolderPath(folder(deep)));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(platform::makePrivateFolderPath(deep.string())) << "an existing folder is fine";
#ifndef _WIN32
    for (const fs::path &made : {m_root / "a", m_root / "a" / "b", deep})
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
    // An existing folder opened to others is narrowed; the folders above it are not the program's.
    fs::permissions(m_root / "a", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::permissions(deep, fs::perms::all);
    EXPECT_TRUE(platform::makePrivateFolderPath(deep.string()));
    EXPECT_EQ(fs::status(deep).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(m_root / "a").permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Another user's folder is never taken (only a user who may give folders away can set this up).
    fs::create_directory(m_root / "ajena");
    if (chown((m_root / "ajena").c_str(), 65534, 65534) == 0)
        EXPECT_FALSE(platform::makePrivateFolderPath((m_root / "ajena").string()));
#endif
    // A file in the way, above the folder or at its place.
    writeFileBytes((m_root / "fichero").string(), "x");
    EXPECT_FALSE(platform::makePrivateFolderPath(folder(m_root / "fichero" / "d")));
    EXPECT_FALSE(platform::makePrivateFolderPath(folder(m_root / "fichero")));
    EXPECT_FALSE(platform::makePrivateFolderPath(""));
}

#ifndef _WIN32
// A link planted at the folder's name in a shared folder is never followed:
// its target keeps its mode and receives nothing.
TEST_F(ProgramFoldersOnDisk, ALinkAtThePrivateFoldersNameIsRefused)
{
    fs::create_directories(m_root / "compartida");
    fs::create_directories(m_root / "victima");
    fs::permissions(m_root / "victima", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read
                                            | fs::perms::group_exec | fs::perms::others_exec);
    const auto before = fs::status(m_root / "victima").permissions();
    fs::create_directory_symlink(m_root / "victima", m_root / "compartida" / "zelkated");
    const fs::path planted = m_root / "compartida" / "zelkated";
    for (const std::string &path : {planted.string(), folder(planted)}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(platform::makePrivateFolderPath(path));
        EXPECT_EQ(fs::status(m_root / "victima").permissions(), before);
    }
}

// Each build folder that cannot serve gives way to the next one; with none
// left, the program's own folder stays and writing there fails in Spanish.
TEST_F(ProgramFoldersOnDisk, AnUnusableBuildFolderGivesWayToTheNext)
{
    writeFileBytes((m_root / "fichero").string(), "x");
    fs::create_directories(m_root / "compartida");
    fs::create_directories(m_root / "victima");
    fs::create_directory_symlink(m_root / "victima", m_root / "compartida" / "zelkated");
    const std::string executable = (m_root / "programa" / "ZelkatEd").string();
    const std::string blocked = (m_root / "fichero").string(); // no folder can be made below a file
    const std::string planted = (m_root / "compartida").string();
    const std::string account = (m_root / "cuenta").string();
    struct Case {
        const char *name;
        std::map<std::string, std::string> environment;
        std::optional<std::string> accountHome;
        std::string build;
    } cases[] = {
        {"runtime folder not writable", {{"XDG_RUNTIME_DIR", blocked}, {"HOME", account}}, {},
         folder(m_root / "cuenta" / ".cache" / "zelkated")},
        {"a link planted in the runtime folder", {{"XDG_RUNTIME_DIR", planted}, {"XDG_CACHE_HOME", account}}, {},
         folder(m_root / "cuenta" / "zelkated")},
        {"HOME unset", {{"XDG_RUNTIME_DIR", blocked}}, account, folder(m_root / "cuenta" / ".cache" / "zelkated")},
        {"none serves", {{"XDG_RUNTIME_DIR", planted}, {"HOME", blocked}}, blocked, folder(m_root / "programa")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FolderFacts facts = factsOf(executable, false, c.environment, c.accountHome);
        facts.makeBuildFolder = platform::makePrivateFolderPath;
        EXPECT_EQ(programFolders(facts, platform::pathRules()).build, c.build);
        EXPECT_TRUE(fs::is_empty(m_root / "victima"));
        fs::remove_all(m_root / "cuenta");
    }
}
#endif

// The executable's folder serves as it stands: others may share it.
TEST_F(ProgramFoldersOnDisk, APortableProgramsFolderIsLeftAsItIs)
{
    fs::create_directory(m_root / "programa");
    fs::permissions(m_root / "programa", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read
                                            | fs::perms::others_exec);
    const auto before = fs::status(m_root / "programa").permissions();
    const ProgramFolders folders = programFolders(factsOf((m_root / "programa" / "ZelkatEd").string(), true, {}),
                                                  platform::pathRules());
    ASSERT_TRUE(saveSettingsFile(folders, "FontSize=14\r\n"));
    EXPECT_TRUE(folders.prepare(folders.build));
    EXPECT_EQ(fs::status(m_root / "programa").permissions(), before);
    EXPECT_EQ(readFileBytes((m_root / "programa" / "ZelkatEd.ini").string()), "FontSize=14\r\n");
}

// A program installed where its user cannot write: the settings shipped
// beside it are the first ones read; the user's own are written to, and
// then read from, a folder of the user's that is made on the first save.
TEST_F(ProgramFoldersOnDisk, ShippedSettingsAreTheFirstOnesOfAUserWhoHasNone)
{
    const bool windows = platform::pathRules().kind == PathRules::Kind::Windows;
    fs::create_directory(m_root / "programa");
    const std::string shipped = (m_root / "programa" / "ZelkatEd.ini").string();
    writeFileBytes(shipped, "Compilador=/usr/lib/zelkated/toolchains/gm2\r\nFontSize=10\r\n");
    const std::string userVariable = windows ? "APPDATA" : "XDG_CONFIG_HOME";
    const fs::path userBase = m_root / "usuario";
    const fs::path userFolder = userBase / (windows ? "ZelkatEd" : "zelkated");
    const FolderFacts facts = factsOf((m_root / "programa" / "ZelkatEd").string(), false,
                                      {{userVariable, userBase.string()}});
    const ProgramFolders folders = programFolders(facts, platform::pathRules());
    ASSERT_EQ(folders.settings, folder(userFolder));

    EXPECT_EQ(folders.settingsFileToRead(), shipped);
    ASSERT_TRUE(saveSettingsFile(folders, "FontSize=14\r\n"));
    EXPECT_EQ(readFileBytes((userFolder / "ZelkatEd.ini").string()), "FontSize=14\r\n");
#ifndef _WIN32
    EXPECT_EQ(fs::status(userFolder).permissions(), fs::perms::owner_all);
#endif
    EXPECT_EQ(folders.settingsFileToRead(), (userFolder / "ZelkatEd.ini").string());
    EXPECT_EQ(readFileBytes(shipped), "Compilador=/usr/lib/zelkated/toolchains/gm2\r\nFontSize=10\r\n");
}
