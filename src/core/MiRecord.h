// One line of gdb's machine interface read into a record: a result, an asynchronous event, a stream's text or the prompt.
#pragma once

#include "core/MiValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelkated {

struct MiRecord {
    enum class Kind {
        Result,        // [token]^class,results: the answer to a command
        ExecAsync,     // [token]*class,results: the program ran or stopped
        StatusAsync,   // [token]+class,results
        NotifyAsync,   // [token]=class,results: breakpoints, threads, libraries
        ConsoleStream, // ~"text": what the console would have shown
        TargetStream,  // @"text": the program's own output
        LogStream,     // &"text": gdb's messages, its errors among them
        Prompt,        // (gdb): the end of one batch of output
    };
    Kind kind = Kind::Prompt;
    std::optional<std::uint64_t> token;
    std::string resultClass; // "done", "error", "stopped", "breakpoint-modified"...
    MiValue results;         // a Tuple of the record's results
    std::string text;        // a stream's text, escapes undone
};

// A record, or why the line is none: error is empty exactly when record holds the line.
struct MiParsed {
    MiRecord record;
    std::string error;
};

// Reads one line as gdb writes it (its line end, LF or CR LF, removed or
// not). Malformed input gives an error naming what was expected and where;
// nesting deeper than a sane limit is an error too, never a deep recursion.
MiParsed parseMiRecord(std::string_view line);

} // namespace zelkated
