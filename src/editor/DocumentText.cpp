// A document's bytes as the editor holds them, and back: Windows-1252 files, UTF-8 lines.
#include "editor/DocumentText.h"

#include "core/LineSplit.h"
#include "core/Text1252.h"

namespace zelkated {

std::string_view lineBreakBytes(LineBreak lineBreak)
{
    return lineBreak == LineBreak::CrLf ? "\r\n" : "\n";
}

EditorText editorTextFromFile(std::string_view fileBytes)
{
    const SplitText split = splitLines(fileBytes, NulByte::IsText);
    EditorText text;
    text.lineBreak = split.sawCr ? LineBreak::CrLf : LineBreak::Lf;
    text.noLines = split.lines.empty();
    std::string joined = joinLines(split.lines, "\n");
    if (!joined.empty())
        joined.pop_back();
    text.utf8 = toUtf8From1252(joined);
    return text;
}

std::string fileBytesFromEditor(std::string_view utf8, LineBreak lineBreak, bool noLines)
{
    if (noLines && utf8.empty())
        return {};
    // The held text has no break after its last line; adding one lets the
    // splitter count a final empty line, and reads any CR that came in
    // through a paste or a drop as the break it was meant to be.
    std::string bytes = to1252FromUtf8(utf8);
    bytes += '\n';
    return joinLines(splitLines(bytes, NulByte::IsText).lines, lineBreakBytes(lineBreak));
}

} // namespace zelkated
