#!/bin/sh
# A user who is not root, on a Debian where the package was just installed: the program starts
# from the menu's command, F7, F8 and F9 compile, link and run a program that writes a file, and
# at exit the settings are in the user's own folder while nothing was written beside the program.
# Run by scripts/test-debian-install.sh inside the fresh root; keys go through xdotool on Xvfb.
set -u
. "$(dirname "$0")/script-test.sh"
[ "$(id -u)" -ne 0 ] || fail "this session is meant for a user who is not root"
if [ -z "${IN_XVFB:-}" ]; then
    IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" "$@"
fi

program_files=$(find /usr/lib/zelkated /etc/zelkated | sort)
[ ! -w /usr/lib/zelkated ] || fail "the program's folder is writable for this user"
mkdir "$HOME/fuentes"
# The program writes a file, so that its run can be seen from here.
printf '%s\r\n' 'MODULE hola;' 'FROM InOut IMPORT WriteString, WriteLn;' \
    'IMPORT FIO;' 'VAR f: FIO.File;' 'BEGIN' \
    '  f := FIO.OpenToWrite("salida.txt"); FIO.WriteString(f, "Hola desde Modula-2"); FIO.WriteLine(f); FIO.Close(f);' \
    '  WriteString("Hola"); WriteLn' 'END hola.' >"$HOME/fuentes/hola.mod"

cd "$HOME" || exit 1
trap '[ $? -eq 0 ] || cat "$HOME/zelkated.log"' EXIT
zelkated fuentes/hola.mod >"$HOME/zelkated.log" 2>&1 &
program=$!
window=$(xdotool search --sync --onlyvisible --name '^ZelkatEd Mod2$' | head -n 1)
[ -n "$window" ] || fail "no window"
xdotool windowfocus --sync "$window"

xdotool key F7
wait_for "$HOME/fuentes/hola.o" 60 || fail "F7 compiled nothing"
xdotool key F8
wait_for "$HOME/fuentes/hola" 60 || fail "F8 linked nothing"
xdotool key F9
wait_for "$HOME/fuentes/salida.txt" 30 || fail "F9 ran nothing"
grep -q 'Hola desde Modula-2' "$HOME/fuentes/salida.txt" || fail "the program wrote: $(cat "$HOME/fuentes/salida.txt")"
# The run waits in its terminal for Intro.
terminal=$(xdotool search --sync --onlyvisible --class xterm | head -n 1)
[ -n "$terminal" ] || fail "no terminal for the run"
xdotool windowfocus --sync "$terminal"
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --class xterm >/dev/null 2>&1 || break
    sleep 0.2
done

# The settings are written as the window goes.
quit_with_salir "$window" "$program"

settings=$HOME/.config/zelkated/ZelkatEd.ini
[ -f "$settings" ] || fail "no settings in $settings"
grep -q '^Compilador=/usr/lib/zelkated/toolchains/gm2' "$settings" || fail "settings: $(cat "$settings")"
[ "$(stat -c %a "$HOME/.config/zelkated")" = 700 ] || fail "the settings folder is not private"
[ "$(stat -c %a "$HOME/.cache/zelkated")" = 700 ] || fail "the scripts' folder is not private"
[ -z "$(ls -A "$HOME/.cache/zelkated")" ] || fail "left in the scripts' folder: $(ls -A "$HOME/.cache/zelkated")"
[ "$(find /usr/lib/zelkated /etc/zelkated | sort)" = "$program_files" ] || fail "files appeared beside the program"
echo "settings in $settings:"
cat "$settings"
echo "session: passed"
