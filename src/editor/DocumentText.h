// A document's bytes as the editor holds them, and back: Windows-1252 files, UTF-8 lines.
#pragma once

#include <string>
#include <string_view>

namespace zelkated {

enum class LineBreak { CrLf, Lf };

std::string_view lineBreakBytes(LineBreak lineBreak);

// The editor holds a document as UTF-8 lines joined by LF, without a break
// after the last line. That form cannot tell a document of no lines from one
// empty line, so noLines carries the difference.
struct EditorText {
    std::string utf8;
    LineBreak lineBreak = LineBreak::CrLf;
    bool noLines = true;
};

// Splits at CR LF, LF and a lone CR; any CR met makes the convention CR LF.
// A final break opens no extra line; every byte is kept, NUL included.
EditorText editorTextFromFile(std::string_view fileBytes);

// Every line followed by the break, the last one too; no lines, no bytes.
std::string fileBytesFromEditor(std::string_view utf8, LineBreak lineBreak, bool noLines);

} // namespace zelkated
