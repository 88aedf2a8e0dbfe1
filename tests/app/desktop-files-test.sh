#!/bin/sh
# The desktop entry, the icons and the MIME type of Modula-2 sources, as the install step lays
# them out, checked by the desktop's own tools. $1 is the build folder.
set -u
build=$1
. "$(dirname "$0")/../support/script-test.sh"
require_tools desktop-file-validate xmllint update-mime-database
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A prefix with characters that the Exec line must quote.
prefix="$work/mis \$programas"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
share="$prefix/share"

entry="$share/applications/zelkated.desktop"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx 'Exec="'"$work"'/mis \\\\$programas/bin/ZelkatEd" %F' "$entry" || fail "Exec line: $(grep ^Exec "$entry")"
grep -qx 'Categories=Development;IDE;' "$entry" || fail "categories"
grep -qx 'MimeType=text/x-modula2;' "$entry" || fail "MIME type of the entry"

for size in 16 22 24 32 48 64 128 256; do
    [ -s "$share/icons/hicolor/${size}x$size/apps/zelkated.png" ] || fail "no $size icon"
done
xmllint --noout "$share/icons/hicolor/scalable/apps/zelkated.svg" || fail "the SVG icon is not well-formed"

# The MIME database is built from the package as a desktop builds it; any complaint fails.
xmllint --noout "$share/mime/packages/zelkated.xml" || fail "the MIME package is not well-formed"
cp -r "$share/mime" "$work/mime"
XDG_DATA_HOME=$work update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
[ ! -s "$work/mime.log" ] || fail "update-mime-database: $(cat "$work/mime.log")"
# Globs without the case-sensitive flag match any letter case: HOLA.MOD as well as hola.mod.
for glob in '*.mod' '*.def'; do
    grep -qFx "50:text/x-modula2:$glob" "$work/mime/globs2" || fail "no glob $glob: $(cat "$work/mime/globs2")"
done
grep -q 'text/x-modula2 text/plain' "$work/mime/subclasses" || fail "not a kind of plain text"
echo "desktop files: passed"
