#!/bin/sh
# Installs what is missing, builds ZelkatEd and runs every test; then the core
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer; then the
# core built for Windows and its tests under Wine.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
ctest --test-dir "$top/build" --output-on-failure -j2

cmake -S "$top" -B "$top/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DZELKATED_SANITIZE=ON -DZELKATED_CORE_ONLY=ON -DZELKATED_BENCH=OFF
cmake --build "$top/build-sanitize"
ctest --test-dir "$top/build-sanitize" --output-on-failure -j2
"$top/scripts/test-windows.sh"
