// The compile, link and run scripts as data, in the Windows batch or the POSIX shell dialect.
#pragma once

#include "core/PathRules.h"

#include <string>
#include <vector>

namespace zelkated {

// Everything a script is made from, read at the moment it is written.
struct ScriptInputs {
    std::string sourcePath;     // full path of the document being built
    std::string compilerDir;    // used unchanged, no trailing separator
    std::string libraryDir;     // what GetLibraryPath returns
    std::string runParameters;  // the user's own words, written raw on one line
    // The compile and link scripts and the capture file go to the folder of
    // this path (up to its last separator): ProgramFolders::build.
    std::string buildFolder;
};

struct BuildScript {
    std::string fileName;          // "temp.bat" or "temp.sh"; run and deleted by this bare name
    std::vector<std::string> lines;
    std::string lineBreak;
    std::string directory;         // ends with a separator; the script is written here
    std::string currentDirectory;  // the same place, entered as "without separator, then one" (C:\ gives C:\\)
    bool needsWindow = false;      // the run script waits for a key in a console of its own
    std::string windowTitle;       // that console's title: the program's name

    std::string path() const { return directory + fileName; }
    std::string text() const;
};

// Where the compile and link scripts send the toolchain's messages: a file
// in the build folder (ScriptInputs::buildFolder).
std::string capturePath(const std::string &buildFolder, PathRules rules);
// Where the run script keeps the program's error output and, once it has
// ended, its exit status (a number and a line break), beside the capture.
std::string runErrorsPath(const std::string &buildFolder, PathRules rules);
std::string runStatusPath(const std::string &buildFolder, PathRules rules);

BuildScript compileScript(const ScriptInputs &inputs, PathRules rules);
BuildScript linkScript(const ScriptInputs &inputs, PathRules rules);
// The program's error output goes to runErrorsPath as well as to the
// console, and its exit status to runStatusPath. When the program does not
// exist (programBuilt false), the script says so and how to build it where
// the program would have run, then pauses as usual, writing neither file.
BuildScript runScript(const ScriptInputs &inputs, PathRules rules, bool programBuilt);
inline BuildScript runScript(const ScriptInputs &inputs, PathRules rules)
{
    return runScript(inputs, rules, true);
}

} // namespace zelkated
