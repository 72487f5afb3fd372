#!/usr/bin/env bash
# Walks the program's window by keyboard with the Orca screen reader running,
# on a private desktop (see orca_session.sh), and checks what Orca says: the
# window's role and name after a dialog, the rows read number first, the
# selection, Delete with Undo and Redo (and the capacity gauge keeping quiet),
# Play on an empty row, the trims' preview when Trim Top Silence is ticked,
# and the voice list of Speak Text. Each check is a named step printed with
# what Orca said; the expected texts are together below.
#
# usage: orca_walk.sh BUILD_DIR     (BUILD_DIR/bin holds vocata and vocata-cli)
# Exit: 0 every step passed, 77 skipped (a program needed is missing, or Orca
# did not start), 1 otherwise. ORCA_WALK_KEEP=1 keeps the scratch folder.
set -u

skip() {
    echo "orca_walk: skipped: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}

[ $# -eq 1 ] || {
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
}
build=$(cd "$1" && pwd) || fail "no build folder $1"
program=$build/bin/vocata
cli=$build/bin/vocata-cli
[ -x "$program" ] || fail "no program $program"
[ -x "$cli" ] || fail "no command-line tool $cli"

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=orca_session.sh
. "$here/orca_session.sh"
session_require_tools
command -v sox >/dev/null || skip "sox is not installed"

# ---- what Orca is expected to say ---------------------------------------------
# Extended regular expressions, matched against a step's transcript: what Orca
# said after the keys, utterance by utterance, joined by " | ".
title='set\.D857 - Vocata for RQ857'
u='(^|\| )'                                          # where an utterance starts
said_window="$u$title frame"                         # the window, when a dialog closes
said_window_not='Space used'                         # nor the status lines, nor the set's folder
said_row5="$u"'No\. 5, p5\.wav, [0-9.]+ s.*KB'       # a row with a phrase, number first
said_row7="$u"'No\. 7, empty'                        # a row without one
said_play_empty='No\. 7 is empty'                    # Play on that row
said_selected='Rows 1 to 3 selected'                 # Shift+Down twice from No. 1
said_deleted='Done: Delete of 3 rows'
said_undone='Undone: Delete of 3 rows'
said_redone='Redone: Delete of 3 rows'
said_gauge='percent'                                 # the capacity gauge, to stay quiet
said_trim_top='Trim Top Silence check box'
said_trims_keep="$u"'checked \|.*notification[^|]*The trims keep'   # Space on it
said_voice='Voice: '                                 # then the voice's name, a new one after Down
# ------------------------------------------------------------------------------

dir=$(mktemp -d "${TMPDIR:-/tmp}/vocata-orca.XXXXXX") || fail "no scratch folder"
cleanup() {
    session_stop
    if [ "${ORCA_WALK_KEEP:-0}" = 1 ]; then
        echo "orca_walk: kept $dir"
    else
        rm -rf "$dir"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The phrases, spoken by the command-line tool; No. 8 is a quiet copy of No. 3.
mkdir -p "$dir/set"
phrases=("Channel one" "Channel two" "Low battery" "Scan on" "Scan off" "Radio check")
for i in 1 2 3 4 5 6; do
    "$cli" -q speak "${phrases[i - 1]}" "$dir/set/p$i.wav" >"$dir/cli.log" 2>&1 ||
        fail "vocata-cli speak \"${phrases[i - 1]}\" failed: $(tail -n 5 "$dir/cli.log")"
done
sox -v 0.05 "$dir/set/p3.wav" "$dir/set/quiet.wav" 2>"$dir/sox.log" || fail "sox failed: $(cat "$dir/sox.log")"
(cd "$dir/set" && "$cli" -q build -o set.D857 1=p1.wav 2=p2.wav 3=p3.wav 4=p4.wav 5=p5.wav 6=p6.wav 8=quiet.wav) \
    >"$dir/cli.log" 2>&1 || fail "vocata-cli build failed: $(tail -n 5 "$dir/cli.log")"
set_file=$dir/set/set.D857

session_start "$dir/session"

# The program, with folders of its own (its single-instance lock is in TMPDIR).
mkdir -p "$dir/app/home" "$dir/app/config" "$dir/app/state" "$dir/app/tmp"
wait_quiet
mark_speech
HOME=$dir/app/home XDG_CONFIG_HOME=$dir/app/config XDG_STATE_HOME=$dir/app/state TMPDIR=$dir/app/tmp \
    QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program" "$set_file" >"$dir/session/vocata.log" 2>&1 </dev/null &
session_record vocata $!
session_watch $! "$dir/session/vocata.log"
# Sets window to the program's window, once it shows.
find_window() {
    check_watched
    window=$(xdotool search --onlyvisible --name "^$set_file - Vocata for RQ857\$" 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
wait_until 60 find_window || fail "no window for $set_file: $(tail -n 5 "$dir/session/vocata.log")"
expect_said "window-shown" "$title" || fail "Orca never spoke of the window"
timeout 10 xdotool windowactivate --sync "$window" windowfocus --sync "$window"

echo "--- the window, when a dialog closes"
press ctrl+o
expect_said "open-dialog" "dialog" || fail "the Open dialog did not come"
press Escape
expect_said "window-role-and-name" "$said_window"
expect_not_said -F "window-without-folder" "$dir/set"
expect_not_said "window-without-status" "$said_window_not"

echo "--- the rows"
press_until 12 Tab "Phrases" || fail "Tab never reached the grid; heard: $(heard_report)"
# To No. 0 by way of the last row, so that each key moves and is answered.
move ctrl+End ctrl+Home Down Down Down Down
press Down
expect_said "row-5-number-first" "$said_row5"
move Down
press Down
expect_said "row-7-empty" "$said_row7"

echo "--- Play on an empty row"
move End Left
press Return
expect_said "play-empty-row" "$said_play_empty"
move Home

echo "--- selection, Delete, Undo and Redo"
move ctrl+Home Down
press shift+Down shift+Down
expect_said "rows-selected" "$said_selected"
press Delete
expect_said "delete-done" "$said_deleted"
expect_not_said "delete-gauge-quiet" "$said_gauge"
press ctrl+z
expect_said "undo-done" "$said_undone"
expect_not_said "undo-gauge-quiet" "$said_gauge"
press ctrl+y
expect_said "redo-done" "$said_redone"
expect_not_said "redo-gauge-quiet" "$said_gauge"

echo "--- the trims' preview, on the quiet No. 8"
move ctrl+Home Down Down Down Down Down Down Down Down
press_until 3 shift+Tab "$said_trim_top" || fail "shift+Tab never reached Trim Top Silence; heard: $(heard_report)"
press space
expect_said "trim-top-preview" "$said_trims_keep"

echo "--- the voice list of Speak Text"
press ctrl+k
expect_said "speak-text-dialog" "Speak Text" || fail "Speak Text did not open"
# The voice's name: what follows the label in the first utterance with it,
# without the list's role and state.
voice_name() {
    said_line "$said_voice" | sed -E "s/.*$said_voice//; s/ ?(combo box|list)?( collapsed| expanded)?\.?\$//"
}
# Step $1 passes once Orca says the label and a voice's name, which is put
# in voice; with a second argument, a name other than that one.
expect_voice() {
    local name=$1 before=${2:-}
    voice=""
    if wait_said "$said_voice"; then
        wait_quiet
        voice=$(voice_name)
    fi
    if [ -z "$voice" ]; then
        step_fail "$name" "no voice's name after \"$said_voice\""
    elif [ "$voice" = "$before" ]; then
        step_fail "$name" "the same voice's name as before"
    else
        step_pass "$name"
    fi
}
press Tab
expect_voice "voice-list"
first_voice=$voice
press Down
expect_voice "voice-list-changed" "$first_voice"

if [ "$said_failures" -gt 0 ]; then
    echo "orca_walk: $said_failures step(s) failed ($SECONDS s)"
    exit 1
fi
echo "orca_walk: every step passed ($SECONDS s)"
