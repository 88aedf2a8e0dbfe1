// Runs a build script through the command interpreter and waits for it.
#include "core/ScriptRunner.h"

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

CommandLookup platformLookup()
{
    return {platform::environmentVariable, platform::findInPath};
}

ScriptCommand scriptCommand(const BuildScript &script, PathRules::Kind dialect, const CommandLookup &lookup)
{
    if (dialect == PathRules::Kind::Windows) {
        const auto interpreter = batchInterpreter(lookup);
        if (!interpreter)
            return {};
        return {{*interpreter, "/c", script.fileName}};
    }
    std::vector<std::string> shell{"/bin/sh", "./" + script.fileName};
    if (!script.needsWindow)
        return {shell};
    if (hasDisplay(lookup)) {
        if (const auto window = terminal(lookup)) {
            // The programs write and read Windows-1252 text, the terminal
            // speaks the desktop's encoding: luit translates between them.
            // Its tables know no 1252, but Latin-1 agrees with it on every
            // letter from 0xA0 up, the accented ones included.
            if (const auto converter = lookup.findInPath("luit"))
                shell.insert(shell.begin(), {*converter, "-encoding", "ISO 8859-1", "--"});
            shell.insert(shell.begin(), {*window, "-e"});
            return {shell};
        }
    }
    return {shell, platform::StandardInput::Null};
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
    const auto result = platform::runAndWait(command.argv, command.input, m_stop.get(),
                                             script.needsWindow ? nullptr : interpreterErrors);
    platform::deleteFile(script.fileName);
    return result.has_value();
}

void ScriptRunner::stop() const
{
    m_stop->request();
}

} // namespace zelkated
