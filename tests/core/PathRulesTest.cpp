// Directory pieces and module names under the Windows and POSIX rules.
#include "core/PathRules.h"

#include <gtest/gtest.h>

using namespace zelkated;

// Each row checks both directory functions on one path. Their results differ by the final
// separator, except where only a root or bare drive is left, which both give alike.
TEST(PathRules, DirectoryWithAndWithoutSeparator)
{
    struct Case { PathRules rules; std::string path, with, without; };
    const auto win = PathRules::windows();
    const auto posix = PathRules::posix();
    const Case cases[] = {
        {win, "C:\\SRC\\HOLA.MOD", "C:\\SRC\\", "C:\\SRC"},
        {win, "C:\\HOLA.MOD", "C:\\", "C:\\"},
        {win, "C:HOLA.MOD", "C:", "C:"},
        {win, "\\\\srv\\share\\A.MOD", "\\\\srv\\share\\", "\\\\srv\\share"},
        {win, "HOLA.MOD", "", ""},
        {win, "C:\\a b\\x.mod", "C:\\a b\\", "C:\\a b"},
        {posix, "/home/u/hola.mod", "/home/u/", "/home/u"},
        {posix, "/hola.mod", "/", "/"},
        {posix, "hola.mod", "", ""},
        {posix, "a\\b/c.mod", "a\\b/", "a\\b"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dirWithSeparator(c.path, c.rules), c.with) << c.path;
        EXPECT_EQ(dirWithoutSeparator(c.path, c.rules), c.without) << c.path;
    }
}

TEST(PathRules, ModuleName)
{
    struct Case { PathRules rules; std::string path, module; };
    const auto win = PathRules::windows();
    const auto posix = PathRules::posix();
    // A Windows name is cut at its first .MOD, even inside a longer piece: MI.MODULO.MOD gives MI,
    // while A.B.MOD keeps A.B. The dot in /src.d belongs to the folder and cuts nothing.
    const Case cases[] = {
        {win, "C:\\SRC\\HOLA.MOD", "HOLA"},
        {win, "C:\\SRC\\PILA.DEF", "PILA"},
        {win, "C:\\SRC\\A.B.MOD", "A.B"},
        {win, "C:\\SRC\\X.MOD.MOD", "X"},
        {win, "C:\\SRC\\MI.MODULO.MOD", "MI"},
        {win, "C:\\SRC\\MAKEFILE", "MAKEFILE"},
        {win, "C:\\SRC\\.MOD", ""},
        {win, "C:HOLA.MOD", "HOLA"},
        {win, "C:\\SRC\\hola.mod.MOD", "hola.mod"},  // the match is case-sensitive
        {posix, "/src/hola.mod", "hola"},
        {posix, "/src.d/MAKEFILE", "MAKEFILE"},
        {posix, "/src/a:b.mod", "a:b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ModuleName(c.path, c.rules), c.module) << c.path;
}
