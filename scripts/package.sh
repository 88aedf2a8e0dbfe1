#!/bin/sh
# Builds the Debian package zelkated_<version>_<architecture>.deb from the install rules' system
# layout (the component "deb"), with Debian's own tools.
#
#   package.sh               builds build/ (scripts/build.sh), writes the package here
#   package.sh BUILD [OUT]   packages the build folder BUILD as it is, into OUT (default: here)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
debian=$top/packaging/debian
if [ $# -eq 0 ]; then
    "$top/scripts/build.sh"
fi
build=$(cd "${1:-$top/build}" && pwd)
out=$(cd "${2:-$top}" && pwd)
fail() {
    echo "package.sh: $1" >&2
    exit 1
}

# One version, CMake's; the changelog must say what changed in it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
logged=$(dpkg-parsechangelog -l "$debian/changelog" -S Version)
[ "$logged" = "$version" ] || fail "packaging/debian/changelog names $logged, the project is $version: add an entry"
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tree lies where dpkg-shlibdeps expects a package's files: debian/<package>.
stage=$work/debian/zelkated
DESTDIR=$stage cmake --install "$build" --component deb --prefix /usr >"$work/install.log" 2>&1 ||
    fail "install: $(cat "$work/install.log")"
[ -x "$stage/usr/lib/zelkated/ZelkatEd" ] || fail "the build folder holds no program"

# Debian's rules for a package's files: documentation beside every package, manual pages and
# changelogs compressed, programs stripped, links within /usr relative, plain permissions.
doc=$stage/usr/share/doc/zelkated
mkdir -p "$doc"
cp "$debian/copyright" "$doc/copyright"
gzip -9n <"$debian/changelog" >"$doc/changelog.gz"
gzip -9n "$stage/usr/share/man/man1/zelkated.1"
lib=$stage/usr/lib/zelkated
[ -x "$lib/zelkated-consola" ] || fail "the build folder holds no console launcher"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$lib/ZelkatEd" "$lib/zelkated-consola"
cmake "-DROOT=$stage" -P "$top/cmake/RelativeLinks.cmake"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -perm /u+x -exec chmod 0755 {} +
find "$stage" -type f ! -perm /u+x -exec chmod 0644 {} +

# The control files: dependencies from the libraries the program links, a checksum per file,
# the first settings kept as the administrator changed them.
mkdir "$stage/DEBIAN"
: >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "$lib/ZelkatEd" "$lib/zelkated-consola" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || fail "dpkg-shlibdeps found no libraries"
size=$(du -sk --apparent-size --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
    "$debian/control.in" >"$stage/DEBIAN/control"
cp "$debian/conffiles" "$stage/DEBIAN/conffiles"
(cd "$stage" && find . -type f ! -path './DEBIAN/*' -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' md5sum) \
    >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/"*

deb=$out/zelkated_${version}_$arch.deb
dpkg-deb --root-owner-group --build "$stage" "$deb" >/dev/null
echo "$deb"
