// A document's bytes as the editor holds them, and back: Windows-1252 files, UTF-8 lines.
#include "editor/DocumentText.h"

#include "core/LineSplit.h"
#include "core/Text1252.h"

namespace zelkated {
namespace {

// Calls piece(text) for each run of text between line breaks and lineBreak()
// for each break (CR LF, a lone CR, a lone LF), in order: one pass over the
// bytes, with no string per line, whatever the shape of the text. CR and LF
// never occur inside a UTF-8 sequence, so this serves both encodings.
template <typename Piece, typename Break>
void forEachPiece(std::string_view text, Piece piece, Break lineBreak)
{
    LineBreaks breaks(text);
    for (std::size_t start = 0;;) {
        const LineBreaks::Break next = breaks.next(start);
        piece(text.substr(start, next.at - start));
        if (next.size == 0)
            return;
        lineBreak();
        start = next.at + next.size;
    }
}

} // namespace

std::string_view lineBreakBytes(LineBreak lineBreak)
{
    return lineBreak == LineBreak::CrLf ? "\r\n" : "\n";
}

EditorText editorTextFromFile(std::string_view fileBytes)
{
    EditorText text;
    text.noLines = fileBytes.empty();
    text.utf8.reserve(fileBytes.size() + fileBytes.size() / 8);
    // A lone LF is already the held break and converts as itself, so only a
    // CR, alone or before a LF, cuts the text: a text of LF breaks converts
    // as one run, however many lines it has.
    bool sawCr = false;
    std::size_t start = 0;
    for (std::size_t cr = fileBytes.find('\r'); cr != std::string_view::npos; cr = fileBytes.find('\r', start)) {
        appendUtf8From1252(text.utf8, fileBytes.substr(start, cr - start));
        text.utf8 += '\n';
        sawCr = true;
        start = cr + 1;
        if (start < fileBytes.size() && fileBytes[start] == '\n')
            ++start;
    }
    appendUtf8From1252(text.utf8, fileBytes.substr(start));
    text.lineBreak = sawCr ? LineBreak::CrLf : LineBreak::Lf;
    // A final break opens no extra line.
    if (!fileBytes.empty() && (fileBytes.back() == '\n' || fileBytes.back() == '\r'))
        text.utf8.pop_back();
    return text;
}

std::string fileBytesFromEditor(std::string_view utf8, LineBreak lineBreak, bool noLines)
{
    if (noLines && utf8.empty())
        return {};
    // The held text has no break after its last line; one is added unless it
    // ends with a CR, which came in through a paste or a drop and is read as
    // the break it was meant to be.
    const std::string_view brk = lineBreakBytes(lineBreak);
    std::string bytes;
    bytes.reserve(utf8.size() + utf8.size() / 8 + brk.size());
    forEachPiece(
        utf8, [&bytes](std::string_view piece) { append1252FromUtf8(bytes, piece); },
        [&bytes, brk] { bytes += brk; });
    if (utf8.empty() || utf8.back() != '\r')
        bytes += brk;
    return bytes;
}

} // namespace zelkated
