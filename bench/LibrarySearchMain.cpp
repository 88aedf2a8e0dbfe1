// library_search WORD DIR: the library search run on DIR, each hit's file name on its own line, in listing order.
#include "core/LibrarySearch.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WORD DIR\n", argv[0]);
        return 2;
    }
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    try {
        zelkated::LibrarySearch(argv[2]).run(argv[1], [](const std::string &name) {
            std::fwrite(name.data(), 1, name.size(), stdout);
            std::fputc('\n', stdout);
        });
    } catch (const std::exception &error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
