#!/bin/bash
# Whole-process timings of vocata-cli against the plain tools doing the same
# amount of work on the same files: each pair runs back to back, RUNS times,
# and the ratio of the medians is printed. A ratio of 1 means as fast as the
# plain tool.
#
#   bench/compare-sox.sh [VOCATA_CLI] [RUNS]
#
# VOCATA_CLI defaults to build/bin/vocata-cli; build it as Release first.
set -euo pipefail

CLI=$(realpath "${1:-build/bin/vocata-cli}")
RUNS=${2:-21}
command -v sox >/dev/null || { echo "compare-sox.sh: sox is needed" >&2; exit 1; }
[ -x "$CLI" ] || { echo "compare-sox.sh: no program at $CLI" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# Ten seconds each: a second of silence, eight of a tone that swells and
# fades, a second of silence. Every file differs a little.
WAVES=()
for i in $(seq 0 46); do
    sox -n -r 8000 -c 1 -b 8 -e unsigned-integer -D "in$i.wav" \
        synth 8 sine $((180 + i * 7)) tremolo 6 80 gain -$((1 + i % 6)) pad 1 1
    WAVES+=("in$i.wav")
done
"$CLI" -q build -o full.D857 --level --trim-top --trim-end "${WAVES[@]}"

# Median nanoseconds of a command over the runs, with the pair's other
# command run right before each of its runs.
now() { date +%s%N; }
declare -a A_TIMES B_TIMES
pair() {
    local name=$1 a=$2 b=$3
    A_TIMES=()
    B_TIMES=()
    for _ in $(seq "$RUNS"); do
        local t0 t1 t2
        t0=$(now)
        eval "$a" >/dev/null 2>&1
        t1=$(now)
        eval "$b" >/dev/null 2>&1
        t2=$(now)
        A_TIMES+=($((t1 - t0)))
        B_TIMES+=($((t2 - t1)))
    done
    local ma mb
    ma=$(printf '%s\n' "${A_TIMES[@]}" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
    mb=$(printf '%s\n' "${B_TIMES[@]}" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
    awk -v n="$name" -v a="$ma" -v b="$mb" 'BEGIN {
        printf "%-34s %9.2f ms %9.2f ms %7.2fx\n", n, a / 1e6, b / 1e6, a / b }'
}

printf "%-34s %12s %12s %8s\n" "measure (medians of $RUNS)" "vocata-cli" "plain tool" "ratio"
# Start-up alone: loading QtCore and its libraries is the floor of every verb.
pair "start-up: --version vs sox's" \
    "'$CLI' --version" \
    "sox --version"
pair "optimize vs sox silence+norm" \
    "'$CLI' -q optimize --level --trim-top --trim-end in0.wav out.wav" \
    "sox in0.wav sox.wav silence 1 0.05 1% reverse silence 1 0.05 1% reverse norm -1"
pair "build of 47 vs sox per file" \
    "'$CLI' -q build -o built.D857 --level --trim-top --trim-end ${WAVES[*]}" \
    "for w in ${WAVES[*]}; do sox \$w sox.wav silence 1 0.05 1% reverse silence 1 0.05 1% reverse norm -1; done"
pair "info of a full set vs cat" \
    "'$CLI' info full.D857" \
    "cat full.D857"
pair "convert vs cp" \
    "'$CLI' -q convert full.D857 converted.D857" \
    "cp full.D857 copied.D857"
