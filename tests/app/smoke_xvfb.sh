#!/usr/bin/env bash
# Starts the real program on a virtual X display and checks, as a user would
# see it, that its window appears with its caption, that starting it again
# opens no second window and exits 0, and that Escape closes it; then that a
# window sized to the whole screen, as a maximised one, comes back at that
# size in the next run, and that at a scale factor of 2 the window starts
# within the screen.
# Usage: smoke_xvfb.sh PROGRAM. Exits 77 (skipped) without Xvfb or xdotool.
set -u

program=$1
title='Untitled - Vocata for RQ857'
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

# shellcheck source-path=SCRIPTDIR source=../support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"
dir=$(mktemp -d /tmp/vocata-smoke.XXXXXX)
use_scratch_folder "$dir"
fail() {
    echo "FAIL: $*"
    exit 1
}

# A name of its own, so a copy the user runs is never the one found.
name="vocata-smoke-$$"
cp "$program" "$dir/$name" || fail "cannot copy $program"

start_xvfb 1280x1024x24 "$dir"

# Escape closes the window and the program exits 0; $1.log is its log.
close_window() {
    close_with_escape "$window" "$app_pid" "$dir/$1.log"
    app_pid=""
}

# Starts the program and waits for its window; the log goes to $1.log.
open_window() {
    "$dir/$name" 2>"$dir/$1.log" &
    app_pid=$!
    find_window "$title" "$dir/$1.log"
}

# Sets X, Y, WIDTH and HEIGHT to the window's place on the screen.
read_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

open_window first

timeout 60 "$dir/$name" 2>"$dir/second.log"
rc=$?
[ "$rc" -eq 0 ] || fail "second start exited $rc: $(cat "$dir/second.log")"
count=$(xdotool search --onlyvisible --name "^$title\$" | wc -l)
[ "$count" -eq 1 ] || fail "$count windows titled \"$title\" after the second start"

close_window first

open_window sized
xdotool windowsize --sync "$window" 1280 1024
xdotool windowmove --sync "$window" 0 0
read_geometry
if [ "$WIDTH" -ne 1280 ] || [ "$HEIGHT" -ne 1024 ]; then
    fail "the window did not take the screen: ${WIDTH}x$HEIGHT"
fi
close_window sized
open_window restored
read_geometry
if [ "$WIDTH" -ne 1280 ] || [ "$HEIGHT" -ne 1024 ]; then
    fail "the next run's window is ${WIDTH}x$HEIGHT, not 1280x1024"
fi
close_window restored

rm -f "$dir/$name.xml"
export QT_SCALE_FACTOR=2
open_window scaled
read_geometry
if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + WIDTH)) -gt 1280 ] || [ $((Y + HEIGHT)) -gt 1024 ]; then
    fail "at a scale factor of 2 the window lies at ${X},${Y} ${WIDTH}x$HEIGHT, off the 1280x1024 screen"
fi
close_window scaled
echo "PASS"
