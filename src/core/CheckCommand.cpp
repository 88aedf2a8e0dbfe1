// The check of a module's current text while the user types: the toolchain's check command and what it says about that module.
#include "core/CheckCommand.h"

#include "core/Diagnostic.h"

namespace zelkated {

ProcessLaunch checkLaunch(const ScriptInputs &inputs, PathRules rules)
{
    ProcessLaunch launch;
    launch.argv = {inputs.compilerDir + rules.separator() + "M2CHECK.exe", fileNamePart(inputs.sourcePath, rules)};
    launch.workingDirectory = dirWithSeparator(inputs.sourcePath, rules);
    launch.environment = {{"M2LIB", inputs.libraryDir}};
    return launch;
}

Diagnostics checkDiagnostics(std::string_view output, const std::string &sourcePath, PathRules rules)
{
    const std::string sourceDir = dirWithSeparator(sourcePath, rules);
    const Diagnostics all = parseDiagnostics(output);
    Diagnostics own;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Diagnostic diagnostic = all[i];
        if (messageFilePath(diagnostic.file, sourceDir, rules) == sourcePath)
            own.add(diagnostic);
    }
    return own;
}

} // namespace zelkated
