#!/usr/bin/env bash
# Kills the real program with SIGKILL at random moments while a user edits a
# set, and checks what the next start gives back: the data file is never
# touched by the killed run nor by the question at the next start; when a
# recovery copy was left the next start asks about it, Recover brings the set
# back under its data file's name and Save writes it; and the saved set is
# one the edits passed through, holding at least every edit finished 2 s
# before the kill.
#
# A reference run first does the edits one by one and records the set after
# each (from the recovery copy); the killed runs are checked against it.
#
# Usage: recovery_kill_xvfb.sh PROGRAM CLI. RECOVERY_KILL_RUNS sets the number
# of killed runs (30). Exits 77 (skipped) without Xvfb or xdotool.
set -u

program=$1
cli=$2
runs=${RECOVERY_KILL_RUNS:-30}
app_title='Vocata for RQ857'
for tool in Xvfb xdotool python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

# shellcheck source-path=SCRIPTDIR source=../support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"
dir=$(mktemp -d /tmp/vocata-kill.XXXXXX)
use_scratch_folder "$dir"
fail() {
    echo "FAIL: $*"
    # RECOVERY_KILL_KEEP=FOLDER keeps the logs and files for a look.
    if [ -n "${RECOVERY_KILL_KEEP:-}" ]; then
        cp -r "$dir" "$RECOVERY_KILL_KEEP" && echo "kept in $RECOVERY_KILL_KEEP"
    fi
    exit 1
}

# A name of its own, so a copy the user runs is never the one found, and
# settings of its own beside it.
name="vocata-kill-$$"
cp "$program" "$dir/$name" || fail "cannot copy $program"
# No sound server: a phrase cannot be played, so every import ends with the
# same message, whatever machine the test runs on.
export PULSE_SERVER="unix:$dir/no-sound-server"

start_xvfb 1280x1024x24 "$dir"

# ---------------------------------------------------------------- fixture
fixture="$dir/fixture"
mkdir -p "$fixture"
texts=("Channel one" "Channel two" "Channel three" "Channel four" "Scan on" "Low battery")
for i in 1 2 3 4 5 6; do
    if ! "$cli" -q speak "${texts[$((i - 1))]}" "$fixture/p$i.wav" 2>/dev/null; then
        # Without a voice, tones of different lengths do as well.
        sox -n -r 8000 -b 8 -c 1 -e unsigned "$fixture/p$i.wav" \
            synth "0.$((i + 3))" sine $((300 + i * 80)) ||
            fail "cannot make $fixture/p$i.wav with speak or sox"
    fi
done
pristine="$fixture/pristine.D857"
"$cli" -q build -o "$pristine" 1="$fixture/p1.wav" 2="$fixture/p2.wav" \
    4="$fixture/p3.wav" 5="$fixture/p4.wav" || fail "vocata-cli build failed"
work="$dir/work"
mkdir -p "$work"
set_path="$work/set.D857"

# Writes the per-slot facts of data file or recovery copy $1 to $2, a line a
# slot: slot|text|samples|image_size|rules.
facts() {
    "$cli" info --json "$1" >"$2.json" 2>"$2.err" ||
        fail "vocata-cli info --json $1 failed: $(cat "$2.err")"
    python3 -c '
import json, sys
with open(sys.argv[1]) as f:
    data = json.load(f)
for p in data["phrases"]:
    rules = json.dumps(p["rules"], sort_keys=True, separators=(",", ":"))
    print("|".join(str(p[k]) for k in ("slot", "text", "samples", "image_size")) + "|" + rules)
' "$2.json" >"$2" || fail "cannot read the JSON of $1"
}

# Prints field $2 (text, samples, image_size or rules) of slot $3 in facts file $1.
fact() {
    local column
    case $2 in
    text) column=2 ;;
    samples) column=3 ;;
    image_size) column=4 ;;
    rules) column=5 ;;
    esac
    awk -F'|' -v slot="$3" -v column="$column" '$1 == slot { print $column }' "$1"
}

# ---------------------------------------------------------------- driving
# Microseconds since the epoch.
now_us() {
    echo "${EPOCHREALTIME/./}"
}

# True while the program runs (a killed one not yet reaped counts as gone).
alive() {
    local state
    state=$(ps -o stat= -p "$app_pid" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "${state:0:1}" != Z ]
}

# Sets found to the visible window titled exactly $1, waiting up to $2
# seconds while the program runs. Returns 1 when none came.
wait_for_title() {
    local end=$(($(now_us) + $2 * 1000000))
    found=""
    while alive && [ "$(now_us)" -lt "$end" ]; do
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$found" ] && return 0
        sleep 0.05
    done
    return 1
}

# Waits up to $2 seconds while the program runs for no visible window to be
# titled exactly $1. Returns 1 when one stays.
wait_gone() {
    local end=$(($(now_us) + $2 * 1000000))
    while alive && [ "$(now_us)" -lt "$end" ]; do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    return 1
}

# Gives window $1 the keyboard and presses the keys $2...
keys_to() {
    local target=$1
    shift
    alive || return 1
    timeout 10 xdotool windowfocus --sync "$target" 2>/dev/null || return 1
    timeout 10 xdotool key --delay 20 "$@" 2>/dev/null
}

# Answers the message box titled like the window with key $1, once it comes.
answer_box() {
    wait_for_title "$app_title" 30 || return 1
    keys_to "$found" "$1" || return 1
    wait_gone "$app_title" 30
}

# Moves the grid's cursor to the File Path cell of phrase $1.
row_keys() {
    local keys=(ctrl+Home)
    for ((i = 0; i < $1; ++i)); do
        keys+=(Down)
    done
    echo "${keys[@]}"
}

# Waits for the window to take keys: Ctrl+O opens the file dialog (the set
# is not modified yet), Escape closes it. Then Tab moves from New, which has
# the focus at start, through the buttons and the option check boxes to the
# grid.
ready_and_focus_grid() {
    local try
    found=""
    for try in 1 2 3 4 5; do
        keys_to "$window" ctrl+o || return 1
        wait_for_title Open 5 && break
        echo "note: no file dialog 5 s after Ctrl+O (try $try)" >&2
    done
    [ -n "$found" ] || return 1
    keys_to "$found" Escape || return 1
    wait_gone Open 30 || return 1
    keys_to "$window" Tab Tab Tab Tab Tab Tab Tab
}

# The edits. Each one starts and ends with the grid focused; each returns 1
# when it could not be finished (the program was killed).

# Imports $2 into the empty phrase $1 through its Open cell; with no sound
# server the window then says the phrase could not be played.
edit_import() {
    # shellcheck disable=SC2046
    keys_to "$window" $(row_keys "$1") Right Right space || return 1
    wait_for_title "Open a sound for No. $1" 30 || return 1
    keys_to "$found" ctrl+a || return 1
    timeout 10 xdotool type --delay 5 "$2" 2>/dev/null || return 1
    keys_to "$found" Return || return 1
    wait_gone "Open a sound for No. $1" 30 || return 1
    answer_box Return
}

# Empties phrase $1.
edit_delete() {
    # shellcheck disable=SC2046
    keys_to "$window" $(row_keys "$1") Delete
}

# Copies phrase $1 and pastes it into the empty phrase $2.
edit_copy_paste() {
    # shellcheck disable=SC2046
    keys_to "$window" $(row_keys "$1") ctrl+c $(row_keys "$2") ctrl+v
}

# Pastes the copied phrase over the filled phrase $1, answering Yes.
edit_paste_over() {
    # shellcheck disable=SC2046
    keys_to "$window" $(row_keys "$1") ctrl+v || return 1
    answer_box y
}

# Ticks Trim Top Silence for phrase $1, whose trims are both off: Shift+Tab
# goes back past Trim End Silence (its list and level are off) to Trim Top
# Silence; after ticking, Tab goes on through its list, its level and Trim
# End Silence to the grid.
edit_trim_top() {
    # shellcheck disable=SC2046
    keys_to "$window" $(row_keys "$1") shift+Tab shift+Tab space Tab Tab Tab Tab
}

edit_undo() {
    keys_to "$window" ctrl+z
}

edit_redo() {
    keys_to "$window" ctrl+y
}

# The sequence: edit k of the run is edits[k-1].
edits=(
    "edit_import 3 $fixture/p5.wav"
    "edit_delete 1"
    "edit_copy_paste 2 6"
    "edit_trim_top 4"
    "edit_undo"
    "edit_import 7 $fixture/p6.wav"
    "edit_paste_over 5"
    "edit_undo"
    "edit_redo"
)
edit_count=${#edits[@]}

# Starts the program on its own single-instance lock (TMPDIR $2), with the
# log $1 and the further arguments; sets app_pid and started_us.
start_program() {
    local log=$1 tmp=$2
    shift 2
    mkdir -p "$tmp"
    started_us=$(now_us)
    TMPDIR=$tmp "$dir/$name" "$@" 2>"$log" &
    app_pid=$!
}

# Answers the message Save shows after writing (the trims cut speech), when
# one is up, and notes it for the run's line.
answer_save_message() {
    local box
    box=$(xdotool search --onlyvisible --name "^$app_title\$" 2>/dev/null | head -n 1)
    [ -n "$box" ] || return 0
    keys_to "$box" Return || fail "run $run: cannot answer the message shown at Save"
    wait_gone "$app_title" 30 || fail "run $run: the message shown at Save stayed after Enter"
    save_note=", Save showed a message"
}

# Escape closes the window, which must ask nothing, and the program exits
# 0; $1 is its log.
close_window() {
    keys_to "$window" Escape || fail "cannot press Escape in the window: $(cat "$1")"
    local end=$(($(now_us) + 30000000))
    while alive && [ "$(now_us)" -lt "$end" ]; do
        sleep 0.05
    done
    if alive; then
        local shown
        shown=$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do
            echo "\"$(xdotool getwindowname "$id" 2>/dev/null)\""
        done)
        if [ -n "${RECOVERY_KILL_KEEP:-}" ] && command -v import >/dev/null; then
            import -window root "$dir/screen.png" 2>/dev/null
        fi
        fail "Escape did not close the window; the windows shown: $shown"
    fi
    wait "$app_pid"
    local rc=$?
    app_pid=""
    [ "$rc" -eq 0 ] || fail "the program exited $rc after Escape: $(cat "$1")"
}

# The recovery copies in $XDG_STATE_HOME/vocata.
copies() {
    local copy
    for copy in "$XDG_STATE_HOME"/vocata/open-set-*.recovery; do
        [ -e "$copy" ] && echo "$copy"
    done
}

# Prints a signature of file $1 that changes when it is written again.
signature() {
    stat -c '%i %Y %s %z' "$1" 2>/dev/null
}

# ---------------------------------------------------------------- reference
ref="$dir/reference"
mkdir -p "$ref"
facts "$pristine" "$ref/S0"
cp "$pristine" "$set_path"
export XDG_STATE_HOME="$ref/state"
start_program "$ref/app.log" "$ref/tmp" "$set_path"
find_window "$set_path - $app_title" "$ref/app.log"
ready_and_focus_grid || fail "the window did not take keys at start: $(cat "$ref/app.log")"
startup_us=$(($(now_us) - started_us))
edit_us=0
copy=""
last=""
for ((k = 1; k <= edit_count; ++k)); do
    begin=$(now_us)
    ${edits[$((k - 1))]} || fail "reference run: edit $k (${edits[$((k - 1))]}) could not be made: $(cat "$ref/app.log")"
    edit_us=$((edit_us + $(now_us) - begin))
    # The copy is written again within a second of the change; then it must
    # stay as it is.
    end=$(($(now_us) + 10000000))
    while [ "$(now_us)" -lt "$end" ]; do
        copy=$(copies | head -n 1)
        [ -n "$copy" ] && [ "$(signature "$copy")" != "$last" ] && break
        sleep 0.05
    done
    [ -n "$copy" ] || fail "reference run: no recovery copy in $XDG_STATE_HOME/vocata 10 s after edit $k (${edits[$((k - 1))]})"
    [ "$(signature "$copy")" != "$last" ] ||
        fail "reference run: the recovery copy was not written again within 10 s of edit $k (${edits[$((k - 1))]})"
    while :; do
        last=$(signature "$copy")
        sleep 1.5
        [ "$(signature "$copy")" = "$last" ] && break
    done
    [ "$(copies | wc -l)" -eq 1 ] || fail "reference run: $(copies | wc -l) recovery copies after edit $k, expected 1: $(copies)"
    facts "$copy" "$ref/S$k"
    cmp -s "$set_path" "$pristine" || fail "reference run: the data file changed at edit $k, before any Save"
done

# Each edit did what it is meant to; a key lost on the way shows here.
S() { echo "$ref/S$1"; }
expect() {
    [ "$3" = "$4" ] || fail "reference run: after edit $1 (${edits[$(($1 - 1))]}) $2 is \"$3\", expected \"$4\""
}
expect 1 "the text of No. 3" "$(fact "$(S 1)" text 3)" "$fixture/p5.wav"
expect 2 "the samples of No. 1" "$(fact "$(S 2)" samples 1)" 0
expect 3 "the text of No. 6" "$(fact "$(S 3)" text 6)" "$fixture/p2.wav"
expect 3 "the samples of No. 6" "$(fact "$(S 3)" samples 6)" "$(fact "$(S 3)" samples 2)"
[ "$(fact "$(S 4)" rules 4)" != "$(fact "$(S 3)" rules 4)" ] ||
    fail "reference run: after edit 4 (${edits[3]}) the rules of No. 4 are unchanged: $(fact "$(S 4)" rules 4)"
cmp -s "$(S 5)" "$(S 3)" || fail "reference run: the undo of edit 5 did not bring back the set after edit 3: $(diff "$(S 3)" "$(S 5)")"
expect 6 "the text of No. 7" "$(fact "$(S 6)" text 7)" "$fixture/p6.wav"
expect 7 "the text of No. 5" "$(fact "$(S 7)" text 5)" "$fixture/p2.wav"
cmp -s "$(S 8)" "$(S 6)" || fail "reference run: the undo of edit 8 did not bring back the set after edit 6: $(diff "$(S 6)" "$(S 8)")"
cmp -s "$(S 9)" "$(S 7)" || fail "reference run: the redo of edit 9 did not bring back the set after edit 7: $(diff "$(S 7)" "$(S 9)")"
for ((k = 1; k <= edit_count; ++k)); do
    cmp -s "$(S "$k")" "$(S 0)" && fail "reference run: the set after edit $k is the untouched set"
done

# The reference run leaves its copy; it is no concern of the killed runs.
disown "$app_pid"
kill -9 "$app_pid" 2>/dev/null
while alive; do
    sleep 0.05
done
app_pid=""

# Killed runs spread their kills from halfway through the start to 2 s past
# the last edit.
first_ms=$((startup_us / 2000))
span_ms=$((startup_us / 2000 + edit_us / 1000 + 2000))
echo "reference run: ${edit_count} edits, start $((startup_us / 1000)) ms, edits $((edit_us / 1000)) ms; kills from $first_ms to $((first_ms + span_ms)) ms after the start"

# ---------------------------------------------------------------- killed runs
# When each edit of the killed run was done, in ms from its start, up to
# the kill.
edit_times() {
    local at list=""
    for at in "${done_at[@]}"; do
        [ "$at" -lt "$killed_us" ] && list+="${list:+ }$(((at - killed_started_us) / 1000))"
    done
    echo "${list:-none}"
}

recovered=0
declare -A matched_counts=()
for ((run = 1; run <= runs; ++run)); do
    rd="$dir/run$run"
    mkdir -p "$rd"
    cp "$pristine" "$set_path"
    export XDG_STATE_HOME="$rd/state"
    delay_ms=$((first_ms + (RANDOM * 32768 + RANDOM) % span_ms))
    start_program "$rd/killed.log" "$rd/tmp-killed" "$set_path"
    killed_pid=$app_pid
    killed_started_us=$started_us
    # Its end by SIGKILL is expected: the shell need not report it.
    disown "$app_pid"
    (
        sleep "$((delay_ms / 1000)).$(printf '%03d' $((delay_ms % 1000)))"
        kill -9 "$killed_pid"
        now_us >"$rd/killed-at"
    ) &
    killer=$!
    done_at=()
    window=""
    wait_for_title "$set_path - $app_title" 60 && window=$found
    if [ -n "$window" ] && ready_and_focus_grid; then
        for ((k = 1; k <= edit_count; ++k)); do
            ${edits[$((k - 1))]} || break
            done_at+=("$(now_us)")
        done
    fi
    # Only the kill may stop the edits.
    if alive; then
        [ "${#done_at[@]}" -eq "$edit_count" ] ||
            fail "run $run: edit $((${#done_at[@]} + 1)) (${edits[${#done_at[@]}]}) could not be made, the program still running: $(cat "$rd/killed.log")"
    fi
    wait "$killer"
    # Gone for good: reaped, so no thread of it can still finish a write.
    while [ -e "/proc/$killed_pid" ]; do
        sleep 0.05
    done
    app_pid=""
    [ -s "$rd/killed-at" ] || fail "run $run: the program was not killed"
    killed_us=$(<"$rd/killed-at")
    kill_ms=$(((killed_us - killed_started_us) / 1000))
    # Edits finished before the kill, and those finished 2 s before it.
    edits_done=0
    k_min=0
    for at in "${done_at[@]}"; do
        [ "$at" -lt "$killed_us" ] && edits_done=$((edits_done + 1))
        [ "$at" -le $((killed_us - 2000000)) ] && k_min=$((k_min + 1))
    done
    cmp -s "$set_path" "$pristine" ||
        fail "run $run: the data file changed although the program, killed at $kill_ms ms after $edits_done edits, never saved"

    left=$(copies)
    start_program "$rd/next.log" "$rd/tmp-next"
    if [ -n "$left" ]; then
        wait_for_title "$app_title" 60 ||
            fail "run $run: a recovery copy was left ($left), but no question titled \"$app_title\" came at the next start: $(cat "$rd/next.log")"
        keys_to "$found" Return || fail "run $run: cannot answer the recovery question"
        find_window "$set_path - $app_title" "$rd/next.log"
        cmp -s "$set_path" "$pristine" || fail "run $run: Recover wrote the data file before Save"
        before=$(signature "$set_path")
        keys_to "$window" ctrl+s || fail "run $run: cannot press Ctrl+S"
        # Saving a phrase whose trims cut speech warns once the file is
        # written; the set counts as saved before the warning. A saved set
        # has no copy: neither the recovered one nor this run's.
        save_note=""
        end=$(($(now_us) + 30000000))
        while { [ "$(signature "$set_path")" = "$before" ] || [ -n "$(copies)" ]; } &&
            [ "$(now_us)" -lt "$end" ]; do
            answer_save_message
            sleep 0.05
        done
        # The copy goes while the warning shows: a warning still coming is
        # answered too (it is mapped within moments of the save).
        end=$(($(now_us) + 2000000))
        while [ -z "$save_note" ] && [ "$(now_us)" -lt "$end" ]; do
            answer_save_message
            sleep 0.05
        done
        [ "$(signature "$set_path")" != "$before" ] ||
            fail "run $run: Ctrl+S after Recover did not write $set_path within 30 s"
        [ -z "$(copies)" ] || fail "run $run: recovery copies left 30 s after Recover and Save: $(copies)"
        close_window "$rd/next.log"
        [ -z "$(copies)" ] || fail "run $run: recovery copies left after Save and a normal close: $(copies)"
        facts "$set_path" "$rd/saved"
        matched=-1
        for ((j = edit_count; j >= 0; --j)); do
            if cmp -s "$rd/saved" "$ref/S$j"; then
                matched=$j
                break
            fi
        done
        [ "$matched" -ge 0 ] ||
            fail "run $run: the recovered set, killed at $kill_ms ms after $edits_done edits, is none the edits passed through (edits done at $(edit_times) ms); against the set after edit $k_min: $(diff "$ref/S$k_min" "$rd/saved")"
        # The same set can follow several edits (an undo brings an earlier
        # one back): any of them at k_min or later will do.
        ok=""
        for ((j = k_min; j <= edit_count; ++j)); do
            cmp -s "$rd/saved" "$ref/S$j" && ok=$j && break
        done
        [ -n "$ok" ] ||
            fail "run $run: killed at $kill_ms ms with $k_min edits done 2 s before, the recovered set is the one after edit $matched: changes made 2 s before the kill were lost (edits done at $(edit_times) ms)"
        recovered=$((recovered + 1))
        same=""
        for ((j = 0; j < matched; ++j)); do
            cmp -s "$rd/saved" "$ref/S$j" && same+=" $j"
        done
        [ -n "$same" ] && same=" (the same set as after edit${same})"
        echo "run $run: killed at $kill_ms ms, edits done $edits_done (at $(edit_times) ms), k_min $k_min, recovered the set after edit $matched$same$save_note"
        key="j=$matched k_min=$k_min"
    else
        [ "$k_min" -eq 0 ] ||
            fail "run $run: killed at $kill_ms ms with $k_min edits done 2 s before, but no recovery copy was left in $XDG_STATE_HOME/vocata (edits done at $(edit_times) ms)"
        window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Untitled - $app_title\$" 2>/dev/null | head -n 1)
        [ -n "$window" ] ||
            fail "run $run: no copy was left, yet the next start showed no untitled window: $(cat "$rd/next.log")"
        close_window "$rd/next.log"
        cmp -s "$set_path" "$pristine" || fail "run $run: the data file changed with no copy to recover"
        echo "run $run: killed at $kill_ms ms, edits done $edits_done (at $(edit_times) ms), k_min $k_min, no copy left"
        key="no copy k_min=0"
    fi
    matched_counts[$key]=$((${matched_counts[$key]:-0} + 1))
    rm -rf "$rd"
done

for key in "${!matched_counts[@]}"; do
    echo "  $key: ${matched_counts[$key]} runs"
done | sort
echo "recovery_kill: $runs runs, $recovered recovered, all changes made 2 s before the kill kept"
echo "PASS"
