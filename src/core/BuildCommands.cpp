// The compile, link and run operations: a script of this platform's dialect, run and waited for.
#include "core/BuildCommands.h"

#include "core/ProgramSources.h"

namespace zelkated {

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
    return runner.run(runScript(inputs, rules, builtProgram(inputs.sourcePath, rules).has_value()));
}

} // namespace zelkated
