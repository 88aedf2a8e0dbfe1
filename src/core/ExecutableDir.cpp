// The files that live beside the executable: settings, template, scripts, capture.
#include "core/ExecutableDir.h"

#include "core/PathRules.h"
#include "core/platform/Platform.h"

namespace zelkated {

std::string fileBesideExecutable(std::string_view name)
{
    return dirWithSeparator(platform::executablePath(), platform::pathRules()) + std::string(name);
}

} // namespace zelkated
