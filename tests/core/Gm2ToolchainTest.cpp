// The real compile, link and run scripts driving the GNU Modula-2 adapter of toolchains/gm2.
#include "core/BuildCommands.h"

#include "core/BuildSandbox.h"
#include "core/platform/Platform.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zelkated;
using namespace zelkated::test;
namespace fs = std::filesystem;

namespace {

// The capture file as the build commands read it: its text, then it is gone.
std::string takeCapture(const fs::path &capture)
{
    const std::string text = readFileBytes(capture.string());
    // Compiling and linking share this one capture file. With it removed, whatever is read after
    // the link was written after the compile's text was taken.
    fs::remove(capture);
    return text;
}

} // namespace

// Lays out exe, src and lib folders under the sandbox's root and points the adapter's per-user
// folders there too, so that the real scripts can run in it. Tests write sources into src, pass
// inputsFor() to the build commands and read what the tools said from capture().
class Gm2Toolchain : public BuildSandbox {
protected:
    void SetUp() override
    {
        BuildSandbox::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before m_root is used.
        if (HasFatalFailure())
            return;
        // Skipping inside SetUp also keeps the test's body from running.
        if (!platform::findInPath("gm2"))
            GTEST_SKIP() << "gm2 is not installed";
        fs::create_directories(m_root / "exe");
        fs::create_directories(m_root / "src");
        fs::create_directories(m_root / "lib");
        // The adapter's per-user folders (the hand-over, the objects cache) are the test's own.
        for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
            const fs::path folder = m_root / name;
            fs::create_directory(folder);
            // Replaces the folder's permissions with access for the owner alone, which the XDG
            // specification requires of a runtime directory.
            fs::permissions(folder, fs::perms::owner_all);
            platform::setEnvironmentVariable(name, folder.string());
        }
    }

    // Every file of the source folder whose name starts with ".".
    std::vector<std::string> hiddenSourceFiles() const
    {
        // The iterator leaves out "." and ".." and does not enter subfolders, so a match is a real
        // entry placed directly beside the sources.
        std::vector<std::string> hidden;
        for (const auto &entry : fs::directory_iterator(m_root / "src"))
            if (entry.path().filename().string().front() == '.')
                hidden.push_back(entry.path().filename().string());
        return hidden;
    }

    // The program's output lands in a file through the run parameters, which
    // the run script passes on as shell words.
    ScriptInputs inputsFor(const std::string &file) const
    {
        // The fields are filled by position: source file, adapter folder, library folder, run
        // parameters and the path of the editor's executable. That last path lies in exe, the
        // folder where capture() looks for comp.tmp. Swapping two of these strings would still
        // compile.
        return {(m_root / "src" / file).string(), ZELKATED_SOURCE_DIR "/toolchains/gm2", (m_root / "lib").string(),
                "> salida.txt", (m_root / "exe" / "ZelkatEd").string()};
    }

    fs::path capture() const { return m_root / "exe" / "comp.tmp"; }

private:
    // As a member it is constructed before SetUp runs, so it meets both variables before they are
    // overwritten.
    SavedVariables m_savedFolders{"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"};
};

// Each program goes through compile, link and run in that order, since each step needs the result
// of the one before. Saludo.mod is never handed to CompileModule by itself; Usa.mod imports it, so
// the build has to bring it in for "Hola desde Saludo" to appear.
TEST_F(Gm2Toolchain, ProgramsCompileLinkAndRun)
{
    writeFileBytes((m_root / "src" / "Hola.mod").string(),
                   "MODULE Hola;\nFROM InOut IMPORT WriteString, WriteLn;\n"
                   "BEGIN\n  WriteString(\"Hola\"); WriteLn\nEND Hola.\n");
    writeFileBytes((m_root / "src" / "Saludo.def").string(),
                   "DEFINITION MODULE Saludo;\nPROCEDURE Saluda;\nEND Saludo.\n");
    writeFileBytes((m_root / "src" / "Saludo.mod").string(),
                   "IMPLEMENTATION MODULE Saludo;\nFROM InOut IMPORT WriteString, WriteLn;\n"
                   "PROCEDURE Saluda;\nBEGIN\n  WriteString(\"Hola desde Saludo\"); WriteLn\nEND Saluda;\nEND Saludo.\n");
    writeFileBytes((m_root / "src" / "Usa.mod").string(),
                   "MODULE Usa;\nIMPORT Saludo;\nBEGIN\n  Saludo.Saluda\nEND Usa.\n");

    const std::pair<const char *, const char *> programs[] = {{"Hola.mod", "Hola\n"},
                                                              {"Usa.mod", "Hola desde Saludo\n"}};
    for (const auto &[file, output] : programs) {
        SCOPED_TRACE(file);
        const ScriptInputs inputs = inputsFor(file);
        ASSERT_TRUE(CompileModule(inputs));
        // Taken before the link, which reports through the same file.
        const std::string compiled = takeCapture(capture());
        EXPECT_EQ(compiled.find(": error:"), std::string::npos) << compiled;
        EXPECT_TRUE(hiddenSourceFiles().empty()) << "the compile left a hidden file beside the sources";
        ASSERT_TRUE(LinkModule(inputs));
        const std::string linked = takeCapture(capture());
        // The executable is expected beside its source under the module's name; if it is absent,
        // the link's own output is shown.
        ASSERT_TRUE(fs::exists(m_root / "src" / ModuleName(file, PathRules::posix()))) << linked;
        EXPECT_TRUE(RunModule(inputs));
        // The run parameter "> salida.txt" is a relative name, found in src because the program
        // runs there. The shell's ">" empties the file first, so the second program's text is
        // compared without the first one's.
        EXPECT_EQ(readFileBytes((m_root / "src" / "salida.txt").string()), output);
        EXPECT_EQ(fs::current_path(), m_root / "src");
    }
}

TEST_F(Gm2Toolchain, ASyntaxErrorReachesTheCaptureAsFileLineColumn)
{
    writeFileBytes((m_root / "src" / "Mal.mod").string(),
                   "MODULE Mal;\nFROM InOut IMPORT WriteString;\nBEGIN\n  WriteString(\"x\" 1)\nEND Mal.\n");
    ASSERT_TRUE(CompileModule(inputsFor("Mal.mod")));
    const std::string compiled = readFileBytes(capture().string());
    EXPECT_NE(compiled.find("\nMal.mod:4:19: error: "), std::string::npos) << compiled;
    // After a compile the working directory is exe, while after a run it is src.
    EXPECT_EQ(fs::current_path(), m_root / "exe");
}

// The default library gathers gm2's m2log (InOut) and m2pim (StrIO, Storage) definition modules
// in one folder of links; its modules are gm2's own, never listed as the user's.
TEST_F(Gm2Toolchain, TheDefaultLibraryServesImportsFromBothOfGm2sFolders)
{
    writeFileBytes((m_root / "src" / "Ambas.mod").string(),
                   "MODULE Ambas;\nFROM InOut IMPORT WriteString, WriteCard, WriteLn;\nIMPORT StrIO;\n"
                   "FROM Storage IMPORT ALLOCATE, DEALLOCATE;\nVAR p: POINTER TO CARDINAL;\n"
                   "BEGIN\n  NEW(p); p^ := 7;\n  WriteString(\"InOut \"); StrIO.WriteString(\"StrIO \");"
                   " WriteCard(p^, 0); WriteLn;\n  DISPOSE(p)\nEND Ambas.\n");
    ScriptInputs inputs = inputsFor("Ambas.mod");
    // Takes the place of the sandbox's empty lib folder.
    inputs.libraryDir = ZELKATED_DEFAULT_LIBRARY;
    ASSERT_TRUE(fs::exists(inputs.libraryDir + "/InOut.def"));

    ASSERT_TRUE(CompileModule(inputs));
    const std::string compiled = takeCapture(capture());
    // Ambas imports nothing but gm2's own modules, so the list of the user's modules must say
    // there are none.
    EXPECT_NE(compiled.find("(ninguno propio)"), std::string::npos) << compiled;
    EXPECT_NE(compiled.find("M2COMP: sin errores."), std::string::npos) << compiled;
    ASSERT_TRUE(LinkModule(inputs));
    const std::string linked = takeCapture(capture());
    ASSERT_TRUE(fs::exists(m_root / "src" / "Ambas")) << linked;
    EXPECT_TRUE(RunModule(inputs));
    // "InOut " and "StrIO " come from the two WriteString procedures, and 7 from the variable that
    // NEW allocated through Storage; width 0 adds no padding before it.
    EXPECT_EQ(readFileBytes((m_root / "src" / "salida.txt").string()), "InOut StrIO 7\n");
}
