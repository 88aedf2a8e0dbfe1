// The settings file: its name=value lookup, its format, and reading and writing it whole.
#include "core/SettingsFile.h"

#include "core/ExecutableDir.h"
#include "core/LineSplit.h"
#include "core/PathRules.h"
#include "core/Text1252.h"
#include "core/platform/Platform.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace zelkated {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerCase1252(a[i]) != lowerCase1252(b[i]))
            return false;
    return true;
}

bool writeAndClose(std::FILE *file, std::string_view bytes)
{
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// A random name keeps a leftover of an interrupted save, or a file of the
// user's, from being taken for ours.
std::string unusedNameBeside(const std::string &path)
{
    std::random_device random;
    std::string name;
    do {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(random()));
        name = path + suffix;
    } while (platform::fileExists(name));
    return name;
}

} // namespace

std::string settingsValue(std::string_view text, std::string_view key)
{
    for (const auto &line : splitLines(text, NulByte::EndsText).lines) {
        const auto equals = line.find('=');
        if (equals != std::string::npos && equalIgnoringCase(std::string_view(line).substr(0, equals), key))
            return line.substr(equals + 1);
    }
    return {};
}

int parseFontSize(std::string_view value)
{
    std::size_t i = value.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return kFallbackFontSize;
    const bool negative = value[i] == '-';
    if (value[i] == '-' || value[i] == '+')
        ++i;
    int base = 10;
    if (value.substr(i, 1) == "$") {
        base = 16;
        i += 1;
    } else if (value.substr(i, 2) == "0x" || value.substr(i, 2) == "0X") {
        base = 16;
        i += 2;
    }
    const std::string_view digits = value.substr(i);
    // An unsigned target takes no sign of its own, so "--1" and "-+1" fail here.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return kFallbackFontSize;
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return kFallbackFontSize;
    return int(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
}

Settings parseSettings(std::string_view text)
{
    return {settingsValue(text, kCompilerKey), settingsValue(text, kLibraryKey),
            parseFontSize(settingsValue(text, kFontSizeKey))};
}

std::string formatSettings(const Settings &settings)
{
    std::vector<std::string> lines;
    const auto add = [&lines](std::string_view key, const std::string &value) {
        if (!value.empty())
            lines.push_back(std::string(key) + '=' + value);
    };
    add(kCompilerKey, settings.compilerDir);
    add(kLibraryKey, settings.libraryDir);
    add(kFontSizeKey, std::to_string(settings.fontSize));
    return joinLines(lines, "\r\n");
}

std::optional<std::string> readSettingsFile(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    // A directory opens on some systems and fails only when read.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return text;
}

bool writeSettingsFile(const std::string &path, std::string_view bytes)
{
    const std::string temporary = unusedNameBeside(path);
    if (std::FILE *file = std::fopen(temporary.c_str(), "wb")) {
        if (writeAndClose(file, bytes) && platform::replaceFile(temporary, path))
            return true;
        platform::deleteFile(temporary);
        return false;
    }
    std::FILE *file = std::fopen(path.c_str(), "wb");
    return file && writeAndClose(file, bytes);
}

std::string settingsFilePath()
{
    return fileBesideExecutable("ZelkatEd.ini");
}

} // namespace zelkated
