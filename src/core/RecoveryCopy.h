// One unsaved document as kept on disk for recovery after a crash, and its file format.
#pragma once

#include "core/PathRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelkated {

struct RecoveryCopy {
    std::string bytes;   // the file's bytes, exactly as Save would write them
    std::string path;    // empty for an untitled document
    std::string caption; // the tab's text
    std::string lineBreak = "\r\n"; // "\r\n" or "\n": the document's convention
    std::int64_t time = 0; // when its text was taken, in seconds since 1970 (UTC); 0 unknown
    bool operator==(const RecoveryCopy &) const = default;
};

// The file: a header line naming the format, each field as its name, its
// length and its bytes, then the CRC-32 of everything before it. Any field
// holds any bytes, line breaks and NULs included.
std::string encodeRecoveryCopy(const RecoveryCopy &copy);

// The same file in the three parts a writer needs to copy nothing of the
// document: the head, then copy.bytes as they are, then the tail, which
// checks the two before it.
std::string recoveryCopyHead(const RecoveryCopy &copy);
std::string recoveryCopyTail(std::string_view head, std::string_view bytes);

// nullopt for a damaged file: cut short, grown, changed anywhere, or of
// another format.
std::optional<RecoveryCopy> decodeRecoveryCopy(std::string_view file);

// The fields before the text from the start of a file, bytes left empty:
// what a copy is, without reading (or checking) its text. nullopt when they
// are not all there or are malformed.
std::optional<RecoveryCopy> decodeRecoveryCopyHead(std::string_view start);

// Whether a copy's path may name the file its text goes back to: an
// absolute path in the rules' normal form (no empty, "." or ".." step, no
// separator at the end, only the rules' own separator) without control
// characters. Any other path came from a damaged or planted copy.
bool isTrustedRecoveryPath(std::string_view path, PathRules rules);

} // namespace zelkated
