// Where the program writes its own files: beside its executable, or per-user folders when the user cannot write there.
#include "core/ProgramFolders.h"

#include "core/platform/Platform.h"

#include <cctype>
#include <initializer_list>

namespace zelkated {
namespace {

constexpr std::string_view settingsFileName = "ZelkatEd.ini";

bool isAbsolute(std::string_view path, PathRules rules)
{
    if (rules.kind == PathRules::Kind::Posix)
        return !path.empty() && path.front() == '/';
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'
                       && (path[2] == '\\' || path[2] == '/');
    return drive || path.substr(0, 2) == "\\\\";
}

// folder/name/, with one separator between them.
std::string subfolder(std::string folder, std::string_view name, PathRules rules)
{
    if (folder.back() != rules.separator())
        folder += rules.separator();
    return folder + std::string(name) + rules.separator();
}

// A variable naming a folder, and the folder below it that serves (".config" below HOME).
struct Base {
    const char *variable;
    std::string_view below;
};

// name in the folder of the first base whose variable holds an absolute path;
// nullopt when none does.
std::optional<std::string> userFolder(const FolderFacts &facts, PathRules rules, std::initializer_list<Base> bases,
                                      std::string_view name)
{
    for (const Base &base : bases) {
        const auto value = facts.environmentVariable(base.variable);
        if (value && isAbsolute(*value, rules))
            return subfolder(base.below.empty() ? *value : subfolder(*value, base.below, rules), name, rules);
    }
    return std::nullopt;
}

} // namespace

std::string ProgramFolders::settingsFile() const
{
    return settings + std::string(settingsFileName);
}

std::string ProgramFolders::settingsFileToRead() const
{
    const std::string own = settingsFile();
    if (executable.empty() || platform::fileExists(own))
        return own;
    return executable + std::string(settingsFileName);
}

bool ProgramFolders::prepare(const std::string &folder) const
{
    if (folder == executable)
        return platform::isDirectory(folder);
    return platform::makePrivateFolderPath(folder);
}

ProgramFolders programFolders(const FolderFacts &facts, PathRules rules)
{
    const std::string executable = dirWithSeparator(facts.executablePath, rules);
    if (facts.executableFolderWritable)
        return {executable, executable, executable};
    std::optional<std::string> settings, build;
    if (rules.kind == PathRules::Kind::Windows) {
        settings = userFolder(facts, rules, {{"APPDATA", ""}}, "ZelkatEd");
        build = userFolder(facts, rules, {{"LOCALAPPDATA", ""}, {"APPDATA", ""}}, "ZelkatEd");
    } else {
        settings = userFolder(facts, rules, {{"XDG_CONFIG_HOME", ""}, {"HOME", ".config"}}, "zelkated");
        build = userFolder(facts, rules, {{"XDG_RUNTIME_DIR", ""}, {"XDG_CACHE_HOME", ""}, {"HOME", ".cache"}},
                           "zelkated");
    }
    return {executable, settings.value_or(executable), build.value_or(executable)};
}

ProgramFolders programFolders()
{
    const PathRules rules = platform::pathRules();
    FolderFacts facts;
    facts.executablePath = platform::executablePath();
    const std::string folder = dirWithSeparator(facts.executablePath, rules);
    facts.executableFolderWritable = !folder.empty() && platform::isWritableDirectory(folder);
    facts.environmentVariable = platform::environmentVariable;
    return programFolders(facts, rules);
}

} // namespace zelkated
