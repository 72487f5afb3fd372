#!/usr/bin/env bash
# Builds the Debian package from a Release tree of the shipped programs,
# checks it with lintian, installs it with apt as a user would, runs the
# installed programs (vocata-cli --version, and vocata opening a set on a
# virtual display as an ordinary user), then removes it and checks that no
# file of it, and no folder it made, is left.
# usage: package_check.sh SOURCE_DIR BUILD_DIR
# It installs system-wide, so it needs root; without, it exits 77 (skipped).
set -euo pipefail

source_dir=$(cd "$1" && pwd)
build=$2
here=$(cd "$(dirname "$0")" && pwd)
started=$SECONDS

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the package test installs the package system-wide and needs root"
    exit 77
fi
for tool in cmake cpack dpkg-shlibdeps file lintian apt-get Xvfb xdotool sox runuser; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
fail() {
    echo "FAIL: $*"
    exit 1
}
if dpkg-query -W -f='${Status}' vocata 2>/dev/null | grep -q 'ok installed'; then
    fail "a vocata package is installed already; this test would replace it (remove it first)"
fi

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVOCATA_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/vocata_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/vocata_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made no single vocata_*.deb"
fi
deb=$(cd "$(dirname "${debs[0]}")" && pwd)/$(basename "${debs[0]}")
echo "package: $deb"

# Errors fail the test; warnings are shown.
lintian --allow-root --fail-on error "$deb" || fail "lintian finds errors in the package"

# An ordinary user's folder for the runs of the installed programs.
work=$(mktemp -d /tmp/vocata-package.XXXXXX)
chown nobody: "$work"
installed=""
cleanup() {
    if [ -n "$installed" ]; then
        apt_get remove --purge vocata || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
as_user() {
    runuser -u nobody -- env HOME="$work" TMPDIR="$work" "$@"
}
# apt-get's output is shown only when it fails.
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" >"$work/apt.log" 2>&1 || {
        cat "$work/apt.log"
        return 1
    }
}

# The paths the package would add, told from the folders already there.
new_paths=$work/made-dirs
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | while read -r path; do
    if [ -n "$path" ] && [ ! -e "$path" ]; then echo "$path"; fi
done >"$new_paths"

installed=yes
apt_get install --no-install-recommends "$deb" || fail "apt-get cannot install the package"
files=$work/files
dpkg -L vocata >"$files"

version=$(dpkg-query -W -f='${Version}' vocata)
[ "$(as_user vocata-cli --version)" = "vocata-cli $version" ] ||
    fail "the installed vocata-cli is not version $version: $(as_user vocata-cli --version 2>&1)"
[ "$(as_user env -u DISPLAY vocata --version)" = "vocata $version" ] ||
    fail "the installed vocata is not version $version"
for path in /usr/share/man/man1/vocata.1.gz /usr/share/man/man1/vocata-cli.1.gz \
    /usr/share/metainfo/io.github.vocata.Vocata.metainfo.xml \
    /usr/share/applications/io.github.vocata.Vocata.desktop; do
    grep -qxF "$path" "$files" || fail "the package lacks $path"
done

# The maintainer scripts refresh the desktop's databases on installation...
mime_entry=/usr/share/mime/application/x-vocata-d857.xml
mime_cache=/usr/share/applications/mimeinfo.cache
if command -v update-mime-database >/dev/null; then
    [ -f "$mime_entry" ] || fail "the MIME database does not know .D857 files after installation"
fi
if command -v update-desktop-database >/dev/null; then
    grep -q 'io\.github\.vocata\.Vocata\.desktop' "$mime_cache" ||
        fail "the desktop database does not offer Vocata for its files after installation"
fi

# A set made by the installed vocata-cli, opened by the installed vocata.
as_user sox -n -r 8000 -c 1 -b 8 -e unsigned-integer "$work/tone.wav" synth 0.5 sine 440
as_user vocata-cli build -q -o "$work/set.D857" "$work/tone.wav" ||
    fail "the installed vocata-cli cannot build a set"
# The script and the functions it sources, in the same places relative to
# each other, where the user can read them.
mkdir "$work/install" "$work/support"
cp "$here/open_set_xvfb.sh" "$work/install/"
cp "$here/../support/xvfb.sh" "$work/support/"
as_user "$work/install/open_set_xvfb.sh" vocata "$work/set.D857" ||
    fail "the installed vocata does not open a set"

apt_get remove --purge vocata || fail "apt-get cannot remove the package"
installed=""

left=0
while read -r path; do
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        continue
    fi
    if [ -e "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path"
        left=$((left + 1))
    fi
done <"$files"
while read -r path; do
    if [ -e "$path" ]; then
        echo "left behind: $path/"
        left=$((left + 1))
    fi
done <"$new_paths"
[ "$left" -eq 0 ] || fail "$left paths of the package are left after its removal"

# ...and on removal.
[ ! -e "$mime_entry" ] || fail "the MIME database still knows .D857 files after removal"
if [ -f "$mime_cache" ] && grep -q 'io\.github\.vocata\.Vocata\.desktop' "$mime_cache"; then
    fail "the desktop database still offers Vocata after removal"
fi

echo "package $deb checked in $((SECONDS - started)) s"
