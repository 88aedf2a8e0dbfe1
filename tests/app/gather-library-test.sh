#!/bin/sh
# Gathering the default library again, as a second install does: only the links it made into
# gm2's folders may go; the user's own files, a library folder that is a link, and the files of
# a neighbouring folder whose name a pattern would match stay as they were.
set -u
source_dir=$1
if ! command -v gm2 >/dev/null 2>&1; then
    echo "gm2 is not installed: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $1"
    exit 1
}
gather() {
    cmake "-DDEST=$1" -P "$source_dir/cmake/GatherLibrary.cmake" >"$work/gather.log" 2>&1 \
        || fail "gathering into $1: $(cat "$work/gather.log")"
}
m2root=$(env -u LIBRARY_PATH gm2 -print-file-name=m2)

# A prefix whose name is a pattern matching its neighbour "gla".
lib="$work/gl[ab]/bin/biblioteca"
mkdir -p "$work/gla/bin/biblioteca" "$lib/MiCarpeta"
echo "MODULE Mia;" >"$work/gla/bin/biblioteca/keep.def"
echo "DEFINITION MODULE MiModulo; END MiModulo." >"$lib/MiModulo.def"
echo "mine" >"$lib/MiCarpeta/dentro.def"
echo "mine" >"$lib/InOut.def"
ln -s "$m2root/m2pim/NoLongerThere.def" "$lib/NoLongerThere.def"
ln -s "$work/gla/bin/biblioteca/keep.def" "$lib/Enlace.def"
gather "$lib"
gather "$lib"

[ -L "$lib/StrIO.def" ] || fail "no link to gm2's StrIO.def"
[ ! -e "$lib/NoLongerThere.def" ] && [ ! -L "$lib/NoLongerThere.def" ] || fail "a stale link of ours stayed"
[ -f "$work/gla/bin/biblioteca/keep.def" ] || fail "the neighbouring folder's file was deleted"
for mine in MiModulo.def MiCarpeta/dentro.def InOut.def; do
    [ -f "$lib/$mine" ] && [ ! -L "$lib/$mine" ] || fail "the user's $mine was deleted or replaced"
done
[ "$(readlink "$lib/Enlace.def")" = "$work/gla/bin/biblioteca/keep.def" ] || fail "the user's own link was deleted"

# A library folder that is a link to the user's own folder is neither emptied nor filled.
mkdir -p "$work/propia" "$work/enlazada/bin"
echo "mine" >"$work/propia/Propio.def"
ln -s "$work/propia" "$work/enlazada/bin/biblioteca"
gather "$work/enlazada/bin/biblioteca"
[ "$(ls "$work/propia")" = "Propio.def" ] || fail "the linked folder was changed: $(ls "$work/propia")"
echo "gather library: passed"
