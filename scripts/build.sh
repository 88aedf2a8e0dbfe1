#!/bin/sh
# Configures and builds ZelkatEd into build/ (extra CMake arguments are passed on).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$top/build"
