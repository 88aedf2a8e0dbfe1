// find_in_files [-i] WORD DIR: the find in files run on DIR, its hits listed as the messages pane lists them, then its last line.
#include "core/FileSearch.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const bool ignoreCase = argc == 4 && std::strcmp(argv[1], "-i") == 0;
    if (argc != 3 && !ignoreCase) {
        std::fprintf(stderr, "usage: %s [-i] WORD DIR\n", argv[0]);
        return 2;
    }
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    const zelkated::FileSearch search(argv[argc - 2], {.matchCase = !ignoreCase});
    const auto summary = search.run({{argv[argc - 1]}}, {}, [](const zelkated::FileHits &file) {
        std::fwrite(file.listing.data(), 1, file.listing.size(), stdout);
    });
    std::puts(zelkated::summaryLine(summary).c_str());
    return 0;
}
