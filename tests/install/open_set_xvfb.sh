#!/usr/bin/env bash
# Opens a data file with the program on a virtual X display, as a double-click
# in the file manager would, checks that the window shows it and closes it.
# usage: open_set_xvfb.sh PROGRAM SET.D857
set -u

program=$1
set_file=$2
title="$set_file - Vocata for RQ857"

dir=$(mktemp -d "${TMPDIR:-/tmp}/vocata-open.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
done
[ -s "$dir/display" ] || fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
DISPLAY=":$(cat "$dir/display")"
export DISPLAY
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

"$program" "$set_file" 2>"$dir/program.log" &
app_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
[ -n "$window" ] || fail "no window titled \"$title\": $(cat "$dir/program.log")"

# Nothing was changed, so Escape closes the window without a question.
xdotool windowfocus --sync "$window"
xdotool key Escape
for _ in $(seq 300); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "Escape did not close the window"
wait "$app_pid"
rc=$?
app_pid=""
[ "$rc" -eq 0 ] || fail "the program exited $rc after Escape: $(cat "$dir/program.log")"
echo "opened $set_file in $program"
