// A process of its own over a recovery folder, as the namespace cases run it: "write DIR" leaves a copy of
// this process there and names it; "list DIR" names the leftovers it sees. Everything goes to standard error.
#include "core/RecoveryFolder.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const std::string command = argv[1];
    const zelkated::RecoveryFolder folder(argv[2]);
    if (command == "write") {
        const zelkated::RecoveryName name{zelkated::thisRecoveryOwner(), 1};
        if (!folder.write(name, {"MODULE N;\n", "/n.mod", "n.mod", "\n"}))
            return 1;
        std::fprintf(stderr, "%s\n", zelkated::recoveryFileName(name).c_str());
        return 0;
    }
    if (command == "list") {
        const auto names = folder.leftovers();
        std::fprintf(stderr, "leftovers %zu\n", names.size());
        for (const auto &name : names)
            std::fprintf(stderr, "%s\n", zelkated::recoveryFileName(name).c_str());
        return 0;
    }
    return 2;
}
