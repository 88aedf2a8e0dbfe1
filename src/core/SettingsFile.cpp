// The settings file: its name=value lookup, its format, and reading and writing it whole.
#include "core/SettingsFile.h"

#include "core/FileReplace.h"
#include "core/RegularFile.h"
#include "core/Text1252.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace zelkated {
namespace {

// Calls visit(name, value) for every line holding "=", in order, until it
// returns true; one pass over the text, with no copy of a line.
template <typename Visit>
void forEachEntry(std::string_view text, Visit visit)
{
    text = text.substr(0, text.find('\0'));
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && visit(line.substr(0, equals), line.substr(equals + 1)))
            return;
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

// A name matches its key ignoring the case of 1252 letters. The library key
// is also taken as a Linux text editor saves it, in UTF-8, where its "í" is
// two bytes; the file is written in 1252 again.
bool namesKey(std::string_view name, std::string_view key)
{
    constexpr std::string_view libraryKeyUtf8 = "Librer\xC3\xAD" "as";
    return equalIgnoringCase1252(name, key) || (key == kLibraryKey && equalIgnoringCase1252(name, libraryKeyUtf8));
}

// A value that would break its line, or end the text, cannot be held in the file.
bool fitsOnOneLine(std::string_view value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace

std::string settingsValue(std::string_view text, std::string_view key)
{
    std::optional<std::string> value;
    forEachEntry(text, [&](std::string_view name, std::string_view entryValue) {
        if (namesKey(name, key))
            value = std::string(entryValue);
        return value.has_value();
    });
    return value.value_or(std::string());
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
    } else if (value.substr(i, 1) == "x" || value.substr(i, 1) == "X") {
        base = 16;
        i += 1;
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
    constexpr std::array<std::string_view, 3> keys = {kCompilerKey, kLibraryKey, kFontSizeKey};
    std::array<std::optional<std::string_view>, 3> values;
    std::size_t found = 0;
    forEachEntry(text, [&](std::string_view name, std::string_view value) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (!values[k] && namesKey(name, keys[k])) {
                values[k] = value;
                ++found;
            }
        }
        return found == keys.size();
    });
    return {std::string(values[0].value_or("")), std::string(values[1].value_or("")),
            parseFontSize(values[2].value_or(""))};
}

std::string formatSettings(const Settings &settings)
{
    std::string bytes;
    const auto add = [&bytes](std::string_view key, std::string_view value) {
        if (!value.empty() && fitsOnOneLine(value)) {
            bytes.append(key).append("=").append(value).append("\r\n");
        }
    };
    add(kCompilerKey, settings.compilerDir);
    add(kLibraryKey, settings.libraryDir);
    add(kFontSizeKey, std::to_string(settings.fontSize));
    return bytes;
}

std::optional<std::string> readSettingsFile(const std::string &path)
{
    return readRegularFile(path);
}

bool writeSettingsFile(const std::string &path, std::string_view bytes)
{
    return replaceFileContents(path, bytes);
}

std::string settingsFilePath()
{
    return programFolders().settingsFile();
}

bool saveSettingsFile(const ProgramFolders &folders, std::string_view bytes)
{
    return folders.prepare(folders.settings) && writeSettingsFile(folders.settingsFile(), bytes);
}

} // namespace zelkated
