// Commands for gdb's machine interface, their arguments quoted as it reads them.
#include "core/MiCommand.h"

namespace zelkated {
namespace {

// Builds one command line for gdb: miCommand puts token, operation and arguments together, and
// miArgument quotes through miCString only the arguments that this check picks out. An empty
// argument needs quotes too, or nothing of it would remain between the blanks.
bool needsQuotes(std::string_view text)
{
    if (text.empty())
        return true;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without the cast.
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7F || c == '"' || c == '\\' || c == '\'')
            return true;
    }
    return false;
}

} // namespace

std::string miCString(std::string_view text)
{
    static const char digits[] = "01234567";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        default:
            if (u < ' ' || u == 0x7F) {
                // Always three octal digits, so a digit that follows in the text is not read as
                // part of the escape: byte 0x1B becomes \033.
                quoted += '\\';
                quoted += digits[(u >> 6) & 7];
                quoted += digits[(u >> 3) & 7];
                quoted += digits[u & 7];
            } else {
                quoted += c;
            }
        }
    }
    quoted += '"';
    return quoted;
}

std::string miArgument(std::string_view text)
{
    return needsQuotes(text) ? miCString(text) : std::string(text);
}

std::string miCommand(std::optional<std::uint64_t> token, std::string_view operation,
                      const std::vector<std::string> &arguments)
{
    std::string command = token ? std::to_string(*token) : std::string();
    command += operation;
    for (const std::string &argument : arguments) {
        command += ' ';
        command += miArgument(argument);
    }
    // Line ends inside arguments were escaped above, so this one ends the command.
    command += '\n';
    return command;
}

} // namespace zelkated
