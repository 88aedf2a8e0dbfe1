// Finding a text in a document's bytes the way the find command compares: through the Windows-1252 lower-case mapping.
#include "core/TextSearch.h"

#include "core/FoldedFind.h"

namespace zelkated {

std::size_t findCaseFolded1252(std::string_view text, std::string_view needle, std::size_t from)
{
    if (from > text.size())
        return std::string_view::npos;
    const std::size_t at = FoldedFinder(needle).findIn(text.substr(from));
    return at == std::string_view::npos ? at : from + at;
}

} // namespace zelkated
