// The gm2 programs of tests/data/gdb/pim, compiled and linked as F7 and F8 do: with gm2's run-time checks and debugging information.
#pragma once

#include <cstdlib>
#include <string>

namespace zelkated::test {

inline std::string shellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Copies the sources from dataFolder into folder and builds folder/Principal
// (importing Figuras) and folder/Divide; false when gm2 fails.
inline bool buildGdbPrograms(const std::string &dataFolder, const std::string &folder)
{
    // gm2-12 takes its own library's root from LIBRARY_PATH.
    const std::string command = "unset LIBRARY_PATH; cp " + shellQuoted(dataFolder) + "/* " + shellQuoted(folder)
        + " && cd " + shellQuoted(folder)
        + " && for m in Figuras Principal Divide; do gm2 -g -fsoft-check-all -flibs=pim,log,iso -I. -c $m.mod || exit 1; done"
          " && for p in Principal Divide; do gm2 -g -flibs=pim,log,iso -I. -fonlylink $p.mod -o $p || exit 1; done";
    return std::system(command.c_str()) == 0;
}

} // namespace zelkated::test
