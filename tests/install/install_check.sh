#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the tree a desktop
# needs: the programs behind their links in bin/, the hash file and user
# guide beside the program, a desktop entry, AppStream data, MIME package and
# icon that the desktop's own tools accept, and the manual pages.
# usage: install_check.sh CMAKE BUILD_DIR
set -euo pipefail

cmake=$1
build=$2
for tool in desktop-file-validate xmllint appstreamcli help2man; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian package desktop-file-utils, libxml2-utils, appstream or help2man)"
        exit 77
    fi
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
expect_file() {
    [ -f "$1" ] || fail "not installed: ${1#"$prefix"/}"
}

# The program finds its folder through its link; what it reads from there
# must be installed beside it.
for program in vocata vocata-cli; do
    [ -L "$prefix/bin/$program" ] || fail "bin/$program is not a link"
    [ -x "$prefix/bin/$program" ] || fail "bin/$program does not lead to a program"
done
appdir=$(dirname "$(readlink -f "$prefix/bin/vocata")")
for file in vocata vocata-cli vocata-cli-sound vocata-convert.so vocata-speech.so AccessModes.hash \
    vocata.html; do
    expect_file "$appdir/$file"
done
[ "$(dirname "$(readlink -f "$prefix/bin/vocata-cli")")" = "$appdir" ] ||
    fail "vocata-cli is not installed beside vocata-cli-sound"
"$prefix/bin/vocata-cli" --version >/dev/null || fail "the installed vocata-cli does not run"
# prepare loads its converter module from the program's folder.
if command -v sox >/dev/null; then
    sox -n -r 44100 -c 2 -b 16 "$prefix/tone.wav" synth 0.2 sine 440
    "$prefix/bin/vocata-cli" prepare -q "$prefix/tone.wav" "$prefix/tone-8k.wav" ||
        fail "the installed vocata-cli cannot prepare a sound"
fi
# speak loads its speech module from there too.
"$prefix/bin/vocata-cli" speak -q "Channel one" "$prefix/spoken.wav" ||
    fail "the installed vocata-cli cannot speak"

app_id=io.github.vocata.Vocata
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
mime=$prefix/share/mime/packages/vocata.xml
icon=$prefix/share/icons/hicolor/scalable/apps/vocata.svg
for file in "$desktop" "$metainfo" "$mime" "$icon"; do
    expect_file "$file"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
for line in 'Name=Vocata for RQ857' 'Exec=vocata %f' 'Icon=vocata' \
    'Categories=AudioVideo;Audio;' \
    'MimeType=application/x-vocata-d857;application/x-vocata-d604;'; do
    grep -qxF "$line" "$desktop" || fail "desktop entry lacks: $line"
done
xmllint --noout "$mime" "$icon" || fail "xmllint refuses the MIME package or the icon"

# The AppStream data alone and beside the desktop entry it names, offering
# the same MIME types and the version the programs print.
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the AppStream data"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli refuses the installed tree"
for type in application/x-vocata-d857 application/x-vocata-d604; do
    grep -qF "<mediatype>$type</mediatype>" "$metainfo" || fail "AppStream data lacks $type"
done
version=$("$prefix/bin/vocata-cli" --version | cut -d' ' -f2)
grep -qF "<release version=\"$version\"" "$metainfo" ||
    fail "AppStream data has no release $version"

# The manual pages, compressed, for the version installed.
for program in vocata vocata-cli; do
    page=$prefix/share/man/man1/$program.1.gz
    expect_file "$page"
    [ -f "$page" ] || continue
    gzip -t "$page" || fail "$program.1.gz is no gzip file"
    zcat "$page" | grep -q "^\.TH [^ ]* \"1\" .* \"$program $version\"" ||
        fail "$program.1.gz is not the manual page of $program $version"
done

# The MIME package as the desktop's database reads it: its globs match any
# case of the extension, and the database keeps them in lower case.
if command -v update-mime-database >/dev/null; then
    database=$prefix/mime-check
    mkdir -p "$database/packages"
    cp "$mime" "$database/packages/"
    update-mime-database "$database" >/dev/null 2>&1 ||
        fail "update-mime-database refuses the MIME package"
    for glob in 'application/x-vocata-d857:*.d857' 'application/x-vocata-d604:*.d604'; do
        grep -qF ":$glob" "$database/globs2" || fail "no glob $glob in the MIME database"
    done
fi

[ "$failures" -eq 0 ] || exit 1
echo "install tree checked under $prefix"
