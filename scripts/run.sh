#!/bin/sh
# Installs what is missing, builds ZelkatEd and starts it; a first start gets
# settings that point at the GNU Modula-2 adapter and library.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
bin="$top/build/bin"
if [ ! -e "$bin/ZelkatEd.ini" ]; then
    # Windows-1252: "Librer\355as" is "Librerías"; every line ends CR LF.
    printf 'Compilador=%s\r\nLibrer\355as=%s\r\nFontSize=10\r\n' \
        "$bin/toolchains/gm2" /usr/lib/gcc/x86_64-linux-gnu/12/m2/m2pim > "$bin/ZelkatEd.ini"
fi
exec "$bin/ZelkatEd" "$@"
