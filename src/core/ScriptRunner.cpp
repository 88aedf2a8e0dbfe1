// Runs a build script through the command interpreter and waits for it.
#include "core/ScriptRunner.h"

#include "core/PathRules.h"
#include "core/ProgramFolders.h"

#include <stdexcept>

namespace zelkated {
namespace {

// An empty value names nothing that could be started.
std::optional<std::string> nonEmpty(std::optional<std::string> value)
{
    return value && !value->empty() ? value : std::nullopt;
}

std::optional<std::string> batchInterpreter(const CommandLookup &lookup)
{
    if (auto comspec = nonEmpty(lookup.environmentVariable("COMSPEC")))
        return comspec;
    return lookup.findInPath("CMD.EXE");
}

bool hasDisplay(const CommandLookup &lookup)
{
    return nonEmpty(lookup.environmentVariable("DISPLAY")) || nonEmpty(lookup.environmentVariable("WAYLAND_DISPLAY"));
}

std::optional<std::string> terminal(const CommandLookup &lookup)
{
    if (auto chosen = nonEmpty(lookup.environmentVariable("TERMINAL")))
        return chosen;
    for (const char *name : {"xterm", "x-terminal-emulator"}) {
        if (auto found = lookup.findInPath(name))
            return found;
    }
    return std::nullopt;
}

// A terminal window that runs command, titled title; empty without a display
// or a terminal.
std::vector<std::string> inTerminalWindow(const std::string &title, std::vector<std::string> command,
                                          const CommandLookup &lookup)
{
    if (!hasDisplay(lookup))
        return {};
    const auto window = terminal(lookup);
    if (!window)
        return {};
    command.insert(command.begin(), "-e");
    // The two terminals of our own choice take a title; another one named by
    // TERMINAL may not know the option.
    const std::string name = fileNamePart(*window, PathRules::posix());
    if ((name == "xterm" || name == "x-terminal-emulator") && !title.empty())
        command.insert(command.begin(), {"-T", title});
    command.insert(command.begin(), *window);
    return command;
}

// Whatever stands at the script's name goes first, a link itself and never
// what it leads to; the script is then created afresh, so a write can never
// land in another file, even when something takes the name again meanwhile.
void writeScript(const BuildScript &script)
{
    const std::string path = script.path();
    platform::deleteFile(path);
    if (platform::writeNewFile(path, script.text()) != platform::NewFile::Written)
        throw std::runtime_error("No se puede crear el archivo " + path);
}

} // namespace

namespace {

// A file for the launcher in the private build folder, named by this
// process, so that two editors of one user never share it.
std::string launcherFile(const std::string &extension)
{
    return programFolders().build + "consola-" + std::to_string(platform::currentProcess().id) + extension;
}

} // namespace

CommandLookup platformLookup()
{
    const PathRules rules = platform::pathRules();
    const std::string launcher = dirWithSeparator(platform::executablePath(), rules) + "zelkated-consola";
    return {platform::environmentVariable, platform::findInPath,
            platform::fileExists(launcher) ? std::optional<std::string>(launcher) : std::nullopt,
            launcherFile(".grupo")};
}

std::string debugTerminalFile()
{
    return launcherFile(".tty");
}

ScriptCommand scriptCommand(const BuildScript &script, PathRules::Kind dialect, const CommandLookup &lookup)
{
    if (dialect == PathRules::Kind::Windows) {
        const auto interpreter = batchInterpreter(lookup);
        if (!interpreter)
            return {};
        return {{*interpreter, "/c", script.fileName}, platform::StandardInput::Inherit, {}};
    }
    std::vector<std::string> shell{"/bin/sh", "./" + script.fileName};
    if (!script.needsWindow)
        return {shell, platform::StandardInput::Inherit, {}};
    // A terminal starts what it runs in a session of its own, out of the
    // reach of a stop; the launcher names the program's session so that a
    // stop reaches it, and converts the programs' Windows-1252 text from and
    // to the terminal's encoding.
    const bool launched = lookup.consoleLauncher && !lookup.groupFile.empty();
    std::vector<std::string> inWindow = shell;
    if (launched)
        inWindow.insert(inWindow.begin(), {*lookup.consoleLauncher, lookup.groupFile, "--"});
    inWindow = inTerminalWindow(script.windowTitle, std::move(inWindow), lookup);
    if (!inWindow.empty())
        return {std::move(inWindow), platform::StandardInput::Inherit, launched ? lookup.groupFile : std::string()};
    return {shell, platform::StandardInput::Null, {}};
}

std::vector<std::string> debugTerminalCommand(const std::string &title, const std::string &ttyFile,
                                              const CommandLookup &lookup)
{
    if (!lookup.consoleLauncher || ttyFile.empty())
        return {};
    return inTerminalWindow(title, {*lookup.consoleLauncher, "--terminal", ttyFile}, lookup);
}

ScriptRunner::ScriptRunner()
    : m_chooser([](const BuildScript &script) {
          return scriptCommand(script, platform::pathRules().kind, platformLookup());
      })
{
}

ScriptRunner::ScriptRunner(CommandChooser chooser)
    : m_chooser(std::move(chooser))
{
}

bool ScriptRunner::run(const BuildScript &script, std::string *interpreterErrors) const
{
    writeScript(script);
    // Chosen before the directory changes, so nothing in the source's
    // folder can stand in for the interpreter or the terminal.
    const ScriptCommand command = m_chooser(script);
    platform::setCurrentDirectory(script.currentDirectory);
    // The launcher creates the group file afresh: an earlier one is gone first.
    if (!command.groupFile.empty())
        platform::deleteFile(command.groupFile);
    const auto result = platform::runAndWait(command.argv, command.input, m_stop.get(),
                                             script.needsWindow ? nullptr : interpreterErrors, command.groupFile);
    platform::deleteFile(script.fileName);
    if (!command.groupFile.empty())
        platform::deleteFile(command.groupFile);
    return result.has_value();
}

void ScriptRunner::stop() const
{
    m_stop->request();
}

} // namespace zelkated
