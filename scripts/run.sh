#!/bin/sh
# Installs what is missing, builds ZelkatEd and starts it; a first start gets
# settings that point at the GNU Modula-2 adapter and the default library.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
bin="$top/build/bin"
cmake -DBIN="$bin" -P "$top/cmake/FirstSettings.cmake"
exec "$bin/ZelkatEd" "$@"
