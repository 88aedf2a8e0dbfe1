// Commands for gdb's machine interface, their arguments quoted as it reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkated {

// text as an MI argument: as it stands when it is a plain word, else as a
// c-string with ", \ and control characters escaped, so a blank, a quote or a
// line end inside it cannot end it or start another argument.
std::string miArgument(std::string_view text);

// text as a c-string, quotes always added.
std::string miCString(std::string_view text);

// "[token]operation arg arg...\n", each argument passed through miArgument.
// Options (such as "--thread") are arguments the caller writes as they are.
std::string miCommand(std::optional<std::uint64_t> token, std::string_view operation,
                      const std::vector<std::string> &arguments = {});

} // namespace zelkated
