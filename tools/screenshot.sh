#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the window, so that it can
# be made again after the window changes: synthesises a few phrases with
# espeak-ng, readies them with vocata-cli prepare, builds a set of them with
# vocata-cli build, opens it in the program on a virtual X display and saves
# the window.
# usage: tools/screenshot.sh [BUILD_DIR]   (default: build, as "vocata.sh run" makes it)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
output=$root/docs/screenshot.png
"$root/tools/install-packages.sh" espeak-ng xvfb xdotool imagemagick

# A fixed folder, since the grid shows each phrase's file path.
work=/tmp/vocata-screenshot
rm -rf "$work"
mkdir -m 700 "$work"
# shellcheck source-path=SCRIPTDIR source=../tests/support/xvfb.sh
. "$root/tests/support/xvfb.sh"
use_scratch_folder "$work"

phrases=(
    "channel-1:Channel one" "channel-2:Channel two" "channel-3:Channel three"
    "channel-4:Channel four" "scan-on:Scan on" "scan-off:Scan off"
    "battery-low:Battery low" "emergency:Emergency call" "zone-1:Zone one" "talk-group:Talk group one"
)
mkdir "$work/speech" "$work/Announcements"
wavs=()
for phrase in "${phrases[@]}"; do
    name=${phrase%%:*}
    espeak-ng -v en-gb -s 150 -w "$work/speech/$name.wav" "${phrase#*:}"
    wavs+=("$work/Announcements/$name.wav")
done
"$build/bin/vocata-cli" prepare -q "$work"/speech/*.wav "$work/Announcements"
"$build/bin/vocata-cli" build -q -o "$work/Announcements/Fleet.D857" \
    --fit-trims "${wavs[@]}"

# The program runs from a folder of its own, so its settings there are the
# defaults, not those of the build tree's copy.
mkdir "$work/app"
cp "$build/bin/vocata" "$work/app/"
export HOME=$work TMPDIR=$work

fail() {
    echo "$*" >&2
    exit 1
}
start_xvfb 1280x1024x24 "$work"

"$work/app/vocata" "$work/Announcements/Fleet.D857" 2>"$work/program.log" &
app_pid=$!
title="$work/Announcements/Fleet.D857 - Vocata for RQ857"
find_window "$title" "$work/program.log"
# The preview draws the first phrase once the window has settled.
sleep 1

mkdir -p "$(dirname "$output")"
import -window "$window" -strip "$output"
echo "wrote $output"
