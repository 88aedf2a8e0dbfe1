#!/bin/sh
# The check while typing against gm2 alone, on a module of 1,000 lines: whole process against whole process.
#
#     sh bench/gm2-check-bench.sh [ROUNDS]        (default: 7)
#
# Each round runs, one after the other on the same text:
#   gm2 -fsyntax-only      gm2 by hand with its libraries (-flibs=pim,log,iso), as the user would
#                          check the module (a program module makes
#                          gm2 go on to its start-up code: it leaves an object in the current folder)
#   gm2 -c -fsyntax-only   the check alone, as the adapter asks gm2 for it
#   M2CHECK                the adapter's check command, the text on its standard input
# for the module as it compiles and with an undeclared name in its last procedure. The module was
# compiled once before (F7), so its dialect is known, as while the user types. The median wall time
# of the rounds is shown. Goal: M2CHECK at most 1.2 x gm2 -fsyntax-only.
set -u

tools=$(cd "$(dirname "$0")/../toolchains/gm2" && pwd) || exit 1
if ! command -v gm2 >/dev/null 2>&1; then
    echo "gm2 is not installed"
    exit 1
fi
rounds=${1:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/cache" "$work/src" "$work/by-hand"
XDG_RUNTIME_DIR=$work/run
XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR XDG_CACHE_HOME
unset M2LIB LIBRARY_PATH

# Writes the module Grande, 1,002 lines: 110 procedures of 9 lines, a body calling some; with $1
# "error", the last procedure uses an undeclared name.
make_module() {
    echo "MODULE Grande;"
    echo "FROM InOut IMPORT WriteInt, WriteLn;"
    echo "VAR total: INTEGER;"
    i=1
    while [ "$i" -le 110 ]; do
        used=a
        [ "$i" -lt 110 ] || [ "$1" != error ] || used=y
        printf 'PROCEDURE P%d(a, b: INTEGER): INTEGER;\nVAR c: INTEGER;\nBEGIN\n  c := %s * %d + b;\n' "$i" "$used" "$i"
        printf '  IF c > 100 THEN\n    c := c DIV 2\n  END;\n  RETURN c\nEND P%d;\n' "$i"
        i=$((i + 1))
    done
    echo "BEGIN"
    echo "  total := 0;"
    i=1
    while [ "$i" -le 5 ]; do
        echo "  total := total + P$i(total, $i);"
        i=$((i + 1))
    done
    echo "  WriteInt(total, 0); WriteLn"
    echo "END Grande."
}

# Prints the wall time in milliseconds of the command line $@.
millis() {
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 </dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

check() {
    "$tools/M2CHECK.exe" Grande.mod <"$work/text.mod"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

cd "$work/src" || exit 1
make_module clean >Grande.mod
"$tools/GENMAKE.EXE" Grande >/dev/null && "$tools/M2COMP.exe" Grande /m >/dev/null || exit 1

printf '%-8s %22s %22s %12s %8s\n' text "gm2 -fsyntax-only ms" "gm2 -c -fsyntax-only" "M2CHECK ms" ratio
for kind in clean error; do
    make_module "$kind" >"$work/text.mod"
    cp "$work/text.mod" "$work/by-hand/Grande.mod"
    : >"$work/plain"
    : >"$work/only"
    : >"$work/check"
    round=1
    while [ "$round" -le "$rounds" ]; do
        (cd "$work/by-hand" && millis gm2 -fsyntax-only -flibs=pim,log,iso -I. Grande.mod) >>"$work/plain"
        (cd "$work/by-hand" && millis gm2 -c -fsyntax-only -flibs=pim,log,iso -I. Grande.mod) >>"$work/only"
        millis check >>"$work/check"
        round=$((round + 1))
    done
    plain=$(median <"$work/plain")
    only=$(median <"$work/only")
    checked=$(median <"$work/check")
    printf '%-8s %22d %22d %12d %8s\n' "$kind" "$plain" "$only" "$checked" \
        "$(awk -v a="$checked" -v b="$plain" 'BEGIN { printf "%.2f", a / b }')"
done
echo "goal: M2CHECK at most 1.2 x gm2 -fsyntax-only"
