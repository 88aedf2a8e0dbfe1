// Finding a text in the Modula-2 sources of a few folders: every occurrence with its line and column.
#pragma once

#include "core/FoldedFind.h"
#include "core/LibrarySearch.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

// A name that "*.mod" or "*.def" admits, in any letter case.
bool isModula2SourceName(std::string_view name);

struct FileSearchOptions {
    bool matchCase = false; // else letters compare through the 1252 lower-case table
    bool wholeWord = false; // no letter, digit or "_" of 1252 right before or after
};

// One occurrence in a text. Line and column count from 1, the column as the
// toolchain counts it, a tab reaching the next multiple of eight, so that the
// message jump lands on it; lineText is the line without its break, a view
// into the text searched.
struct TextHit {
    int line = 0;
    int column = 0;
    std::string_view lineText;
};

// One file's occurrences as the messages pane lists them: each a line
// "PATH:LINE:COL: text of the line" of listing, in the text's order, PATH
// with any line break in it shown as "?". textAt and textSize say where in
// listing each one's line text stands.
struct FileHits {
    struct Hit {
        int line = 0;
        int column = 0;
        std::size_t textAt = 0;
        std::size_t textSize = 0;
    };
    std::string path;
    std::string listing;
    std::vector<Hit> hits;
};

// A folder to search. A library folder's links are followed wherever they
// lead, as the library search reads them (a library is often a folder of
// links to the toolchain's own files); a program's folder keeps to itself.
struct FileSearchFolder {
    std::string path;
    bool isLibrary = false;
};

struct FileSearchSummary {
    std::size_t hits = 0;
    std::size_t files = 0; // with at least one hit
    std::vector<std::string> unreadable; // paths, in listing order
};

// The pane's last line: "N coincidencias en M archivos." and the files that
// could not be read, each by its path.
std::string summaryLine(const FileSearchSummary &summary);

class FileSearch
{
public:
    // An empty text, or one holding a line break or a NUL, occurs nowhere:
    // an occurrence lies within one line of text that ends at a NUL.
    FileSearch(std::string_view text, FileSearchOptions options);
    // The same, with a stand-in for platform::forEachVisibleFileWithin, the
    // listing of folders that are not a library's.
    FileSearch(std::string_view text, FileSearchOptions options, DirectoryLister lister);

    // Every occurrence in a file's bytes up to their first NUL, lines broken
    // at CR LF, LF or a lone CR; occurrences do not overlap.
    std::vector<TextHit> hitsIn(std::string_view bytes) const;

    // Searches the sources of each folder (no final separator needed; the
    // empty text is the current folder), folders in the order given, each
    // folder's files in byte order of their names: the regular files of
    // the folder itself, no link that leads out of it (but from a library
    // folder), no FIFO or device.
    // Each file with hits is reported through found, in that order. A file
    // whose path (folder, separator, name) is a key of openTexts is searched
    // in that text instead of its bytes on disk. A file that cannot be read
    // is counted in the summary and the search goes on.
    FileSearchSummary run(const std::vector<FileSearchFolder> &folders, const std::map<std::string, std::string> &openTexts,
                          const std::function<void(const FileHits &)> &found) const;

private:
    template <typename Hit>
    void forEachHit(std::string_view bytes, Hit &&hit) const;
    // The listing of the hits in the bytes of the file name in dir (which
    // ends with a separator); its path is made at the first hit.
    FileHits listed(std::string_view dir, std::string_view name, std::string_view bytes) const;
    bool acceptedAt(std::string_view text, std::size_t at) const;

    std::string m_text;
    FileSearchOptions m_options;
    FoldedFinder m_finder;
    bool m_findsNothing;
    DirectoryLister m_lister;
};

} // namespace zelkated
