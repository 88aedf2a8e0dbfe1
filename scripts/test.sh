#!/bin/sh
# Installs what is missing, builds ZelkatEd and runs every test; then the whole
# tree again under AddressSanitizer and UndefinedBehaviorSanitizer, every test
# with it; then the core built for Windows and its tests under Wine.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
ctest --test-dir "$top/build" --output-on-failure -j2

# -O1 and line tables only: the sanitized build and its run stay within the
# test command's time; ccache keeps a rebuild short.
cmake -S "$top" -B "$top/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DZELKATED_SANITIZE=ON -DZELKATED_BENCH=OFF
cmake --build "$top/build-sanitize"
ctest --test-dir "$top/build-sanitize" --output-on-failure -j2
"$top/scripts/test-windows.sh"
