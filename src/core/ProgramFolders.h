// Where the program writes its own files: beside its executable, or per-user folders when the user cannot write there.
#pragma once

#include "core/PathRules.h"

#include <functional>
#include <optional>
#include <string>

namespace zelkated {

// A portable program keeps its settings file, its compile and link scripts
// and their capture file beside its executable. Installed in a folder its
// user cannot write (a system folder), it keeps them in folders of the
// user's own instead; what was shipped beside the executable is still read
// from there. Every folder ends with its separator.
struct ProgramFolders {
    std::string executable; // the template and the shipped first settings are read here
    std::string settings;   // the settings file is written here
    std::string build;      // the compile and link scripts and the capture file live here

    // The settings file this program writes.
    std::string settingsFile() const;
    // The settings file read at start-up: the one written, or, while there is
    // none yet, the first settings shipped beside the executable.
    std::string settingsFileToRead() const;

    // folder, one of these, made ready to be written into: a per-user folder
    // is made for this user alone (platform::makePrivateFolderPath); the
    // executable's folder is used as it stands, since others may share it.
    bool prepare(const std::string &folder) const;
};

// What the choice looks at.
struct FolderFacts {
    std::string executablePath;            // empty when it cannot be found
    bool executableFolderWritable = false; // whether this user may create files there
    std::function<std::optional<std::string>(const std::string &)> environmentVariable;
    std::optional<std::string> accountHome; // the user database's home folder (POSIX), for an unset HOME
    // Makes a per-user build folder ready for this user alone, false when it
    // cannot serve; unset, the first folder named serves.
    std::function<bool(const std::string &)> makeBuildFolder;
};

// A writable executable folder serves for everything. Otherwise, POSIX:
// settings in $XDG_CONFIG_HOME/zelkated, else ~/.config/zelkated; scripts and
// capture in $XDG_RUNTIME_DIR/zelkated, else $XDG_CACHE_HOME/zelkated, else
// ~/.cache/zelkated, where "~" is $HOME, else the user database's home.
// Windows: settings in %APPDATA%\ZelkatEd; scripts and capture in
// %LOCALAPPDATA%\ZelkatEd, else %APPDATA%\ZelkatEd. A variable that is
// unset, empty or not an absolute path counts as missing, and a build folder
// that cannot be made ready (a read-only base, a link planted at its name)
// gives way to the next; where no per-user folder serves, the executable's
// stays in use.
ProgramFolders programFolders(const FolderFacts &facts, PathRules rules);

// This process's folders, as the executable's folder and the environment
// stand now; the build folder is made ready on the way (see prepare).
ProgramFolders programFolders();

} // namespace zelkated
