// Writing a file whole or not at all: a new file beside it renamed over it, or the file rewritten in place.
#pragma once

#include <string>
#include <string_view>

namespace zelkated {

// Writes bytes to a temporary file beside path and renames it over path, so
// a reader sees the old or the new content. A link stays a link: the file
// it ends at is replaced and keeps its permissions. Where the folder allows
// no new file, an existing regular file is rewritten in place. The path is
// in the system's own bytes. False when nothing could be written.
bool replaceFileContents(const std::string &path, std::string_view bytes);

} // namespace zelkated
