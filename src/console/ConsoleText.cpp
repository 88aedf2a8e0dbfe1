// The text between a terminal and a program run in it: Windows-1252 for the program, the terminal's own encoding.
#include "console/ConsoleText.h"

#include "core/Text1252.h"

namespace zelkated {
namespace {

// How many bytes the UTF-8 character led by byte has; 1 for a byte that
// leads none, which the conversion then reads as it can.
std::size_t sequenceLength(unsigned char byte)
{
    if (byte >= 0xF0 && byte <= 0xF4)
        return 4;
    if (byte >= 0xE0)
        return byte <= 0xEF ? 3 : 1;
    return byte >= 0xC2 && byte <= 0xDF ? 2 : 1;
}

// Where the last character of text starts when its bytes are not all
// there yet; text.size() when the text ends whole.
std::size_t unfinishedStart(std::string_view text)
{
    const std::size_t back = text.size() < 3 ? text.size() : 3;
    for (std::size_t i = text.size(); i > text.size() - back; --i) {
        const auto byte = static_cast<unsigned char>(text[i - 1]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: the lead is further back
        return text.size() - (i - 1) < sequenceLength(byte) ? i - 1 : text.size();
    }
    return text.size();
}

} // namespace

ConsoleText::ConsoleText(bool terminalIsUtf8)
    : m_utf8(terminalIsUtf8)
{
}

std::string ConsoleText::toTerminal(std::string_view programBytes) const
{
    return m_utf8 ? toUtf8From1252(programBytes) : std::string(programBytes);
}

std::string ConsoleText::toProgram(std::string_view terminalBytes)
{
    if (!m_utf8)
        return std::string(terminalBytes);
    m_partial.append(terminalBytes);
    const std::size_t whole = unfinishedStart(m_partial);
    std::string bytes = to1252FromUtf8(std::string_view(m_partial).substr(0, whole));
    m_partial.erase(0, whole);
    return bytes;
}

} // namespace zelkated
