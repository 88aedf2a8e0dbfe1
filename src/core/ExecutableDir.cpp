// The files shipped beside the executable, read from there: the template, the first settings.
#include "core/ExecutableDir.h"

#include "core/PathRules.h"
#include "core/platform/Platform.h"

namespace zelkated {

std::string fileBesideExecutable(std::string_view name)
{
    return dirWithSeparator(platform::executablePath(), platform::pathRules()) + std::string(name);
}

} // namespace zelkated
