// Source positions named at the start of a toolchain message: FILE:LINE:COL or FILE:LINE.
#pragma once

#include "core/PathRules.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelkated {

struct MessagePosition {
    std::string file; // as the message names it, absolute or relative
    int line = 0;     // from 1
    int column = 0;   // from 1; 0 when the message names no column
};

// The position at the very start of a message line, in the line's own bytes.
// FILE is everything before the first ":" that is followed by the digits of
// LINE and then a ":" or the line's end; COL, when present, is the run of
// digits after that ":". FILE must not be empty and LINE must be at least 1;
// a LINE too large for an int names no position, a COL too large no column.
std::optional<MessagePosition> parseMessagePosition(std::string_view messageLine);

// The file a message names: itself when absolute under the rules, else
// relative to buildDir, which ends with a separator.
std::string messageFilePath(std::string_view file, std::string_view buildDir, PathRules rules);

// The character index, from 0, of a column the toolchain counts as it is
// displayed: from 1, a tab moving to the next multiple of tabStop. A column
// past the line's end gives the line's end.
int characterIndexOfColumn(std::string_view lineBytes, int column, int tabStop);

} // namespace zelkated
