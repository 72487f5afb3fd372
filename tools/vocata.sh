#!/usr/bin/env bash
# Sets up a Debian 12 machine for Vocata, builds it and then either starts the
# program ("run") or runs every test ("test"). Run it as root, or with sudo.
set -euo pipefail

mode=${1:-}
case "$mode" in
    run|test) ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/packages.sh
. "$root/tools/packages.sh"
packages=("${build_packages[@]}")
if [ "$mode" = test ]; then
    packages+=("${test_packages[@]}")
fi

"$root/tools/install-packages.sh" "${packages[@]}"

jobs=$(nproc)
if [ "$mode" = run ]; then
    build="$root/build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCATA_BUILD_TESTS=OFF
    cmake --build "$build" -j "$jobs"
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        exec "$build/bin/vocata"
    fi
    # Without a display the window goes to Qt's VNC platform, so the program
    # still runs and a VNC viewer can work in it. Qt's VNC server answers on
    # every address, so the program gets a network of its own and only a
    # relay on 127.0.0.1 reaches it.
    port=${VOCATA_VNC_PORT:-5900}
    export QT_QPA_PLATFORM="vnc:size=800x600:port=$port"
    if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
        unshare --net --fork -- sh -c 'ip link set lo up && exec "$0"' "$build/bin/vocata" &
        app=$!
        socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" \
            "EXEC:nsenter --net=/proc/$app/ns/net socat STDIO TCP\:127.0.0.1\:$port" &
        relay=$!
        trap 'kill "$relay" 2>/dev/null || true' EXIT
        echo "No display: connect a VNC viewer to 127.0.0.1:$port for Vocata's window." >&2
        wait "$app"
        exit $?
    fi
    echo "No display: connect a VNC viewer to 127.0.0.1:$port for Vocata's window." >&2
    echo "(Without root the VNC server also answers on the machine's other addresses.)" >&2
    exec "$build/bin/vocata"
fi

build="$root/build-test"
# Warnings fail the test build, so none creeps in.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVOCATA_SANITIZE=ON -DVOCATA_BUILD_BENCH=ON \
    -DVOCATA_WERROR=ON
cmake --build "$build" -j "$jobs"

# The sound tests play into a null sink and record from a source over its
# monitor. A sound server that is already reachable is used as it is;
# otherwise one is started for the tests in a runtime folder of its own and
# stopped again when the script ends.
pulse_dir=""
# Polls up to $2 tenths of a second for process $1 to be gone.
wait_for_exit() {
    for _ in $(seq "$2"); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$1" 2>/dev/null
}
stop_pulse() {
    if [ -n "$pulse_dir" ]; then
        local pid
        pid=$(cat "$pulse_dir/pulse/pid" 2>/dev/null || true)
        # The server removes its own files as it exits: the folder is removed
        # only once it has gone, or it may be left behind.
        if [[ $pid =~ ^[0-9]+$ ]] && kill "$pid" 2>/dev/null; then
            wait_for_exit "$pid" 50 || { kill -9 "$pid" 2>/dev/null || true; wait_for_exit "$pid" 20 || true; }
        fi
        rm -rf "$pulse_dir"
    fi
}
if ! pactl info >/dev/null 2>&1; then
    pulse_dir=$(mktemp -d /tmp/vocata-pulse.XXXXXX)
    chmod 700 "$pulse_dir"
    trap stop_pulse EXIT
    export XDG_RUNTIME_DIR="$pulse_dir"
    export PULSE_SERVER="unix:$pulse_dir/pulse/native"
    # Without a server the sound tests skip themselves and say so.
    if pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
        --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=vocata_null" \
        --load="module-remap-source source_name=vocata_mic master=vocata_null.monitor" \
        --log-target="file:$pulse_dir/pulse.log"; then
        for _ in $(seq 50); do
            pactl info >/dev/null 2>&1 && break
            sleep 0.2
        done
        pactl set-default-sink vocata_null || true
        pactl set-default-source vocata_mic || true
    else
        # The log goes with the runtime folder at exit, so it is shown here.
        echo "warning: could not start a PulseAudio server:" >&2
        tail -n 20 "$pulse_dir/pulse.log" >&2 2>/dev/null || true
    fi
fi

status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 || status=1

# The Debian package, from a Release tree of its own: built, checked with
# lintian, installed, run and removed again. It runs after the tests, not
# among them, since its build would take their cores (and their timeout).
# Without root it skips itself and says so.
package_status=0
"$root/tests/install/package_check.sh" "$root" "$root/build-package" || package_status=$?
[ "$package_status" -eq 0 ] || [ "$package_status" -eq 77 ] || status=1

# The window walked by keyboard with the Orca screen reader running, checked
# by what Orca says. It needs a desktop of its own, so it runs here, after
# the tests; without Orca or what it needs it skips itself and says why.
walk_status=0
"$root/tests/a11y/orca_walk.sh" "$build" || walk_status=$?
[ "$walk_status" -eq 0 ] || [ "$walk_status" -eq 77 ] || status=1
exit "$status"
