// The library directory, kept in the process environment variable M2LIB for the toolchain.
#include "core/LibraryPath.h"

#include "core/platform/Platform.h"

#include <cstddef>

namespace zelkated {
namespace {

constexpr const char *kVariable = "M2LIB";

// The longest short form taken; past it the directory is kept as given, never cut.
constexpr std::size_t kMaxShortForm = 98;

} // namespace

void SetLibraryPath(const std::string &dir)
{
    const auto shortForm = platform::shortPathName(dir);
    platform::setEnvironmentVariable(kVariable, shortForm && shortForm->size() <= kMaxShortForm ? *shortForm : dir);
}

std::string GetLibraryPath()
{
    return platform::environmentVariable(kVariable).value_or(std::string());
}

} // namespace zelkated
