// The document editor's find: forward from the caret, letter case ignored, in Windows-1252.
#include "editor/DocumentEditor.h"

#include "core/Text1252.h"
#include "core/TextSearch.h"

#include <algorithm>
#include <string>

namespace {

constexpr long kFindBlockBytes = 1 << 20;

} // namespace

// The text is searched in blocks of whole lines: a near hit costs little,
// and a hit's place is counted in characters from the start of its block only.
bool DocumentEditor::findForward(std::string_view needle)
{
    // Lines are searched one by one: a line break is never part of a hit.
    if (needle.empty() || needle.find_first_of("\r\n") != std::string_view::npos)
        return false;
    const long length = SendScintilla(SCI_GETLENGTH);
    const auto *text = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    long blockStart = SendScintilla(SCI_GETCURRENTPOS);
    std::string block;
    while (blockStart < length) {
        const long line = SendScintilla(SCI_LINEFROMPOSITION, std::min(blockStart + kFindBlockBytes, length));
        const long nextLine = SendScintilla(SCI_POSITIONFROMLINE, line + 1);
        const long blockEnd = nextLine < 0 ? length : nextLine;
        // One 1252 byte for each character of the editor's UTF-8.
        block.clear();
        zelkated::append1252FromUtf8(block, std::string_view(text + blockStart, std::size_t(blockEnd - blockStart)));
        const std::size_t hit = zelkated::findCaseFolded1252(block, needle);
        if (hit != std::string::npos) {
            const long start = SendScintilla(SCI_POSITIONRELATIVE, blockStart, long(hit));
            const long end = SendScintilla(SCI_POSITIONRELATIVE, start, long(needle.size()));
            SendScintilla(SCI_SETSEL, start, end);
            return true;
        }
        blockStart = blockEnd;
    }
    return false;
}
