#!/bin/sh
# The Debian package built from the build folder $1, checked by Debian's and AppStream's own tools
# where they are installed, and for what it must hold: the layout, the first settings, the
# version, the dependencies.
set -u
build=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tests/support/script-test.sh"
require_tools dpkg-deb dpkg-shlibdeps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Made from a folder that leads to the whole file system, as a Wine prefix's drive link does:
# nothing in the packaging may walk the folder it is started from.
from=$work/from
mkdir -p "$from/dosdevices"
ln -s / "$from/dosdevices/z:"
deb=$(cd "$from" && "$top/scripts/package.sh" "$build" "$work" | tail -n 1) || fail "package.sh"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(basename "$deb")" = "zelkated_${version}_$(dpkg --print-architecture).deb" ] || fail "package name: $deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
field Depends | grep -q 'libqscintilla2-qt6' || fail "Depends lacks the editor component: $(field Depends)"
field Depends | grep -q 'libqt6widgets6' || fail "Depends lacks Qt: $(field Depends)"
[ "$(field Recommends)" = "gm2, gdb, xterm, xfonts-base, qt6-translations-l10n, libqscintilla2-qt6-l10n" ] || fail "Recommends: $(field Recommends)"

tree=$work/tree
dpkg-deb -x "$deb" "$tree"
dpkg-deb -e "$deb" "$work/control"
[ "$(readlink "$tree/usr/bin/zelkated")" = ../lib/zelkated/ZelkatEd ] || fail "/usr/bin/zelkated: $(ls -l "$tree/usr/bin")"
[ "$("$tree/usr/bin/zelkated" --version)" = "ZelkatEd $version" ] || fail "--version: $("$tree/usr/bin/zelkated" --version)"
grep -qx /etc/zelkated/ZelkatEd.ini "$work/control/conffiles" || fail "the first settings are no conffile"
[ "$(readlink "$tree/usr/lib/zelkated/ZelkatEd.ini")" = /etc/zelkated/ZelkatEd.ini ] || fail "no link to the first settings"
[ "$(readlink "$tree/usr/lib/zelkated/nuevo.txt")" = ../../share/zelkated/nuevo.txt ] || fail "no link to the template"
cmp -s "$tree/usr/share/zelkated/nuevo.txt" "$top/resources/nuevo.txt" || fail "the template"
grep -q '^Compilador=/usr/lib/zelkated/toolchains/gm2' "$tree/etc/zelkated/ZelkatEd.ini" &&
    LC_ALL=C grep -q '^Librer.as=/usr/lib/zelkated/biblioteca' "$tree/etc/zelkated/ZelkatEd.ini" ||
    fail "first settings: $(cat "$tree/etc/zelkated/ZelkatEd.ini")"
[ -x "$tree/usr/lib/zelkated/toolchains/gm2/M2COMP.exe" ] || fail "no gm2 adapter"
[ -x "$tree/usr/lib/zelkated/zelkated-consola" ] || fail "no console launcher beside the program"
# The default library is gathered where gm2 is installed; its links stay within /usr, relative.
if command -v gm2 >/dev/null 2>&1; then
    link=$(readlink "$tree/usr/lib/zelkated/biblioteca/InOut.def") || fail "no default library"
    case $link in
        ../*) [ -f "$(realpath -ms "/usr/lib/zelkated/biblioteca/$link")" ] || fail "library link to nothing: $link" ;;
        *) fail "library link not relative: $link" ;;
    esac
fi
zcat "$tree/usr/share/man/man1/zelkated.1.gz" | grep -q "^\.TH ZELKATED 1 .* \"ZelkatEd $version\"" || fail "the manual page"
grep -qx 'Exec="/usr/bin/zelkated" %F' "$tree/usr/share/applications/zelkated.desktop" || fail "Exec line"

if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate-tree --no-net "$tree" || fail "appstreamcli validate-tree"
    grep -q "<release version=\"$version\"" "$tree/usr/share/metainfo/org.example.zelkated.metainfo.xml" ||
        fail "the metainfo's release is not $version"
else
    echo "appstreamcli is not installed: the metainfo is not validated"
fi
if command -v lintian >/dev/null 2>&1; then
    # Errors fail; warnings are shown.
    lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
else
    echo "lintian is not installed: the package is not checked by it"
fi
echo "package: passed"
