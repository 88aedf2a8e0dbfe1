#!/bin/sh
# Builds the Qt-free core for Windows with MinGW-w64 into build-windows/ and
# runs its tests under Wine; says so when they pass, and how long it took.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-windows"
started=$(date +%s)

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
    -DZELKATED_CORE_ONLY=ON -DZELKATED_BENCH=OFF
cmake --build "$build"

# A prefix of its own, Wine's messages silenced, no Mono or Gecko installer
# asked for, and one wine server for the whole run (every program started
# without one pays seconds of start-up).
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -k 2>/dev/null || true  # a server left by an interrupted run
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
# Creating the prefix talks a lot and fails at nothing that matters here (the
# 32-bit half is not installed): its words go to a log beside the prefix.
/usr/lib/wine/wine64 wineboot --init >"$build/wineboot.log" 2>&1

# The run script's "pause" reads standard input: empty, it goes on.
ctest --test-dir "$build" --output-on-failure -j2 </dev/null
echo "Windows core tests passed under Wine in $(( $(date +%s) - started )) s."
