// What a run left behind: the program's exit status, and the source positions its error output names.
#include "core/RunReport.h"

#include "core/Diagnostic.h"

#include <charconv>

namespace zelkated {

std::optional<int> exitStatus(std::string_view written)
{
    if (written.ends_with("\r\n"))
        written.remove_suffix(2);
    else if (written.ends_with('\n'))
        written.remove_suffix(1);
    else
        return std::nullopt;
    int status = 0;
    const char *end = written.data() + written.size();
    const auto [stop, error] = std::from_chars(written.data(), end, status);
    if (written.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return status;
}

Diagnostics runtimeDiagnostics(std::string_view errors, int firstLine,
                               const std::function<bool(std::string_view file)> &keep)
{
    const Diagnostics read = parseDiagnostics(errors);
    Diagnostics kept;
    for (std::size_t i = 0; i < read.size(); ++i) {
        Diagnostic diagnostic = read[i];
        if (!keep(diagnostic.file))
            continue;
        diagnostic.severity = Severity::Runtime;
        diagnostic.messageLine += firstLine;
        kept.add(diagnostic);
    }
    return kept;
}

} // namespace zelkated
