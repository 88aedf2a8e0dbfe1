// Splitting text into lines at CR LF, a lone CR and a lone LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

enum class NulByte { EndsText, IsText };

struct SplitText {
    std::vector<std::string> lines;
    bool sawCr = false; // any CR met, paired or not
};

// A final line break opens no extra empty line; an empty text has no lines.
SplitText splitLines(std::string_view text, NulByte nul);

// Each line followed by the break, the last one too.
std::string joinLines(const std::vector<std::string> &lines, std::string_view lineBreak);

} // namespace zelkated
