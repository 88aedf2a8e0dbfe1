// Path rules of Windows and POSIX as a value, and the path pieces built from them.
#include "core/PathRules.h"

namespace zelkated {
namespace {

std::size_t lastSeparator(std::string_view path, PathRules rules)
{
    // The test comes before the decrement takes effect in the body, so index 0 is still looked at
    // and an empty path ends at once.
    for (std::size_t i = path.size(); i-- > 0;)
        if (rules.isSeparator(path[i]))
            return i;
    return std::string_view::npos;
}

} // namespace

bool isAbsolutePath(std::string_view path, PathRules rules)
{
    if (rules.kind == PathRules::Kind::Posix)
        return path.starts_with('/');
    // "/" is accepted here although isSeparator refuses it on Windows. A drive without a slash, as
    // in "C:a.mod", counts as well.
    return path.starts_with('\\') || path.starts_with('/') || (path.size() >= 2 && path[1] == ':');
}

std::string dirWithSeparator(std::string_view path, PathRules rules)
{
    const auto last = lastSeparator(path, rules);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string dirWithoutSeparator(std::string_view path, PathRules rules)
{
    std::string dir = dirWithSeparator(path, rules);
    const char sep = rules.separator();
    // A Windows folder ending in a drive's ":" is returned whole: "C:a.mod" gives "C:".
    if (dir.empty() || dir.back() != sep)
        return dir;
    // "C:\a.mod" leaves "C:\", where ":" stands before the last byte, so it stays; "C:\src\a.mod"
    // becomes "C:\src".
    const bool root = dir.size() == 1 ? rules.kind == PathRules::Kind::Posix
                                      : rules.isSeparator(dir[dir.size() - 2]);
    if (!root)
        dir.pop_back();
    return dir;
}

std::string fileNamePart(std::string_view path, PathRules rules)
{
    const auto last = lastSeparator(path, rules);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string ModuleName(std::string_view path, PathRules rules)
{
    const std::string name = fileNamePart(path, rules);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return name;
    const std::string extension = name.substr(dot);
    // The extension was cut from name itself, so find always succeeds, at the last dot or earlier.
    // For "a.b." the extension is "." and the result "a".
    return name.substr(0, name.find(extension));
}

} // namespace zelkated
