// A document's bytes as the editor holds them, and back: Windows-1252 files, UTF-8 lines.
#include "editor/DocumentText.h"

#include "core/Text1252.h"

namespace zelkated {
namespace {

// Calls piece(text) for each run of text between line breaks and lineBreak()
// for each break (CR LF, a lone CR, a lone LF), in order: one pass over the
// bytes, with no string per line, whatever the shape of the text. CR and LF
// never occur inside a UTF-8 sequence, so this serves both encodings.
template <typename Piece, typename Break>
bool forEachPiece(std::string_view text, Piece piece, Break lineBreak)
{
    bool sawCr = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            break;
        piece(text.substr(start, end - start));
        lineBreak();
        start = end + 1;
        if (text[end] == '\r') {
            sawCr = true;
            if (start < text.size() && text[start] == '\n')
                ++start;
        }
    }
    piece(text.substr(start));
    return sawCr;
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
    const bool sawCr = forEachPiece(
        fileBytes, [&text](std::string_view piece) { appendUtf8From1252(text.utf8, piece); },
        [&text] { text.utf8 += '\n'; });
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
