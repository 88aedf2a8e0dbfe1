// Where the program writes its own files: beside its executable, or per-user folders when the user cannot write there.
#include "core/ProgramFolders.h"

#include "core/platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <vector>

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

// A folder a variable names, and the folder below it that serves (".config" below HOME).
struct Base {
    std::optional<std::string> folder;
    std::string_view below;
};

// name in the folder of each base that holds an absolute path, in order.
std::vector<std::string> userFolders(PathRules rules, std::initializer_list<Base> bases, std::string_view name)
{
    std::vector<std::string> folders;
    for (const Base &base : bases) {
        if (base.folder && isAbsolute(*base.folder, rules))
            folders.push_back(
                subfolder(base.below.empty() ? *base.folder : subfolder(*base.folder, base.below, rules), name, rules));
    }
    return folders;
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
    const auto variable = facts.environmentVariable;
    std::vector<std::string> settings, build;
    if (rules.kind == PathRules::Kind::Windows) {
        settings = userFolders(rules, {{variable("APPDATA"), ""}}, "ZelkatEd");
        build = userFolders(rules, {{variable("LOCALAPPDATA"), ""}, {variable("APPDATA"), ""}}, "ZelkatEd");
    } else {
        const auto home = variable("HOME");
        settings = userFolders(rules,
                               {{variable("XDG_CONFIG_HOME"), ""}, {home, ".config"}, {facts.accountHome, ".config"}},
                               "zelkated");
        build = userFolders(rules,
                            {{variable("XDG_RUNTIME_DIR"), ""},
                             {variable("XDG_CACHE_HOME"), ""},
                             {home, ".cache"},
                             {facts.accountHome, ".cache"}},
                            "zelkated");
    }
    // Scripts and capture live only while a command runs, so any of the
    // user's folders serves: the first one that can be made ready.
    const auto usable = std::find_if(build.begin(), build.end(), [&](const std::string &folder) {
        return !facts.makeBuildFolder || facts.makeBuildFolder(folder);
    });
    return {executable, settings.empty() ? executable : settings.front(), usable == build.end() ? executable : *usable};
}

ProgramFolders programFolders()
{
    const PathRules rules = platform::pathRules();
    FolderFacts facts;
    facts.executablePath = platform::executablePath();
    const std::string folder = dirWithSeparator(facts.executablePath, rules);
    facts.executableFolderWritable = !folder.empty() && platform::isWritableDirectory(folder);
    facts.environmentVariable = platform::environmentVariable;
    facts.accountHome = platform::accountHomeFolder();
    facts.makeBuildFolder = platform::makePrivateFolderPath;
    return programFolders(facts, rules);
}

} // namespace zelkated
