// Runs a build script through the command interpreter and waits for it.
#pragma once

#include "core/BuildScript.h"
#include "core/StopRequest.h"
#include "core/platform/Platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelkated {

// How the interpreter is started for a script.
struct ScriptCommand {
    std::vector<std::string> argv; // empty when no interpreter is found
    platform::StandardInput input = platform::StandardInput::Inherit;
    // Where the console launcher names the program's own process group, which
    // a stop ends with the terminal's; empty when no launcher is used.
    std::string groupFile;
};

// What the choice of command looks at, as lookups, so the choice stays pure.
struct CommandLookup {
    std::function<std::optional<std::string>(const std::string &)> environmentVariable;
    std::function<std::optional<std::string>(const std::string &)> findInPath;
    // The console launcher shipped beside the executable, when it is there.
    std::optional<std::string> consoleLauncher;
    // A file of this process's own in its private build folder, for the launcher.
    std::string groupFile;
};

CommandLookup platformLookup();

// Where this process's debug terminal names its device, beside the group
// file. Like that file, it is the caller's to remove before a start and after.
std::string debugTerminalFile();

// Batch: COMSPEC, else CMD.EXE along PATH, with "/c" and the bare script name.
// Shell: /bin/sh with ./ and the script name; a script that needs a window
// gets a terminal when there is a display and one can be found, and reads
// /dev/null otherwise, so its final prompt never waits for a key nobody sees.
// In the terminal the script runs through the console launcher where it is
// shipped: a session the editor can end, and Windows-1252 text both ways.
ScriptCommand scriptCommand(const BuildScript &script, PathRules::Kind dialect, const CommandLookup &lookup);

// The terminal a debugged program reads and writes through, in the window a
// run script gets (the same terminal, titled title): the console launcher
// opens a pseudo-terminal there, names its device in ttyFile, a new file of
// the user's, and relays Windows-1252 text between them until the launcher is
// asked to end (SIGTERM, SIGHUP). Empty without a display, a terminal or the
// launcher; so on Windows, where no launcher is shipped and the debugger
// gives the program a console of its own.
std::vector<std::string> debugTerminalCommand(const std::string &title, const std::string &ttyFile,
                                              const CommandLookup &lookup);

class ScriptRunner {
public:
    using CommandChooser = std::function<ScriptCommand(const BuildScript &)>;

    // Chooses the command as this platform does.
    ScriptRunner();
    explicit ScriptRunner(CommandChooser chooser);

    // Writes the script as a new file (removing whatever stands at its name,
    // never writing through a link), moves the process into the
    // script's current directory for good, runs the script and waits, then
    // deletes it by its bare name. False only when the interpreter cannot be
    // started. A script that cannot be written throws std::runtime_error
    // "No se puede crear el archivo <path>" before the current directory changes.
    // Given interpreterErrors, a script without a window of its own has what
    // its interpreter reports on standard error (a tool not found, a failed
    // "cd") collected there, as a console would have shown it.
    bool run(const BuildScript &script, std::string *interpreterErrors = nullptr) const;

    // From any thread: ends the script under way with all it started (see
    // platform::runAndWait), and run() goes on as after its end. A script
    // run later by this runner, or by a copy of it, is ended at once.
    void stop() const;

private:
    CommandChooser m_chooser;
    std::shared_ptr<StopRequest> m_stop = std::make_shared<StopRequest>();
};

} // namespace zelkated
