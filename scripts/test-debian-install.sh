#!/bin/sh
# Installs the package into a fresh Debian 12 root with apt alone, then uses it there as a user
# who is not root, as tests/package/debian-session.sh says. Needs root (debootstrap, chroot, two
# mounts) and Debian's archive; takes several minutes, so the test command leaves it out.
#
#   test-debian-install.sh [PACKAGE]   PACKAGE: a zelkated_*.deb; by default scripts/package.sh builds one
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
fail() {
    echo "FAILED: $1" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "run as root: it makes a Debian root with debootstrap and enters it with chroot"
if [ $# -gt 0 ]; then
    deb=$(realpath "$1")
else
    deb=$("$top/scripts/package.sh" | tail -n 1)
fi
[ -f "$deb" ] || fail "no package at $deb"
if ! command -v debootstrap >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
fi

root=$(mktemp -d "${TMPDIR:-/var/tmp}/zelkated-debian.XXXXXX")
# The root of a system: everyone may enter it.
chmod 0755 "$root"
# The mounts go before the root does: nothing of the machine is ever removed through them.
cleanup() {
    for mount in "$root/dev/pts" "$root/proc"; do
        if mountpoint -q "$mount"; then
            umount "$mount" || { echo "cannot unmount $mount: $root is left" >&2; return; }
        fi
    done
    rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

echo "== Debian 12 into $root"
debootstrap --variant=minbase bookworm "$root" >"$root.log" 2>&1 || fail "debootstrap: $(tail -n 20 "$root.log")"
rm -f "$root.log"
# /proc tells the program where it was started from; a terminal needs pseudo-terminals of its own.
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
rm -f "$root/dev/ptmx"
ln -s pts/ptmx "$root/dev/ptmx"

echo "== apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"
}
in_root apt-get update -q >/dev/null
in_root sh -c 'cd /tmp && apt-get install -y -q ./zelkated_*.deb' || fail "the package does not install"
in_root dpkg -s zelkated | grep -E '^(Version|Depends|Recommends):'
# The test's own tools, after the package: a virtual display and a way to press keys.
in_root apt-get install -y -q --no-install-recommends xvfb xauth xdotool >/dev/null

echo "== as a user who is not root"
in_root useradd --create-home ana
cp "$top/tests/package/debian-session.sh" "$top/tests/support/script-test.sh" "$root/tmp/"
chroot "$root" runuser -u ana -- env -i HOME=/home/ana USER=ana LOGNAME=ana SHELL=/bin/sh LANG=C.UTF-8 \
    PATH=/usr/bin:/bin sh /tmp/debian-session.sh || fail "the session failed"
echo "installed package: passed"
