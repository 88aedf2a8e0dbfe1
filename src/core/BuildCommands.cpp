// The compile, link and run operations: a script of this platform's dialect, run and waited for.
#include "core/BuildCommands.h"

#include <algorithm>

namespace zelkated {
namespace {

// Whether the link's program stands beside the source: the module's name,
// which cmd also runs with any extension that PATHEXT names.
bool programBuilt(const ScriptInputs &inputs, PathRules rules)
{
    const std::string program = dirWithSeparator(inputs.sourcePath, rules) + ModuleName(inputs.sourcePath, rules);
    if (rules.kind != PathRules::Kind::Windows)
        return platform::fileExists(program);
    const std::string extensions = platform::environmentVariable("PATHEXT").value_or(".COM;.EXE;.BAT;.CMD");
    for (std::size_t start = 0; start <= extensions.size();) {
        const std::size_t end = std::min(extensions.find(';', start), extensions.size());
        if (end > start && platform::fileExists(program + extensions.substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool CompileModule(const ScriptInputs &inputs, const ScriptRunner &runner, std::string *interpreterErrors)
{
    return runner.run(compileScript(inputs, platform::pathRules()), interpreterErrors);
}

bool LinkModule(const ScriptInputs &inputs, const ScriptRunner &runner, std::string *interpreterErrors)
{
    return runner.run(linkScript(inputs, platform::pathRules()), interpreterErrors);
}

bool RunModule(const ScriptInputs &inputs, const ScriptRunner &runner)
{
    const PathRules rules = platform::pathRules();
    return runner.run(runScript(inputs, rules, programBuilt(inputs, rules)));
}

} // namespace zelkated
