# shellcheck shell=bash
# A private desktop with the Orca screen reader in it, for scripts that drive
# the program's window by keyboard and check what Orca says. Sourced; the
# script that sources it defines fail MESSAGE (report and exit 1) and
# skip MESSAGE (report and exit 77).
#
# Everything lives in one folder ($session_dir): the X server (Xvfb), a
# session bus, the accessibility bus and its registry, a window manager
# (openbox, so that focus comes back to the window after a dialog), the
# speech server speaking into libao's null driver, and Orca. Every process
# started is recorded with its start time and ended by its id when the
# script exits, newest first, whatever the exit.
#
#   session_require_tools        skip unless every program needed is there
#   session_start DIR            the desktop, then Orca; skip when Orca says nothing
#   session_stop                 end all that was started (for the EXIT trap)
#   session_record NAME PID [SIG] have PID ended with the rest (by SIG, else TERM)
#
# What Orca says is in $speech_log, one "TIME - SPEECH OUTPUT: '...'" line per
# utterance (see orca_speech_log.py); the functions at the end wait on it.

session_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
session_dir=""
session_procs=()
speech_log=""
at_spi_launcher=""

session_require_tools() {
    local tool
    for tool in orca speech-dispatcher openbox Xvfb dbus-daemon dbus-send xdotool; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    for at_spi_launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher ""; do
        [ -x "$at_spi_launcher" ] && break
    done
    [ -n "$at_spi_launcher" ] || skip "at-spi-bus-launcher is not installed"
    # Orca runs on the system's Python, which has its modules.
    [ -x /usr/bin/orca ] || skip "Orca's launcher is not /usr/bin/orca"
    [ -x /usr/bin/python3 ] || skip "there is no /usr/bin/python3 for Orca"
}

# The start time of process $1 (field 22 of /proc/PID/stat), empty when it is gone.
start_time_of() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    # The name in parentheses may hold spaces: count the fields after it.
    read -r -a fields <<<"${stat##*) }"
    echo "${fields[19]}"
}

session_record() {
    local start
    start=$(start_time_of "$2")
    [ -n "$start" ] || fail "$1 (pid $2) ended as it started: $(tail -n 5 "$session_dir/$1.log" 2>/dev/null)"
    session_procs+=("$1 $2 $start ${3:-TERM}")
}

recorded_alive() {
    [ "$(start_time_of "$1")" = "$2" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

session_stop() {
    local i name pid start signal
    for ((i = ${#session_procs[@]} - 1; i >= 0; i--)); do
        read -r name pid start signal <<<"${session_procs[i]}"
        recorded_alive "$pid" "$start" || continue
        kill "-$signal" "$pid" 2>/dev/null
        for _ in $(seq 30); do
            recorded_alive "$pid" "$start" || break
            sleep 0.1
        done
        if recorded_alive "$pid" "$start"; then
            kill -KILL "$pid" 2>/dev/null
            echo "note: $name (pid $pid) did not end on $signal and was killed" >&2
        fi
    done
    session_procs=()
    wait 2>/dev/null
}

# Polls the command "$@" every tenth of a second, up to $1 seconds.
wait_until() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# Sets a11y_bus to the accessibility bus's address, once it has one.
a11y_address() {
    a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' \n')
    [ -n "$a11y_bus" ]
}

# Sets pid to the process that owns name $1 on the accessibility bus.
bus_pid_of() {
    pid=$(dbus-send --bus="$a11y_bus" --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | awk '{print $NF}')
    [ -n "$pid" ]
}

session_start_desktop() {
    local out a11y_bus pid

    # The X server picks a free display and writes it once it is ready.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$session_dir/display" >"$session_dir/xvfb.log" 2>&1 </dev/null &
    session_record xvfb $!
    wait_until 20 test -s "$session_dir/display" || fail "Xvfb gave no display: $(tail -n 5 "$session_dir/xvfb.log")"
    DISPLAY=":$(tr -dc 0-9 <"$session_dir/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY

    export XDG_RUNTIME_DIR="$session_dir/runtime"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"

    out=$(dbus-daemon --session --fork --nosyslog --address="unix:path=$session_dir/session-bus" \
        --print-address=1 --print-pid=1 2>"$session_dir/session-bus.log") ||
        fail "the session bus did not start: $(tail -n 5 "$session_dir/session-bus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
    export DBUS_SESSION_BUS_ADDRESS
    session_record session-bus "$(sed -n 2p <<<"$out")"

    # The accessibility bus. Its address is found through the session bus;
    # Qt 6.4 never shows its windows there when AT_SPI_BUS_ADDRESS is set.
    unset AT_SPI_BUS_ADDRESS
    "$at_spi_launcher" --launch-immediately --a11y=1 >"$session_dir/at-spi-bus-launcher.log" 2>&1 </dev/null &
    session_record at-spi-bus-launcher $!
    wait_until 10 a11y_address ||
        fail "the accessibility bus gave no address: $(tail -n 5 "$session_dir/at-spi-bus-launcher.log")"
    # The processes on it: the bus itself, then its registry once started.
    bus_pid_of org.freedesktop.DBus || fail "the accessibility bus does not answer"
    session_record a11y-bus "$pid"
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
        fail "the accessibility bus could not be enabled"
    dbus-send --bus="$a11y_bus" --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.StartServiceByName string:org.a11y.atspi.Registry uint32:0 >/dev/null 2>&1
    wait_until 10 bus_pid_of org.a11y.atspi.Registry ||
        fail "the accessibility registry did not start: $(tail -n 5 "$session_dir/at-spi-bus-launcher.log")"
    session_record a11y-registry "$pid"

    mkdir -p "$session_dir/openbox-home"
    HOME="$session_dir/openbox-home" openbox >"$session_dir/openbox.log" 2>&1 </dev/null &
    session_record openbox $!
}

session_start_speech() {
    local sock=$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock
    mkdir -p "$session_dir/speechd/conf" "$session_dir/speechd/home" "$session_dir/speechd/log" "$(dirname "$sock")"
    # There is no sound card: libao's null driver takes the sound.
    echo "default_driver=null" >"$session_dir/speechd/home/.libao"
    cat >"$session_dir/speechd/conf/speechd.conf" <<CONF
LogLevel 3
LogDir "$session_dir/speechd/log"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
AudioOutputMethod "libao"
CONF
    HOME="$session_dir/speechd/home" speech-dispatcher -s -t 0 -C "$session_dir/speechd/conf" \
        -S "$sock" -L "$session_dir/speechd/log" >"$session_dir/speech-dispatcher.log" 2>&1 </dev/null &
    session_record speech-dispatcher $!
    wait_until 10 test -S "$sock" ||
        fail "speech-dispatcher made no socket: $(tail -n 5 "$session_dir/speech-dispatcher.log")"
    export SPEECHD_ADDRESS="unix_socket:$sock"
    # Orca must use this server: never let it spawn one of its own.
    export SPEECHD_CMD=/bin/false
}

# Sets child to the process unshare $1 started.
orca_in_namespace() {
    child=$(cat /proc/"$1"/task/*/children 2>/dev/null | awk '{ print $1; exit }')
    [ -n "$child" ]
}

orca_spoke_or_ended() { [ -s "$speech_log" ] || ! kill -0 "$1" 2>/dev/null; }

session_start_orca() {
    local isolate=() pid child
    speech_log=$session_dir/speech.log
    : >"$speech_log"
    mkdir -p "$session_dir/orca-home/prefs"
    # Orca's settings for the walk, read from its preferences folder: braille
    # and key echo off, so that what is heard is the program, not the keys;
    # and every change of a progress bar spoken, not one each 10 s, so that a
    # bar that should keep quiet is heard whenever it does not.
    cat >"$session_dir/orca-home/prefs/orca-customizations.py" <<'SETTINGS'
import orca.settings
orca.settings.enableBraille = False
orca.settings.enableKeyEcho = False
orca.settings.progressBarUpdateInterval = 0
SETTINGS
    # Orca will not start while another Orca of the same user runs: as root,
    # it gets a process namespace of its own, where it is the only one.
    if [ "$(id -u)" -eq 0 ] && unshare -pf --mount-proc true 2>/dev/null; then
        isolate=(unshare -pf --mount-proc)
    fi
    HOME="$session_dir/orca-home" "${isolate[@]}" /usr/bin/python3 "$session_here/orca_speech_log.py" "$speech_log" \
        --user-prefs "$session_dir/orca-home/prefs" >"$session_dir/orca.log" 2>&1 </dev/null &
    pid=$!
    # Orca has nothing to keep: it is killed at the end. In its namespace it
    # is the first process, which ignores TERM, and unshare ends with it.
    if [ ${#isolate[@]} -gt 0 ]; then
        session_record unshare "$pid"
        wait_until 5 orca_in_namespace "$pid" || fail "Orca did not start in its namespace: $(tail -n 3 "$session_dir/orca.log")"
        session_record orca "$child" KILL
    else
        session_record orca "$pid" KILL
    fi
    # Orca greets as it starts ("Screen reader on.").
    wait_until 15 orca_spoke_or_ended "$pid"
    if [ ! -s "$speech_log" ]; then
        kill -0 "$pid" 2>/dev/null && skip "Orca did not start: it said nothing in 15 s"
        skip "Orca did not start: it ended: $(tail -n 3 "$session_dir/orca.log" | tr '\n' ' ')"
    fi
}

session_start() {
    session_dir=$1
    mkdir -p "$session_dir"
    session_start_desktop
    session_start_speech
    session_start_orca
}

# ---- what Orca says ----------------------------------------------------------
# A step's transcript is every utterance since the keys, in order, joined by
# " | " (Orca says a table row cell by cell, one utterance each): expected
# texts are extended regular expressions matched against it, so "^" is the
# first thing said after the keys and "(^|\| )" the start of an utterance.

watched=""       # "PID LOG" of the program under test, once session_watch names it
said_mark=0      # the speech log's line count when the last keys were pressed
said_mark_ms=0   # and the time then, in milliseconds
said_failures=0

speech_line_count() { wc -l <"$speech_log"; }
now_ms() { date +%s%3N; }

# The utterances since the keys, one a line, as said.
said_lines() {
    sed -n "$((said_mark + 1)),\$p" "$speech_log" |
        sed -E "s/^[0-9:.]+ - SPEECH OUTPUT: '//; s/'( voice=[a-z]+)?( \{.*\})?\$//"
}

# The step's transcript: the utterances since the keys, on one line.
heard() { said_lines | awk 'NR > 1 { printf " | " } { printf "%s", $0 } END { print "" }'; }

# Waits until Orca has said nothing for half a second since the keys and
# since its last utterance (at most 10 s).
wait_quiet() {
    local last
    for _ in $(seq 100); do
        last=$(stat -c %.3Y "$speech_log" | tr -d .)
        [ "$said_mark_ms" -gt "$last" ] && last=$said_mark_ms
        [ $(($(now_ms) - last)) -ge 500 ] && return 0
        sleep 0.1
    done
}

# What Orca says from now on is what the next expectations look at.
mark_speech() {
    said_mark=$(speech_line_count)
    said_mark_ms=$(now_ms)
}

# Runs xdotool with the arguments given once Orca is quiet, then marks.
act() {
    wait_quiet
    mark_speech
    xdotool "$@"
}

# Presses the keys given (xdotool names: Tab, ctrl+o, shift+Down...), as act.
press() { act key "$@"; }

# The transcript for a report line.
heard_report() {
    local text
    text=$(heard)
    echo "${text:-(nothing)}"
}
step_pass() { echo "PASS $1: heard: $(heard_report)"; }
step_fail() {
    echo "FAIL: $1: $2; heard: $(heard_report)"
    said_failures=$((said_failures + 1))
}

# Waits until the transcript matches $1. Gives up after 10 s, or once Orca
# has said something and then nothing for 3 s.
wait_said() {
    local pattern=$1 last
    for _ in $(seq 100); do
        heard | grep -q -E -- "$pattern" && return 0
        check_watched
        if [ "$(speech_line_count)" -gt "$said_mark" ]; then
            last=$(stat -c %.3Y "$speech_log" | tr -d .)
            [ $(($(now_ms) - last)) -ge 3000 ] && return 1
        fi
        sleep 0.1
    done
    return 1
}

# Step $1 passes once the transcript matches $2 (see wait_said). What is said
# until Orca is quiet is reported with it.
expect_said() {
    local name=$1 pattern=$2
    if wait_said "$pattern"; then
        wait_quiet
        step_pass "$name"
        return 0
    fi
    step_fail "$name" "nothing matched /$pattern/"
    return 1
}

# Step $1 passes when, once Orca is quiet, the transcript does not match $2
# (with -F first: does not hold the text $2).
expect_not_said() {
    local kind=-E
    if [ "$1" = -F ]; then
        kind=-F
        shift
    fi
    local name=$1 pattern=$2
    wait_quiet
    check_watched
    if heard | grep -q "$kind" -- "$pattern"; then
        step_fail "$name" "\"$pattern\" was said"
        return 1
    fi
    step_pass "$name"
}

# Has the walk fail at once, showing the end of log $2, should process $1 end.
session_watch() { watched="$1 $2"; }
check_watched() {
    local pid log
    [ -n "$watched" ] || return 0
    read -r pid log <<<"$watched"
    kill -0 "$pid" 2>/dev/null || fail "the program (pid $pid) has ended: $(tail -n 5 "$log")"
}

# The first utterance since the keys that matches $1.
said_line() { said_lines | grep -m 1 -E -- "$1"; }

# Waits until Orca has said something since the keys (at most 3 s), then
# until it is quiet: under load it may start well after the keys.
wait_answer() {
    for _ in $(seq 30); do
        [ "$(speech_line_count)" -gt "$said_mark" ] && break
        check_watched
        sleep 0.1
    done
    wait_quiet
}

# Presses key $2 until Orca says something matching $3, at most $1 times;
# for moving to a place, not a check of its own.
press_until() {
    local times=$1 key=$2 pattern=$3
    for _ in $(seq "$times"); do
        press "$key"
        wait_answer
        heard | grep -q -E -- "$pattern" && return 0
    done
    return 1
}

# Presses the keys given one at a time, each once Orca has answered the one
# before; for moving, not a check of its own.
move() {
    local key
    for key; do
        press "$key"
        wait_answer
    done
}
