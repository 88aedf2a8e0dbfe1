// A capture's diagnostics, kept compactly: each message a small record, its file name and text views into storage of the collection's own.
#pragma once

#include "core/BlockList.h"
#include "core/TextArena.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelkated {

// Match: a hit of the find in files, listed and walked like a message but
// marked nowhere. Runtime: an error a program met while it ran, named in
// its error output.
enum class Severity : unsigned char { Error, Warning, Note, Match, Runtime };

// A message that names a source position. Its file and text are views: into
// the message line it was read from, or into the Diagnostics holding it.
struct Diagnostic {
    std::string_view file; // as the message names it, absolute or relative
    // What follows the position and the severity word, in the message's own
    // bytes; continuation lines are joined to it with "\n".
    std::string_view text;
    int line = 0;   // from 1
    int column = 0; // from 1; 0 when the message names no column
    // The capture's line (from 0) that names the position.
    int messageLine = 0;
    Severity severity = Severity::Note;
};

// Diagnostics in a capture's order. A large output holds one a line, a
// million and more, so each is a record of 24 bytes in blocks that never
// move: growing copies nothing and touches no memory twice. Each file name
// is kept once, and a text the same as one kept lately is kept no more. The
// views the diagnostics give stay valid while the collection lives, moved or
// not.
class Diagnostics
{
public:
    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    Diagnostic operator[](std::size_t index) const;
    // The file names the diagnostics name, each once, in the order first named.
    const std::vector<std::string_view> &files() const { return m_files; }
    // The index in files() of the file diagnostic index names.
    std::size_t fileIndex(std::size_t index) const { return m_records[index].file; }

    // A copy of diagnostic, at the end.
    void add(const Diagnostic &diagnostic);
    // The last diagnostic's text, of which there must be one, followed by
    // "\n" and line.
    void continueLast(std::string_view line);

private:
    struct Record {
        const char *text; // in m_bytes
        // In m_files, whose names would fill gigabytes before 2^29.
        std::uint32_t file : 29;
        std::uint32_t severity : 3;
        int line;
        int column;
        int messageLine;
    };

    std::uint32_t fileIndexOf(std::string_view file);
    const char *keptText(std::string_view text);

    BlockList<Record, 15> m_records;
    // The file names and texts, each text of one diagnostic or shared by
    // several; none changes once a second diagnostic shows it.
    TextArena m_bytes;
    std::vector<std::string_view> m_files;
    std::unordered_map<std::string_view, std::uint32_t> m_fileIndexes;
    // Consecutive messages mostly name the same file.
    std::uint32_t m_lastFile = 0;
    // Texts kept lately, each in the place its hash picks; null for none.
    std::vector<const char *> m_recentTexts;
    // Whether the last diagnostic's text is its own, to be continued in place.
    bool m_lastTextOwn = false;
};

} // namespace zelkated
