#!/usr/bin/env bash
# Opens a data file with the program on a virtual X display, as a double-click
# in the file manager would, checks that the window shows it and closes it.
# usage: open_set_xvfb.sh PROGRAM SET.D857
set -u

program=$1
set_file=$2
title="$set_file - Vocata for RQ857"

# shellcheck source-path=SCRIPTDIR source=../support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/vocata-open.XXXXXX")
use_scratch_folder "$dir"
fail() {
    echo "FAIL: $*"
    exit 1
}

start_xvfb 1024x768x24 "$dir"

"$program" "$set_file" 2>"$dir/program.log" &
app_pid=$!
find_window "$title" "$dir/program.log"

# Nothing was changed, so Escape closes the window without a question.
close_with_escape "$window" "$app_pid" "$dir/program.log"
app_pid=""
echo "opened $set_file in $program"
