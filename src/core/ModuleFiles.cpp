// Where a module's definition (.def) and implementation (.mod) files are: the source's folder, the library folders, gm2's own.
#include "core/ModuleFiles.h"

#include "core/Text1252.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <iterator>

namespace zelkated {
namespace {

// Every letter case of an extension, lower case first and upper case second.
std::vector<std::string> caseVariants(std::string_view extension)
{
    std::string lower(extension);
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    std::vector<std::string> variants{lower};
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if (lower[i] >= 'a' && lower[i] <= 'z')
            letters.push_back(i);
    // Each letter doubles the spellings, and findFile tries every spelling in every folder, so
    // past eight letters (256 spellings) only the lower-case one is kept.
    if (letters.size() > 8)
        return variants;
    // One bit stands for one letter, the lowest bit for the first. For "def" all is 7, and putting
    // it ahead of masks 1 to 6 gives def, DEF, Def, dEf, DEf, deF, DeF, dEF. Without letters all
    // is 0, and the single mask just repeats the spelling already there.
    const unsigned all = (1u << letters.size()) - 1;
    std::vector<unsigned> masks{all};
    for (unsigned mask = 1; mask < all; ++mask)
        masks.push_back(mask);
    for (unsigned mask : masks) {
        std::string variant = lower;
        for (std::size_t bit = 0; bit < letters.size(); ++bit)
            if (mask & (1u << bit))
                variant[letters[bit]] = char(variant[letters[bit]] - 'a' + 'A');
        variants.push_back(variant);
    }
    return variants;
}

// The first folder and letter case of module.extension for which
// exists(folder, file name) holds.
template <typename Exists>
std::optional<std::string> findFile(std::string_view module, std::string_view extension,
                                    const std::vector<std::string> &folders, PathRules rules, Exists exists)
{
    // An empty module name would otherwise match a file called just ".def".
    if (module.empty())
        return std::nullopt;
    std::vector<std::string> names = caseVariants(extension);
    for (std::string &name : names)
        name.insert(0, std::string(module) + ".");
    // Folders are the outer loop, so an earlier folder wins whatever its letter case: Foo.DEF in
    // the first is taken before Foo.def in the second.
    for (const std::string &folder : folders)
        for (const std::string &name : names)
            if (exists(folder, name))
                return joinPath(folder, name, rules);
    return std::nullopt;
}

} // namespace

std::string joinPath(std::string_view folder, std::string_view name, PathRules rules)
{
    std::string path(folder);
    // An empty folder gets no separator, since on POSIX "/name" would point at the root instead of
    // the current folder. On Windows a drive's ":" already counts as one, so "C:" and "A.def" give
    // "C:A.def".
    if (!path.empty() && !rules.isSeparator(path.back()))
        path += rules.separator();
    path += name;
    return path;
}

std::optional<std::string> findModuleFile(std::string_view module, std::string_view extension,
                                          const std::vector<std::string> &folders, PathRules rules)
{
    // Every candidate is a separate question to the file system, up to eight a folder for "def".
    return findFile(module, extension, folders, rules, [&](const std::string &folder, const std::string &name) {
        return platform::fileExists(joinPath(folder, name, rules));
    });
}

std::optional<std::string> findModuleFile(std::string_view module, std::string_view extension,
                                          const std::vector<std::string> &folders, PathRules rules,
                                          FolderListings &listings)
{
    return findFile(module, extension, folders, rules, [&](const std::string &folder, const std::string &name) {
        return listings.holds(folder, name);
    });
}

std::optional<std::string> counterpartFile(std::string_view path, const std::vector<std::string> &folders, PathRules rules)
{
    const std::string name = fileNamePart(path, rules);
    // The last dot counts, so "A.B.mod" has the module name "A.B". A file called ".mod" leaves an
    // empty name, for which findFile returns nullopt.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    std::string other;
    if (equalIgnoringCase1252(extension, "mod"))
        other = "def";
    else if (equalIgnoringCase1252(extension, "def"))
        other = "mod";
    else
        return std::nullopt;
    // A path without a folder puts an empty string first, which joinPath turns into a bare file
    // name, relative to the current folder.
    std::vector<std::string> searched{dirWithoutSeparator(path, rules)};
    searched.insert(searched.end(), folders.begin(), folders.end());
    return findModuleFile(std::string_view(name).substr(0, dot), other, searched, rules);
}

std::vector<std::string> gm2DefinitionFolders(std::string_view root, Gm2Dialect dialect, PathRules rules)
{
    const std::vector<std::string_view> names = dialect == Gm2Dialect::Pim
                                                    ? std::vector<std::string_view>{"m2pim", "m2log", "m2iso"}
                                                    : std::vector<std::string_view>{"m2iso", "m2pim", "m2log"};
    std::vector<std::string> folders;
    for (std::string_view name : names)
        folders.push_back(joinPath(root, name, rules));
    return folders;
}

bool isGm2LibraryFolder(std::string_view folder, PathRules rules)
{
    // With a separator left at the end, fileNamePart would return an empty name and no library
    // would match.
    while (!folder.empty() && rules.isSeparator(folder.back()))
        folder.remove_suffix(1);
    constexpr std::string_view libraries[] = {"m2pim", "m2iso", "m2log", "m2cor", "m2min"};
    const std::string name = fileNamePart(folder, rules);
    // Both names are compared with case. "/opt/m2/m2pim/" loses its last "/", gives the name
    // "m2pim" and the parent "/opt/m2", whose own name is "m2", so it holds; "/opt/src/m2pim"
    // fails on the parent.
    return std::find(std::begin(libraries), std::end(libraries), name) != std::end(libraries)
           && fileNamePart(dirWithoutSeparator(folder, rules), rules) == "m2";
}

} // namespace zelkated
