// Path rules of Windows and POSIX as a value, and the path pieces built from them.
#pragma once

#include <string>
#include <string_view>

namespace zelkated {

struct PathRules {
    enum class Kind { Windows, Posix };
    Kind kind;

    static PathRules windows() { return {Kind::Windows}; }
    static PathRules posix() { return {Kind::Posix}; }

    // Windows ends a directory at "\" or at a drive's ":"; POSIX at "/".
    bool isSeparator(char c) const { return kind == Kind::Windows ? c == '\\' || c == ':' : c == '/'; }
    char separator() const { return kind == Kind::Windows ? '\\' : '/'; }
};

// Up to and including the last separator; empty when there is none.
std::string dirWithSeparator(std::string_view path, PathRules rules);

// The same without a final "\" or "/", except that a root keeps it
// (C:\ on Windows, where the byte before is a separator too; / on POSIX).
std::string dirWithoutSeparator(std::string_view path, PathRules rules);

// Whether path names its place without a current folder: POSIX, from "/";
// Windows, from a drive ("C:"), a UNC name or the current drive's root.
bool isAbsolutePath(std::string_view path, PathRules rules);

// The text after the last separator.
std::string fileNamePart(std::string_view path, PathRules rules);

// The file name up to the first place where its extension's text occurs,
// matched byte by byte with case: MI.MODULO.MOD gives MI.
std::string ModuleName(std::string_view path, PathRules rules);

} // namespace zelkated
