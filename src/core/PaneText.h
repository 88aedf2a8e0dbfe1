// The messages pane's text: its lines over stores of bytes that are only ever added to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

// A capture's lines stay in the pieces they were read in, as the toolchain
// wrote them in Windows-1252, so that hundreds of megabytes of output cost
// their bytes and a small record a line; lines typed or added by the program
// are kept in UTF-8. Nothing once stored is changed or freed before clear(),
// so the lines an edit took away can be put back as they were.
//
// A line an edit made keeps, when long, the pieces of the lines it was made
// of rather than a copy of their bytes, so that a key typed in a line of a
// megabyte stores the key and a few records, not the megabyte again.
//
// Like a text box, the text always has a line: an empty text is one empty
// line, and lineCount() then tells none. One empty line that was added,
// though, is a line: a capture that opens with an empty line keeps it.
class PaneText
{
public:
    enum class Encoding : std::uint8_t { Cp1252, Utf8 };

    // A line's bytes, without its break, in one store; or a line an edit
    // joined from pieces, whose bytes are those of its pieces in UTF-8.
    // Lines with text that stand in the text at once are different records,
    // so a record tells a line from the others wherever edits move it.
    struct Line {
        std::uint32_t store = 0; // 0: the UTF-8 store; Joined: a joined line; n: the capture's piece n - 1
        std::uint32_t length = 0; // in bytes of its encoding
        std::uint64_t offset = 0; // in its store; for a joined line, which one
        bool operator==(const Line &) const = default;
    };
    static constexpr std::uint32_t Joined = 0xFFFFFFFF;
    static constexpr std::size_t npos = ~std::size_t(0);

    // Where a capture piece's lines start, and last where its last line's
    // break ends: a line is the bytes from its start to the next start, less
    // the break. Four bytes a line, so that even an output of nothing but
    // line breaks costs no more than a few times its size.
    using PieceLines = std::vector<std::uint32_t>;

    PaneText();

    // The lines a piece of a capture holds: split at CR LF, a lone CR and a
    // lone LF, a final break opening no line. The piece holds no NUL and is
    // shorter than 4 GB. Free of the pane, so a worker can find them.
    static PieceLines captureLines(std::string_view piece);

    // The lines, below the text's own; an empty text takes them from its
    // first line. captureLines(*piece) gives the lines of a capture piece.
    void appendCapture(std::shared_ptr<const std::string> piece, PieceLines lines);
    void appendUtf8Lines(const std::vector<std::string_view> &lines);

    // No line but an empty one, and every store freed.
    void clear();

    // Lines there are to show and edit: at least one.
    std::size_t size() const { return m_size; }
    // Lines holding text: 0 for an empty text.
    std::size_t lineCount() const;
    Line line(std::size_t index) const;
    // Valid until the next change of the text, or for a joined line until
    // the bytes of another joined line are asked for.
    std::string_view bytes(const Line &line) const;
    Encoding encoding(const Line &line) const
    {
        return line.store == 0 || line.store == Joined ? Encoding::Utf8 : Encoding::Cp1252;
    }
    // The index where line stands now, sought from the index near outwards;
    // npos when it is in the text no more.
    std::size_t indexOf(const Line &line, std::size_t near) const;

    // A new line with these bytes, not yet in the text.
    Line storeUtf8(std::string_view utf8);
    // A new line of head's bytes before headEnd, then utf8, then tail's bytes
    // from tailStart (offsets into bytes()), not yet in the text. It costs
    // the bytes of utf8 and a record a piece, however long the lines.
    Line join(const Line &head, std::size_t headEnd, std::string_view utf8, const Line &tail, std::size_t tailStart);
    // Puts lines in place of count lines from first, and gives back the
    // lines taken away; replacing all lines with none leaves one empty line.
    std::vector<Line> replaceLines(std::size_t first, std::size_t count, std::vector<Line> lines);

private:
    // Makes room for added lines: an empty text gives up its line.
    void beginAppending();
    struct Run;
    void appendRun(Run run);
    Line lineOf(const Run &run, std::size_t index) const;
    // The run that holds line index, or the last run for the index just past
    // the last line.
    std::size_t runOf(std::size_t index) const;
    void startsFrom(std::size_t run);
    // Where line stands in a run, or npos.
    std::size_t indexInRun(const Run &run, const Line &line) const;
    // The pieces of line's bytes from..to (offsets into bytes()), added to
    // pieces, each a line of one store, those that follow in a store merged.
    void addPieces(std::vector<Line> &pieces, const Line &line, std::size_t from, std::size_t to) const;

    // The lines in runs: each capture piece's lines as they were found, or
    // the lines an edit made. Adding a piece moves no line already there,
    // and an edit rewrites only the runs it reaches, into lines of their
    // own, at most kRunLines a run. No run is empty; m_runStarts[i] is the
    // index of run i's first line.
    static constexpr std::size_t kRunLines = 4096;
    struct Run {
        std::uint32_t piece = 0; // a capture's piece, from 1: its lines are in starts
        PieceLines starts;
        std::vector<Line> lines; // when piece is 0
        std::size_t size() const { return piece ? starts.size() - 1 : lines.size(); }
    };
    std::vector<Run> m_runs;
    std::vector<std::size_t> m_runStarts;
    std::size_t m_size = 0;
    // The one empty line stands for no text: none was added since the text
    // was cleared, or an edit took every character away.
    bool m_noText = true;
    std::string m_utf8;
    std::vector<std::shared_ptr<const std::string>> m_pieces;
    // Each joined line's pieces; the bytes of the one asked for last.
    std::vector<std::vector<Line>> m_joined;
    static constexpr std::uint64_t NoneShown = ~std::uint64_t(0);
    mutable std::uint64_t m_joinedShown = NoneShown;
    mutable std::string m_joinedBytes;
};

} // namespace zelkated
