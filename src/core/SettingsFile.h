// The settings file: its name=value lookup, its format, and reading and writing it whole.
#pragma once

#include "core/ProgramFolders.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelkated {

// The byte 0xED is the "í" of Windows-1252.
inline constexpr std::string_view kCompilerKey = "Compilador";
inline constexpr std::string_view kLibraryKey = "Librer\xED" "as";
inline constexpr std::string_view kFontSizeKey = "FontSize";

// Used when the file holds no font size, or one that is not a whole number.
inline constexpr int kFallbackFontSize = 12;

struct Settings {
    std::string compilerDir;
    std::string libraryDir;
    int fontSize = kFallbackFontSize;
};

// The value after the first "=" of the first line whose name (the text before
// that "=") equals key, ignoring the case of Windows-1252 letters (the library
// key may also be spelt in UTF-8); nothing is trimmed. Lines end at CR LF, a lone CR or a lone LF, and a NUL ends the text.
// The empty text when no line matches.
std::string settingsValue(std::string_view text, std::string_view key);

// A whole number in int range: leading blanks, then an optional sign, then
// decimal digits, or hexadecimal ones after "$" or "0x". Anything else,
// trailing blanks included, gives kFallbackFontSize.
int parseFontSize(std::string_view value);

// The three settings as the file's text holds them; missing keys give the
// empty text and kFallbackFontSize.
Settings parseSettings(std::string_view text);

// The file's bytes: "Compilador", "Librerías" and "FontSize" lines in that
// order, each ending CR LF; an empty directory leaves its line out. So does a
// value holding CR, LF or NUL: the file holds one entry per line, and such a
// value would end its line early and forge the entries after it.
std::string formatSettings(const Settings &settings);

// The whole file; nullopt when it cannot be opened or read, or is not a
// regular file (a FIFO there would hold up start-up for ever).
std::optional<std::string> readSettingsFile(const std::string &path);

// Writes a temporary file beside path and renames it over path, so a failed
// save leaves the old file whole. A symbolic link at path stays: the file it
// leads to is the one replaced, and its permissions are kept. Where no file
// can be created there (a folder that is not writable), that file itself is
// rewritten when it is a regular file. False on failure.
bool writeSettingsFile(const std::string &path, std::string_view bytes);

// The settings file this process writes (ProgramFolders::settingsFile).
std::string settingsFilePath();

// Writes the settings file of folders, first making its folder when that is
// a per-user one not made yet. False on failure.
bool saveSettingsFile(const ProgramFolders &folders, std::string_view bytes);

} // namespace zelkated
