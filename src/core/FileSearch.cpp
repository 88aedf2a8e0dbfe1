// Finding a text in the Modula-2 sources of a few folders: every occurrence with its line and column.
#include "core/FileSearch.h"

#include "core/Text1252.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZELKATED_SSE2 1
#endif

namespace zelkated {
namespace {

// The toolchain's tab stop, which the message jump counts columns by.
constexpr int ColumnTabStop = 8;

// Letters of 1252 (accented ones and those without a capital too), digits and "_".
bool isWordByte(unsigned char c)
{
    static const auto table = [] {
        std::array<bool, 256> word{};
        const auto &lower = lowerCaseTable1252();
        for (int b = 0; b < 256; ++b) {
            if (lower[b] != b)
                word[b] = word[lower[b]] = true;
        }
        for (int b = '0'; b <= '9'; ++b)
            word[b] = true;
        // "_", and the letters without a capital: ƒ ª µ º ß.
        for (const int b : {int('_'), 0x83, 0xAA, 0xB5, 0xBA, 0xDF})
            word[b] = true;
        return word;
    }();
    return table[c];
}

// The line breaks in [from, to): LF, and CR not followed by LF. The byte at
// to is read and is no LF (an occurrence starts there).
std::size_t countBreaks(const char *from, const char *to)
{
    std::size_t count = 0;
    std::size_t i = 0;
    const std::size_t size = std::size_t(to - from);
#ifdef ZELKATED_SSE2
    // Each byte of counts counts the breaks at its place in up to 255 blocks
    // (a compare gives -1 where it holds); then the bytes are summed.
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    while (i + 16 <= size) {
        __m128i counts = _mm_setzero_si128();
        for (int blocks = 0; blocks < 255 && i + 16 <= size; ++blocks, i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i + 1));
            const __m128i lfs = _mm_cmpeq_epi8(here, lf);
            const __m128i loneCrs = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
            counts = _mm_sub_epi8(counts, _mm_or_si128(lfs, loneCrs));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < size; ++i)
        count += from[i] == '\n' || (from[i] == '\r' && from[i + 1] != '\n');
    return count;
}

bool isBreak(char c)
{
    return c == '\n' || c == '\r';
}

void appendNumber(std::string &out, std::size_t n)
{
    out += std::to_string(n);
}

} // namespace

bool isModula2SourceName(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string_view extension = name.substr(name.size() - 4);
    return equalIgnoringCase1252(extension, ".mod") || equalIgnoringCase1252(extension, ".def");
}

std::string summaryLine(const FileSearchSummary &summary)
{
    std::string line;
    appendNumber(line, summary.hits);
    line += summary.hits == 1 ? " coincidencia en " : " coincidencias en ";
    appendNumber(line, summary.files);
    line += summary.files == 1 ? " archivo." : " archivos.";
    if (!summary.unreadable.empty()) {
        const std::size_t n = summary.unreadable.size();
        line += n == 1 ? " No se pudo leer 1 archivo: " : " No se pudieron leer " + std::to_string(n) + " archivos: ";
        for (std::size_t i = 0; i < n; ++i)
            line += (i ? ", " : "") + summary.unreadable[i];
        line += '.';
    }
    return line;
}

FileSearch::FileSearch(std::string_view text, FileSearchOptions options)
    : FileSearch(text, options, platform::forEachVisibleFileWithin)
{
}

FileSearch::FileSearch(std::string_view text, FileSearchOptions options, DirectoryLister lister)
    : m_text(text)
    , m_options(options)
    , m_finder(text)
    , m_findsNothing(text.empty() || text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    , m_lister(std::move(lister))
{
}

bool FileSearch::acceptedAt(std::string_view text, std::size_t at) const
{
    const std::size_t end = at + m_text.size();
    if (m_options.matchCase && std::memcmp(text.data() + at, m_text.data(), m_text.size()) != 0)
        return false;
    if (m_options.wholeWord
        && ((at > 0 && isWordByte((unsigned char)text[at - 1])) || (end < text.size() && isWordByte((unsigned char)text[end]))))
        return false;
    return true;
}

// The folded finder finds candidates in the bytes as read; the NUL that
// ends the text is looked for at the first candidate only, so the bytes of
// a file without one are gone over once.
template <typename Hit>
void FileSearch::forEachHit(std::string_view bytes, Hit &&hit) const
{
    if (m_findsNothing)
        return;
    std::string_view text = bytes;
    bool textEnded = false;
    int line = 1;
    std::size_t scanned = 0;   // line breaks before this are counted
    std::size_t lineStart = 0; // of line
    // The column (from 0) at columnAt, a place on line.
    std::size_t columnAt = 0;
    int column = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t found = m_finder.findIn(text.substr(from));
        if (found == std::string_view::npos)
            break;
        const std::size_t at = from + found;
        if (!textEnded) {
            textEnded = true;
            if (const void *nul = std::memchr(text.data(), 0, text.size())) {
                text = text.substr(0, std::size_t(static_cast<const char *>(nul) - text.data()));
                if (at + m_text.size() > text.size())
                    break;
            }
        }
        if (!acceptedAt(text, at)) {
            from = at + 1;
            continue;
        }
        const std::size_t breaks = countBreaks(text.data() + scanned, text.data() + at);
        if (breaks > 0) {
            line += int(breaks);
            lineStart = at;
            while (lineStart > scanned && !isBreak(text[lineStart - 1]))
                --lineStart;
            columnAt = lineStart;
            column = 0;
        }
        scanned = at;
        for (; columnAt < at; ++columnAt)
            column = text[columnAt] == '\t' ? (column / ColumnTabStop + 1) * ColumnTabStop : column + 1;
        std::size_t lineEnd = at + m_text.size();
        while (lineEnd < text.size() && !isBreak(text[lineEnd]))
            ++lineEnd;
        hit(TextHit{line, column + 1, text.substr(lineStart, lineEnd - lineStart)});
        from = at + m_text.size();
    }
}

std::vector<TextHit> FileSearch::hitsIn(std::string_view bytes) const
{
    std::vector<TextHit> hits;
    forEachHit(bytes, [&](const TextHit &hit) { hits.push_back(hit); });
    return hits;
}

FileHits FileSearch::listed(std::string_view dir, std::string_view name, std::string_view bytes) const
{
    FileHits file;
    forEachHit(bytes, [&](const TextHit &hit) {
        // Room for a few dozen hits at once: growing by doubling costs more.
        if (file.listing.empty()) {
            file.path.append(dir).append(name);
            file.listing.reserve(std::min<std::size_t>(bytes.size(), 4096));
            file.hits.reserve(32);
        }
        const std::size_t pathAt = file.listing.size();
        file.listing += file.path;
        std::replace_if(
            file.listing.begin() + std::ptrdiff_t(pathAt), file.listing.end(), [](char c) { return isBreak(c); }, '?');
        file.listing += ':';
        appendNumber(file.listing, std::size_t(hit.line));
        file.listing += ':';
        appendNumber(file.listing, std::size_t(hit.column));
        file.listing += ": ";
        file.hits.push_back({hit.line, hit.column, file.listing.size(), hit.lineText.size()});
        file.listing += hit.lineText;
        file.listing += '\n';
    });
    return file;
}

// Every folder is listed first; then up to one thread per processor reads
// and searches the files, each taking the next few not yet taken. This
// thread reports the results in listing order as they come, and frees them.
FileSearchSummary FileSearch::run(const std::vector<FileSearchFolder> &folders,
                                  const std::map<std::string, std::string> &openTexts,
                                  const std::function<void(const FileHits &)> &found) const
{
    struct Entry {
        std::size_t folder;
        std::string name;
    };
    const char separator = platform::pathRules().separator();
    std::vector<Entry> entries;
    std::vector<std::string> dirs;
    std::vector<std::unique_ptr<platform::DirectoryReader>> readers;
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const std::string &folder = folders[f].path;
        const std::string &dir =
            dirs.emplace_back(folder.empty() || folder.back() == separator ? folder : folder + separator);
        readers.push_back(std::make_unique<platform::DirectoryReader>(dir));
        const std::size_t first = entries.size();
        const DirectoryLister &lister = folders[f].isLibrary ? platform::forEachVisibleFile : m_lister;
        lister(dir, [&](std::string name) {
            if (isModula2SourceName(name))
                entries.push_back({f, std::move(name)});
        });
        std::sort(entries.begin() + std::ptrdiff_t(first), entries.end(),
                  [](const Entry &a, const Entry &b) { return a.name < b.name; });
    }
    const auto pathOf = [&](const Entry &entry) { return dirs[entry.folder] + entry.name; };
    FileSearchSummary summary;
    if (m_findsNothing)
        return summary;

    enum State : char { Waiting, Searched, Unreadable };
    // Emptied by reset(): a string assigned an empty one keeps its room.
    std::vector<std::optional<FileHits>> results(entries.size());
    std::vector<std::atomic<char>> states(entries.size());
    std::size_t reported = 0;
    const auto reportReady = [&] {
        for (; reported < entries.size(); ++reported) {
            const char state = states[reported].load(std::memory_order_acquire);
            if (state == Waiting)
                return;
            if (state == Unreadable) {
                summary.unreadable.push_back(pathOf(entries[reported]));
            } else if (!results[reported]->hits.empty()) {
                summary.hits += results[reported]->hits.size();
                ++summary.files;
                found(*results[reported]);
            }
            results[reported].reset();
        }
    };
    constexpr std::size_t batchSize = 16;
    std::atomic<std::size_t> next{0};
    const auto work = [&](bool reporting) {
        std::string buffer;
        for (std::size_t first; (first = next.fetch_add(batchSize)) < entries.size();) {
            for (std::size_t i = first; i < std::min(entries.size(), first + batchSize); ++i) {
                const Entry &entry = entries[i];
                State state = Searched;
                const auto open = openTexts.empty() ? openTexts.end() : openTexts.find(pathOf(entry));
                if (open != openTexts.end()) {
                    results[i] = listed(dirs[entry.folder], entry.name, open->second);
                } else {
                    try {
                        const auto length = readers[entry.folder]->readFileInto(entry.name, buffer);
                        if (length)
                            results[i] = listed(dirs[entry.folder], entry.name, std::string_view(buffer.data(), *length));
                        else
                            state = Unreadable;
                    } catch (const std::bad_alloc &) {
                        // Too large to hold: as unreadable as a file that will not open.
                        state = Unreadable;
                    }
                }
                states[i].store(state, std::memory_order_release);
            }
            if (reporting)
                reportReady();
        }
    };
    // A thread pays for itself only over a few dozen files.
    constexpr std::size_t filesPerThread = 64;
    const std::size_t threads = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), entries.size() / filesPerThread), 1, 8);
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back(work, false);
        work(true);
    }
    reportReady();
    return summary;
}

} // namespace zelkated
