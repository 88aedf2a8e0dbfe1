// The sources a program is built from, over the source's folder and the library folders, and the program's age against them.
#include "core/ProgramSources.h"
#include "core/platform/Platform.h"
#include "support/FileBytes.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace zelkated;
namespace fs = std::filesystem;

namespace {

class ProgramSourcesTest : public testing::Test
{
protected:
    void SetUp() override { m_root = test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-sources-"); }
    void TearDown() override { fs::remove_all(m_root); }

    std::string write(const std::string &folder, const std::string &file, std::string_view bytes = "")
    {
        fs::create_directories(m_root / folder);
        const std::string path = (m_root / folder / file).string();
        writeFileBytes(path, bytes);
        return path;
    }
    std::string folder(const std::string &name) const { return (m_root / name).string(); }
    static void age(const std::string &path, int seconds)
    {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
    }
    static bool windows() { return platform::pathRules().kind == PathRules::Kind::Windows; }
    static std::vector<std::string> sorted(std::vector<std::string> paths)
    {
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    fs::path m_root;
};

// The main module's .def, imports of imports, through .def and .mod, the
// source's folder before the library's, and the toolchain's own modules
// (found nowhere) and a cycle of imports left behind.
TEST_F(ProgramSourcesTest, TheMainModuleAndEveryUserModuleItReachesFirstWhereTheToolchainLooks)
{
    const std::string prog = write("src", "Prog.mod", "MODULE Prog;\nFROM InOut IMPORT WriteLn;\nIMPORT Pila;\nEND Prog.\n");
    const std::string progDef = write("src", "Prog.def", "DEFINITION MODULE Prog;\nEND Prog.\n");
    const std::string pilaDef = write("src", "Pila.def", "DEFINITION MODULE Pila;\nIMPORT Lista;\nEND Pila.\n");
    const std::string pilaMod = write("src", "Pila.mod", "IMPLEMENTATION MODULE Pila;\nIMPORT Util, Prog;\nEND Pila.\n");
    const std::string lista = write("lib", "Lista.DEF", "DEFINITION MODULE Lista;\nIMPORT Pila;\nEND Lista.\n");
    const std::string util = write("lib", "Util.mod", "IMPLEMENTATION MODULE Util;\nEND Util.\n");
    write("lib2", "Util.mod", "IMPLEMENTATION MODULE Util;\nEND Util.\n");
    write("lib", "Pila.def", "DEFINITION MODULE Pila;\nEND Pila.\n");
    write("src", "Otro.mod", "MODULE Otro;\nEND Otro.\n");

    // Windows's folders ignore letter case: the name as first tried is found.
    const std::string listaFound = windows() ? folder("lib") + "\\Lista.def" : lista;
    EXPECT_EQ(sorted(programSources(prog, {"", folder("lib"), folder("lib2")}, platform::pathRules())),
              sorted({prog, progDef, pilaDef, pilaMod, listaFound, util}));
}

TEST_F(ProgramSourcesTest, AProgramIsOlderWhenAnyOfItsSourcesChangedAfterIt)
{
    const std::string prog = write("src", "Prog.mod", "MODULE Prog;\nIMPORT Pila;\nEND Prog.\n");
    const std::string pila = write("src", "Pila.def", "DEFINITION MODULE Pila;\nEND Pila.\n");
    const std::string program = write("src", windows() ? "Prog.exe" : "Prog", "programa");
    const std::vector<std::string> sources = programSources(prog, {}, platform::pathRules());
    const auto built = builtProgram(prog, platform::pathRules());
    // On Windows, named with the extension's letter case as PATHEXT has it.
    ASSERT_TRUE(built && fs::equivalent(*built, program));

    age(prog, 60);
    age(pila, 60);
    EXPECT_FALSE(olderThanAny(program, sources));
    age(program, 120);
    EXPECT_TRUE(olderThanAny(program, sources));
    age(prog, 180);
    EXPECT_TRUE(olderThanAny(program, sources)) << "an imported module alone is newer";
    age(pila, 180);
    EXPECT_FALSE(olderThanAny(program, sources));

    fs::remove(program);
    EXPECT_FALSE(builtProgram(prog, platform::pathRules()));
    EXPECT_FALSE(olderThanAny(program, sources)) << "no program is no stale program";
}

} // namespace
