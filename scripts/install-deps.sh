#!/bin/sh
# Installs the Debian 12 packages ZelkatEd needs to build, test and run; skips what is there.
set -eu

packages="cmake ninja-build g++ pkg-config ccache
qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
libqscintilla2-qt6-dev libqscintilla2-qt6-l10n
libgtest-dev
g++-mingw-w64-x86-64-posix googletest wine wine64
gm2-12 gm2 gdb
xvfb xterm xfonts-base x11-utils xauth imagemagick fonts-liberation
desktop-file-utils libxml2-utils shared-mime-info xdotool
dpkg-dev binutils lintian appstream
ripgrep"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
