// The compile, link and run operations: a script of this platform's dialect, run and waited for.
#include "core/BuildCommands.h"

namespace zelkated {

bool CompileModule(const ScriptInputs &inputs, const ScriptRunner &runner)
{
    return runner.run(compileScript(inputs, platform::pathRules()));
}

bool LinkModule(const ScriptInputs &inputs, const ScriptRunner &runner)
{
    return runner.run(linkScript(inputs, platform::pathRules()));
}

bool RunModule(const ScriptInputs &inputs, const ScriptRunner &runner)
{
    const PathRules rules = platform::pathRules();
    return runner.run(runScript(inputs, rules, platform::fileExists(programPath(inputs, rules))));
}

} // namespace zelkated
