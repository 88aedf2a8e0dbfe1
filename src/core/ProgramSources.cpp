// The source files a linked program is built from, and whether the program is older than they are.
#include "core/ProgramSources.h"

#include "core/Modula2Module.h"
#include "core/ModuleFiles.h"
#include "core/RegularFile.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace zelkated {

// Locates the program linked from a module, collects the sources it depends on and compares their
// modification times. The path from builtProgram and the list from programSources are what
// olderThanAny takes. No state is kept between calls, so the answers follow the disk as it is at
// that moment.
std::optional<std::string> builtProgram(const std::string &sourcePath, PathRules rules)
{
    const std::string program = dirWithSeparator(sourcePath, rules) + ModuleName(sourcePath, rules);
    if (rules.kind != PathRules::Kind::Windows) {
        if (platform::fileExists(program))
            return program;
        return std::nullopt;
    }
    const std::string extensions = platform::environmentVariable("PATHEXT").value_or(".COM;.EXE;.BAT;.CMD");
    // With ".COM;.EXE" the entries span 0 to 4 and 5 to 9; start then becomes 10, past the size of
    // 9, and the loop ends.
    for (std::size_t start = 0; start <= extensions.size();) {
        const std::size_t end = std::min(extensions.find(';', start), extensions.size());
        const std::string withExtension = program + extensions.substr(start, end - start);
        // An empty entry, as between the semicolons of ".COM;;.EXE", is skipped, or the bare name
        // without extension would count as a program.
        if (end > start && platform::fileExists(withExtension))
            return withExtension;
        start = end + 1;
    }
    return std::nullopt;
}

std::vector<std::string> programSources(const std::string &sourcePath, const std::vector<std::string> &libraryFolders,
                                        PathRules rules)
{
    std::vector<std::string> folders{dirWithoutSeparator(sourcePath, rules)};
    // An empty library entry names no folder the toolchain searches.
    std::copy_if(libraryFolders.begin(), libraryFolders.end(), std::back_inserter(folders),
                 [](const std::string &folder) { return !folder.empty(); });

    std::vector<std::string> sources;
    std::vector<std::string> pending{sourcePath};
    if (auto definition = counterpartFile(sourcePath, {}, rules))
        pending.push_back(*definition);
    // Each module is looked for once, the main one included, so a cycle of
    // imports ends.
    std::set<std::string> seenModules{ModuleName(sourcePath, rules)};
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        // Listed before it is read, so a file that cannot be read stays in the result and only its
        // imports are missing.
        sources.push_back(path);
        const std::optional<std::string> bytes = readRegularFile(path);
        if (!bytes)
            continue;
        for (const Modula2Import &import : readModula2Module(*bytes).imports) {
            // One name stands for both files of a module, since both are looked for in the same
            // pass. If A imports B and B imports A, the second import finds A already in the set.
            if (!seenModules.insert(import.module).second)
                continue;
            // The two are searched for separately, so they may come from different folders, and
            // either may be absent.
            for (const char *extension : {"def", "mod"})
                if (auto file = findModuleFile(import.module, extension, folders, rules))
                    pending.push_back(*file);
        }
    }
    return sources;
}

bool olderThanAny(const std::string &programPath, const std::vector<std::string> &sources)
{
    const auto program = platform::fileStamp(programPath);
    if (!program)
        return false;
    return std::any_of(sources.begin(), sources.end(), [&](const std::string &source) {
        const auto stamp = platform::fileStamp(source);
        // Equal times do not count as older.
        return stamp && stamp->modified > program->modified;
    });
}

} // namespace zelkated
