# shellcheck shell=bash
# Shell functions shared by the scripts that run the program on a virtual X
# display. The script that sources this file defines fail MESSAGE, which
# reports and exits.

# Makes folder $1 the script's scratch folder: when the script exits, the
# program (app_pid) and Xvfb (xvfb_pid) are stopped and the folder removed.
# Sets app_pid, xvfb_pid and window empty.
use_scratch_folder() {
    scratch_folder=$1
    # The program's recovery copies stay with the test, and none left by
    # another run asks a question at start.
    export XDG_STATE_HOME="$scratch_folder/state"
    app_pid=""
    xvfb_pid=""
    window=""
    trap stop_and_clean EXIT
}

stop_and_clean() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch_folder"
}

# Starts Xvfb with one screen of $1 (WIDTHxHEIGHTxDEPTH), keeping its files in
# folder $2, and points DISPLAY and Qt at it. Sets xvfb_pid. The server does
# not reset when its last client goes (as when the program is killed between
# two runs): a program connecting during a reset can be turned away.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$2/display" 2>"$2/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$2/display" ] && break
        sleep 0.1
    done
    [ -s "$2/display" ] || fail "Xvfb did not start: $(cat "$2/xvfb.log")"
    DISPLAY=":$(cat "$2/display")"
    export DISPLAY
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# Sets window to the visible window titled exactly $1, waiting up to a
# minute for it; fails, showing the program's log $2, when none comes.
find_window() {
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$window" ] || fail "no window titled \"$1\": $(cat "$2")"
}

# Escape closes window $1 of process $2, which must then exit 0; $3 is the
# process's log, shown when it does not.
close_with_escape() {
    local rc
    xdotool windowfocus --sync "$1"
    xdotool key Escape
    for _ in $(seq 300); do
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$2" 2>/dev/null && fail "Escape did not close the window"
    wait "$2"
    rc=$?
    [ "$rc" -eq 0 ] || fail "the program exited $rc after Escape: $(cat "$3")"
}
