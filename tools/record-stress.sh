#!/usr/bin/env bash
# Runs `vocata-cli record 1 OUT.wav` RUNS times (default 200) from BUILD-DIR,
# best a sanitizer build, against a PulseAudio server of its own that is
# restarted, stopped for a moment, frozen and kept busy by other playing and
# recording streams, in a pattern that changes from run to run. A run that
# exits 1 with a message (the server was down) is a clean refusal; a signal,
# a sanitizer report, a hang or an exit without a word counts as a crash, and
# its log is kept. Prints "RUNS runs: N recorded, M refused with a message,
# K crashed" and exits 1 when K > 0. SEED in the environment repeats a
# pattern.
set -uo pipefail

usage() {
    echo "usage: $0 BUILD-DIR [RUNS]" >&2
    exit 2
}
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
build=$(cd "$1" 2>/dev/null && pwd) || usage
runs=${2:-200}
[[ $runs =~ ^[1-9][0-9]*$ ]] || usage
cli=""
for candidate in "$build/bin/vocata-cli" "$build/cli/vocata-cli" "$build/vocata-cli"; do
    [ -x "$candidate" ] && cli=$candidate && break
done
[ -n "$cli" ] || { echo "$0: no vocata-cli in $build" >&2; exit 2; }
sounds=(/usr/share/sounds/alsa/*.wav)
[ -f "${sounds[0]}" ] || { echo "$0: no sounds in /usr/share/sounds/alsa to play" >&2; exit 2; }
for tool in pulseaudio pactl paplay parecord; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done

seed=${SEED:-$$}
RANDOM=$seed
work=$(mktemp -d /tmp/vocata-record-stress.XXXXXX)
chmod 700 "$work"
logs="$build/record-stress-logs"
rm -rf "$logs"
mkdir -p "$logs"
# A server of its own: another one on this machine is never disturbed.
export XDG_RUNTIME_DIR="$work/runtime"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A report ends the run with a signal and its text in the log.
export ASAN_OPTIONS="abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:abort_on_error=1"

server_pid() {
    local pid
    pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null || true)
    [[ $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null && echo "$pid"
}
start_server() {
    pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
        --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=vocata_null" \
        --load="module-remap-source source_name=vocata_mic master=vocata_null.monitor" \
        --log-target="file:$work/pulse.log" || return 1
    pactl set-default-sink vocata_null >/dev/null 2>&1
    pactl set-default-source vocata_mic >/dev/null 2>&1
    return 0
}
stop_server() {
    local pid
    pid=$(server_pid) || return 0
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    # SIGKILL leaves the pid file and socket behind.
    sleep 0.2
    rm -f "$XDG_RUNTIME_DIR/pulse/pid"
}

# Background processes of a run: streams, ended after it, and changes to the
# server, waited for.
streams=()
changes=()
# Plays or records one of the sounds in the background.
busy_stream() {
    local sound=${sounds[RANDOM % ${#sounds[@]}]}
    if ((RANDOM % 2)); then
        paplay "$sound" >/dev/null 2>&1 &
    else
        timeout 3 parecord "$work/busy.wav" >/dev/null 2>&1 &
    fi
    streams+=($!)
}
end_helpers() {
    local pid
    for pid in "${streams[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    for pid in "${changes[@]}"; do
        wait "$pid" 2>/dev/null
    done
    streams=()
    changes=()
    # A server left frozen would hang every run after.
    kill -CONT "$(server_pid)" 2>/dev/null
}
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    end_helpers
    stop_server
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_server || { echo "$0: cannot start a PulseAudio server" >&2; exit 2; }

recorded=0
refused=0
crashed=0
for run in $(seq "$runs"); do
    out="$work/take.wav"
    log="$work/run.log"
    rm -f "$out"
    pattern=$((RANDOM % 6))
    # What the server goes through; said in the log of a crashed run.
    case $pattern in
    0)
        what="a fresh server while another stream starts playing"
        stop_server
        start_server
        busy_stream
        ;;
    1)
        what="the server down when the take starts, back a moment later"
        stop_server
        (sleep 0.$((RANDOM % 5 + 1)) && start_server) >/dev/null 2>&1 &
        changes+=($!)
        ;;
    2)
        what="the server frozen for a moment during the take"
        server_pid >/dev/null || start_server
        pid=$(server_pid)
        (sleep 0.$((RANDOM % 8 + 1)) && kill -STOP "$pid" && sleep 0.$((RANDOM % 9 + 1)) &&
            kill -CONT "$pid") >/dev/null 2>&1 &
        changes+=($!)
        ;;
    3)
        what="the server restarted during the take"
        server_pid >/dev/null || start_server
        (sleep 0.$((RANDOM % 9 + 1)) && stop_server && start_server) >/dev/null 2>&1 &
        changes+=($!)
        ;;
    4)
        count=$((RANDOM % 4 + 1))
        what="$count other streams playing and recording"
        server_pid >/dev/null || start_server
        for _ in $(seq "$count"); do busy_stream; done
        ;;
    5)
        what="a quiet server"
        server_pid >/dev/null || start_server
        ;;
    esac

    timeout -s KILL 30 "$cli" record 1 "$out" >"$log" 2>&1
    status=$?
    end_helpers

    verdict=""
    if grep -qE 'ERROR: AddressSanitizer|runtime error:|Sanitizer' "$log"; then
        verdict="sanitizer report"
    elif [ "$status" -eq 137 ]; then
        verdict="hung for 30 s or killed"
    elif [ "$status" -gt 128 ]; then
        verdict="signal $((status - 128))"
    elif [ "$status" -eq 0 ] && [ -s "$out" ]; then
        recorded=$((recorded + 1))
        continue
    elif [ "$status" -eq 1 ] && [ -s "$log" ]; then
        refused=$((refused + 1))
        continue
    else
        verdict="exit $status without a result"
    fi
    crashed=$((crashed + 1))
    {
        echo "run $run of $runs (SEED=$seed): $what: $verdict"
        cat "$log"
        echo "--- sound server log:"
        tail -n 30 "$work/pulse.log" 2>/dev/null
    } >"$logs/run-$run.log"
done

echo "$runs runs: $recorded recorded, $refused refused with a message, $crashed crashed"
if [ "$crashed" -gt 0 ]; then
    echo "logs of the crashed runs: $logs" >&2
    exit 1
fi
rmdir "$logs" 2>/dev/null
exit 0
