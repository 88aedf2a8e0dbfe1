// The text between a terminal and a program run in it: Windows-1252 for the program, the terminal's own encoding.
#pragma once

#include <string>
#include <string_view>

namespace zelkated {

// A UTF-8 terminal gets every 1252 character as the character it stands
// for, and what is typed there reaches the program as 1252 bytes (a
// character 1252 lacks as "?"). Any other terminal takes the bytes as
// they are, both ways.
class ConsoleText
{
public:
    explicit ConsoleText(bool terminalIsUtf8);

    // What the terminal is sent for bytes the program wrote.
    std::string toTerminal(std::string_view programBytes) const;

    // What the program reads for bytes typed in the terminal. A character
    // whose bytes arrive split between two reads waits for its last byte.
    std::string toProgram(std::string_view terminalBytes);

private:
    bool m_utf8;
    std::string m_partial; // the start of a character still to come whole
};

} // namespace zelkated
