// Splitting text into lines at CR LF, a lone CR and a lone LF.
#pragma once

#include <functional>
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

// The same lines handed to each in order, without copies; whether any CR
// was met.
bool forEachLine(std::string_view text, NulByte nul, const std::function<void(std::string_view)> &each);

// Each line followed by the break, the last one too.
std::string joinLines(const std::vector<std::string> &lines, std::string_view lineBreak);

} // namespace zelkated
