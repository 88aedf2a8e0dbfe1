#!/bin/sh
# The installed folder, started from another folder as a user starts it: it opens the file named,
# finds its template and writes its settings, still pointing at its adapter, beside itself at exit.
# $1 is the build folder. Keys reach the window through xdotool on a virtual display.
set -u
build=$1
. "$(dirname "$0")/../support/script-test.sh"
require_tools xvfb-run xdotool gm2
if [ -z "${IN_XVFB:-}" ]; then
    IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
use_private_user_folders "$work/usuario"
prefix="$work/mi editor"

# Prints the first visible window of the program other than the main one, waiting up to ten seconds.
other_window() {
    for _ in $(seq 50); do
        found=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | grep -vx "$window" | head -n 1)
        [ -n "$found" ] && echo "$found" && return 0
        sleep 0.2
    done
    return 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
bin="$prefix/bin"
[ -x "$bin/zelkated-consola" ] || fail "no console launcher beside the program"
mkdir "$work/fuentes" "$work/otra"
printf 'MODULE hola;\r\nFROM InOut IMPORT WriteString, WriteLn;\r\nBEGIN\r\n  WriteString("Hola"); WriteLn\r\nEND hola.\r\n' \
    >"$work/fuentes/hola.mod"
# The settings file the install wrote, made older than this run.
touch -d '2 minutes ago' "$bin/ZelkatEd.ini"
touch -d '1 minute ago' "$work/antes"

cd "$work/otra" || exit 1
QT_QPA_PLATFORM=xcb "$bin/ZelkatEd" ../fuentes/hola.mod >"$work/out.log" 2>&1 &
program=$!
window=$(xdotool search --sync --onlyvisible --name '^ZelkatEd Mod2$' | head -n 1)
[ -n "$window" ] || fail "no window"
xdotool windowfocus --sync "$window"

# F7 compiles the file given on the command line with the adapter beside the program.
xdotool key F7
wait_for "$work/fuentes/hola.o" 60 || fail "F7 compiled nothing: $(cat "$work/out.log")"

# New from the menu loads the template; Save writes it where the save dialog is told.
xdotool key alt+a Return ctrl+s
dialog=$(other_window) || fail "no save dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$work/plantilla.mod"
xdotool key Return
wait_for "$work/plantilla.mod" || fail "the new document was not saved"
cmp -s "$work/plantilla.mod" "$bin/nuevo.txt" || fail "the new document does not hold the template"

quit_with_salir "$window" "$program"
[ "$bin/ZelkatEd.ini" -nt "$work/antes" ] || fail "the settings beside the program were not written"
[ ! -e "$work/otra/ZelkatEd.ini" ] || fail "settings written in the start folder"
grep -q "^Compilador=$bin/toolchains/gm2" "$bin/ZelkatEd.ini" || fail "settings lost the adapter"
echo "installed folder: passed"
