// Finding a module's .def and .mod over folders, in the order a source sees them; definition modules read again only when changed.
#include "core/DefinitionModules.h"
#include "core/ModuleCache.h"
#include "core/ModuleFiles.h"
#include "core/platform/Platform.h"
#include "support/FileBytes.h"
#include "support/SavedVariables.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <filesystem>

using namespace zelkated;
namespace fs = std::filesystem;

namespace {

// Looks modules up among real files: each test of the fixture builds its folders under a directory
// of its own, asks for a module and compares the path found with the one written. The same folders
// serve plain searches, searches through FolderListings, the cache of readings and the full search
// order of DefinitionModules. Listings notice a change only after recheck(), while the cache is
// expected to notice a changed or removed file at the next request. Tests that only handle path
// text need no fixture and name their path rules themselves.
class ModuleFolders : public testing::Test
{
protected:
    void SetUp() override { m_root = test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-modules-"); }
    void TearDown() override { fs::remove_all(m_root); }

    // Makes the folder as well as naming it, and may be called again for one that exists. A name
    // such as "gm2/m2pim" makes both levels.
    std::string folder(const std::string &name) const
    {
        fs::create_directories(m_root / name);
        return (m_root / name).string();
    }
    // Makes the folder when needed and returns the full path for later comparison. The bytes may
    // be left out because finding a module depends on the file's name, not on what it holds.
    std::string write(const std::string &folderName, const std::string &file, std::string_view bytes = "") const
    {
        const std::string path = (fs::path(folder(folderName)) / file).string();
        writeFileBytes(path, bytes);
        return path;
    }

    fs::path m_root;
};

// The rules of the platform the tests run on, as these paths reach the real file system. Tests of
// path text alone use windows() and posix() explicitly, so both are tried everywhere.
const PathRules kRules = platform::pathRules();

} // namespace

TEST(ModuleFiles, JoinPathPutsOneSeparator)
{
    // The root already ends in a separator and gets no second one; "/lib" in the next check has
    // none and gets one.
    EXPECT_EQ(joinPath("C:\\", "A.DEF", PathRules::windows()), "C:\\A.DEF");
    EXPECT_EQ(joinPath("/lib", "A.def", PathRules::posix()), "/lib/A.def");
}

TEST_F(ModuleFolders, FindsTheFirstFolderHoldingTheModuleInAnyCaseOfItsExtension)
{
    const std::string upper = write("lib1", "InOut.DEF");
    write("lib2", "InOut.def");
    const std::string mixed = write("lib2", "Pila.Def");
    // A folder whose name looks like a module file: the search must pass over it.
    fs::create_directories(m_root / "lib1" / "Carpeta.def");
    // The order is what counts: the empty folder comes first and must not end the search, and lib1
    // comes before lib2, so its InOut.DEF wins although lib2 spells the extension just as asked.
    const std::vector<std::string> folders{folder("vacia"), folder("lib1"), folder("lib2")};
    // Each file looked at on the disk, or the folders' listings: the same answers.
    FolderListings listings;
    // Wraps both ways of searching in one function type, so the same checks run on each.
    const std::pair<const char *, std::function<std::optional<std::string>(const char *, const char *)>> lookups[] = {
        {"on the disk", [&](const char *module, const char *extension) { return findModuleFile(module, extension, folders, kRules); }},
        {"in the listings", [&](const char *module, const char *extension) {
             return findModuleFile(module, extension, folders, kRules, listings);
         }},
    };
    for (const auto &[how, find] : lookups) {
        SCOPED_TRACE(how);
        // Where the file system ignores case, the path found may spell the extension otherwise.
        const auto foundAt = [&](const char *module, const std::string &expected) {
            const std::optional<std::string> found = find(module, "def");
            return found && fs::equivalent(*found, expected);
        };
        EXPECT_TRUE(foundAt("InOut", upper));
        EXPECT_TRUE(foundAt("Pila", mixed));
        EXPECT_EQ(find("Carpeta", "def"), std::nullopt) << "a folder is no module";
        EXPECT_EQ(find("InOut", "mod"), std::nullopt);
        EXPECT_EQ(find("", "def"), std::nullopt);
    }
}

// A folder is listed once; after recheck() a folder that changed is listed
// again, so a module file made or removed since is seen.
TEST_F(ModuleFolders, AListingIsMadeAgainWhenItsFolderChanges)
{
    const std::vector<std::string> folders{folder("lib1"), folder("lib2")};
    FolderListings listings;
    // This search also makes the listings, while neither folder has the module. Without it the
    // next search would list the folders for the first time and prove nothing about recheck().
    EXPECT_EQ(findModuleFile("Pila", "def", folders, kRules, listings), std::nullopt);
    const std::string made = write("lib2", "Pila.def");
    listings.recheck();
    const auto found = findModuleFile("Pila", "def", folders, kRules, listings);
    ASSERT_TRUE(found);
    EXPECT_TRUE(fs::equivalent(*found, made));
    // Now the first folder gains the module and the second loses it, so the answer must change
    // from lib2 to lib1 after a single recheck().
    const std::string nearer = write("lib1", "Pila.def");
    fs::remove(made);
    listings.recheck();
    const auto moved = findModuleFile("Pila", "def", folders, kRules, listings);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(fs::equivalent(*moved, nearer));
}

TEST_F(ModuleFolders, TheCounterpartIsLookedForBesideTheSourceFirst)
{
    // The library holds a Pila.mod as well, so finding the one in src from Pila.DEF shows that the
    // source's own folder is searched first. Cola has its definition only in the library, which
    // shows the search going on there.
    const std::string mod = write("src", "Pila.mod");
    const std::string def = write("src", "Pila.DEF");
    write("lib", "Pila.mod");
    const std::string libraryOnly = write("lib", "Cola.def");
    const std::string source = write("src", "Cola.MOD");
    const std::vector<std::string> library{folder("lib")};
    const auto counterpartIs = [&](const std::string &path, const std::string &expected) {
        const std::optional<std::string> found = counterpartFile(path, library, kRules);
        return found && fs::equivalent(*found, expected);
    };
    EXPECT_TRUE(counterpartIs(mod, def));
    EXPECT_TRUE(counterpartIs(def, mod));
    EXPECT_TRUE(counterpartIs(source, libraryOnly));
    // Three sources without a counterpart: one with no matching file, one whose extension is
    // neither of the two, and one with no extension.
    EXPECT_EQ(counterpartFile(write("src", "Solo.mod"), library, kRules), std::nullopt);
    EXPECT_EQ(counterpartFile(write("src", "notas.txt"), library, kRules), std::nullopt);
    EXPECT_EQ(counterpartFile(write("src", "Makefile"), library, kRules), std::nullopt);
}

TEST(Gm2Folders, FollowTheDialectsOrder)
{
    EXPECT_EQ(gm2DefinitionFolders("/m2", Gm2Dialect::Pim, PathRules::posix()), (std::vector<std::string>{"/m2/m2pim", "/m2/m2log", "/m2/m2iso"}));
    // The root ends in a separator here, and the folders must still hold just one.
    EXPECT_EQ(gm2DefinitionFolders("/m2/", Gm2Dialect::Iso, PathRules::posix()), (std::vector<std::string>{"/m2/m2iso", "/m2/m2pim", "/m2/m2log"}));
}

TEST(Gm2Folders, AreKnownByTheirPlaceUnderAnyVersionsRoot)
{
    struct Case {
        const char *folder;
        PathRules rules;
        bool gm2s;
    };
    // All rows are judged by path text alone. The accepted ones end in lib/gcc, a target, a
    // version, m2 and a library folder, with or without a final separator; the m2 folder itself
    // does not count, nor does a like-named folder elsewhere.
    const Case cases[] = {
        {"/usr/lib/gcc/x86_64-linux-gnu/12/m2/m2iso", PathRules::posix(), true},
        {"/opt/gcc-14/lib/gcc/x86_64-pc-linux-gnu/14.1.0/m2/m2pim/", PathRules::posix(), true},
        {"/usr/lib/gcc/x86_64-linux-gnu/13/m2/m2log", PathRules::posix(), true},
        {"/usr/lib/gcc/x86_64-linux-gnu/12/m2/m2cor", PathRules::posix(), true},
        {"/usr/lib/gcc/x86_64-linux-gnu/12/m2/m2min", PathRules::posix(), true},
        {"C:\\gcc\\lib\\gcc\\x86_64-w64-mingw32\\14\\m2\\m2iso", PathRules::windows(), true},
        // The user's own folders, whatever they hold.
        {"/usr/lib/gcc/x86_64-linux-gnu/12/m2", PathRules::posix(), false},
        {"/home/ana/m2iso", PathRules::posix(), false},
        {"/home/ana/m2/practicas", PathRules::posix(), false},
        {"/home/ana/m2/m2isoX", PathRules::posix(), false},
        {"m2iso", PathRules::posix(), false},
        {"", PathRules::posix(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isGm2LibraryFolder(c.folder, c.rules), c.gm2s) << c.folder;
}

TEST_F(ModuleFolders, DefinitionsAreReadOnceAndAgainWhenTheFileChanges)
{
    const std::string path = write("lib", "A.def", "DEFINITION MODULE A; PROCEDURE Uno; END A.");
    ModuleCache cache;
    const auto first = cache.module(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->find("Uno"));
    EXPECT_EQ(cache.module(path), first) << "unchanged: the same reading";

    // Uno and Dos have three letters each, and a write this soon after the first might even leave
    // the same time on the file. Moving the time on by two seconds makes the change sure to show.
    writeFileBytes(path, "DEFINITION MODULE A; PROCEDURE Dos; END A.");
    // The same size: only the time tells the versions apart.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    const auto second = cache.module(path);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->find("Dos"));
    EXPECT_TRUE(first->find("Uno")) << "a reading held by a caller stays whole";

    fs::remove(path);
    // A reading kept from before must not be returned once its file is gone.
    EXPECT_EQ(cache.module(path), nullptr);
    EXPECT_EQ(cache.module(folder("lib")), nullptr) << "a folder is no module";
}

TEST_F(ModuleFolders, ASourceSeesItsFolderThenTheLibraryThenGm2sLibraryOfItsDialect)
{
    SavedVariables saved{"M2LIB"};
    const std::string gm2 = folder("gm2");
    const std::string pimStorage = write("gm2/m2pim", "Storage.def", "DEFINITION MODULE Storage; PROCEDURE ALLOCATE; END Storage.");
    const std::string isoStorage = write("gm2/m2iso", "Storage.def", "DEFINITION MODULE Storage; PROCEDURE ALLOCATE; END Storage.");
    write("gm2/m2iso", "STextIO.def");
    // InOut now stands in gm2's library, and below also in lib2 and src, so each place can be
    // shown to win over the later ones.
    write("gm2/m2log", "InOut.def");
    const std::string libraryInOut = write("lib2", "InOut.def");
    const std::string localInOut = write("src", "InOut.def");
    const std::string program = write("src", "Hola.mod");
    const std::string elsewhere = write("otro", "Hola.mod");
    // lib1 is made but stays empty, so InOut has to come from the second folder of the list. The
    // separator follows the platform, since a Windows path has a colon of its own after the drive
    // letter.
    platform::setEnvironmentVariable("M2LIB", folder("lib1") + (kRules.kind == PathRules::Kind::Windows ? ";" : ":") + folder("lib2"));

    DefinitionModules modules(gm2, kRules);
    // Storage is in both dialects' folders and so cannot tell them apart; what differs between the
    // two programs is the import of InOut or STextIO.
    const Modula2Module pim = readModula2Module("MODULE Hola; FROM InOut IMPORT Write; IMPORT Storage; END Hola.");
    const Modula2Module iso = readModula2Module("MODULE Hola; IMPORT STextIO, Storage; END Hola.");
    ASSERT_EQ(modules.dialectOf(pim, program), Gm2Dialect::Pim);
    ASSERT_EQ(modules.dialectOf(iso, program), Gm2Dialect::Iso);
    const auto foundAt = [&](const char *module, const std::string &source, Gm2Dialect dialect, const std::string &expected) {
        const std::optional<std::string> found = modules.definitionFile(module, source, dialect);
        return found && fs::equivalent(*found, expected);
    };
    EXPECT_TRUE(foundAt("InOut", program, Gm2Dialect::Pim, localInOut)) << "the source's own folder first";
    EXPECT_TRUE(foundAt("InOut", elsewhere, Gm2Dialect::Pim, libraryInOut)) << "then the library folders in order";
    // Neither src nor the library folders have Storage, so the search reaches gm2's own library,
    // where the dialect decides which of the two files is found.
    EXPECT_TRUE(foundAt("Storage", program, Gm2Dialect::Pim, pimStorage));
    EXPECT_TRUE(foundAt("Storage", program, Gm2Dialect::Iso, isoStorage));
    EXPECT_FALSE(modules.definitionFile("Nada", program, Gm2Dialect::Pim));

    const auto storage = modules.definition("Storage", program, Gm2Dialect::Pim);
    ASSERT_TRUE(storage);
    EXPECT_TRUE(storage->find("ALLOCATE"));
    EXPECT_EQ(modules.definition("Storage", program, Gm2Dialect::Pim), storage) << "read once";
}
