#!/bin/bash
# vocata-cli speak beside the synthesisers' own programs piped through sox, on
# 47 radio phrases of two to four words:
#
# - time: the whole list spoken by one `vocata-cli speak --list` run, and by
#   47 `vocata-cli speak` runs, against `flite -voice V` and `espeak-ng -v
#   en-us`, each phrase piped through `sox ... -r 8000 -c 1 -b 8 -e
#   unsigned-integer` (the plain conversion, no level work); each pipeline
#   is run RUNS times back to back and the medians are compared (goal: the
#   list in under 5 s);
# - loudness: each phrase's integrated loudness by an independent meter,
#   ffmpeg's ebur128 filter, and the spread between the loudest and the
#   quietest phrase of each pipeline (goal for ours: at most 1 LU);
# - the phrases the trims at their default settings
#   (vocata-cli optimize --trim-top --trim-end) leave empty (goal for ours:
#   none), for ours with every flite voice and espeak-ng's en-us as well.
#
#   bench/compare-speech.sh [VOCATA_CLI] [RUNS]
#
# VOCATA_CLI defaults to build/bin/vocata-cli; build it as Release first (it
# loads vocata-speech.so and vocata-convert.so from its own folder). VOICE
# picks the flite voice compared (default slt, vocata-cli's default). Needs
# flite, espeak-ng, sox and ffmpeg.
set -euo pipefail

CLI=$(realpath "${1:-build/bin/vocata-cli}")
RUNS=${2:-5}
VOICE=${VOICE:-slt}
for tool in flite espeak-ng sox ffmpeg; do
    command -v "$tool" >/dev/null || { echo "compare-speech.sh: $tool is needed" >&2; exit 1; }
done
[ -x "$CLI" ] || { echo "compare-speech.sh: no program at $CLI" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program keeps a lock in its temporary folder; the run gets its own.
export TMPDIR=$work/tmp HOME=$work/home
mkdir -p "$TMPDIR" "$HOME"

list=$work/phrases.txt
cat >"$list" <<'PHRASES'
Channel one
Channel two
Channel three
Channel four
Channel five
Channel six
Channel seven
Channel eight
Channel nine
Channel ten
Channel eleven
Channel twelve
Channel thirteen
Channel fourteen
Channel fifteen
Channel sixteen
Scan on
Scan off
Priority channel
Low power
High power
Battery low
Memory channel
Volume up
Volume down
Squelch open
Squelch closed
Keypad locked
Keypad unlocked
Emergency alarm on
Talk around on
Talk around off
Repeater mode
Direct mode
Zone one selected
Zone two selected
Radio check
Signal lost
Call received
Group call
Private call
Message received
Monitor on
Monitor off
Dual watch on
Dual watch off
Transmit inhibited
PHRASES
mapfile -t phrases <"$list"

# Each pipeline writes phrase-NN.wav into the folder $1, made afresh.
fresh() { rm -rf "$1" && mkdir -p "$1"; }
name() { printf '%s/phrase-%02d.wav' "$1" "$2"; }
ours_list() {
    fresh "$1"
    "$CLI" -q speak --voice "${2:-$VOICE}" --list "$list" "$1"
}
ours_each() {
    fresh "$1"
    for i in "${!phrases[@]}"; do
        "$CLI" -q speak --voice "$VOICE" "${phrases[$i]}" "$(name "$1" "$i")"
    done
}
flite_sox() {
    fresh "$1"
    for i in "${!phrases[@]}"; do
        flite -voice "$VOICE" -t "${phrases[$i]}" -o "$work/flite.wav"
        sox "$work/flite.wav" -r 8000 -c 1 -b 8 -e unsigned-integer "$(name "$1" "$i")"
    done
}
espeak_sox() {
    fresh "$1"
    for i in "${!phrases[@]}"; do
        espeak-ng -v en-us --stdout "${phrases[$i]}" |
            sox -t wav - -r 8000 -c 1 -b 8 -e unsigned-integer "$(name "$1" "$i")"
    done
}

# The median wall time of RUNS runs of $1, in seconds.
median_time() {
    local times=() start end
    for _ in $(seq "$RUNS"); do
        start=$(date +%s.%N)
        "$1" "$work/out-$1"
        end=$(date +%s.%N)
        times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

# "spread min max" of the phrases' integrated loudness in folder $1.
loudness() {
    for f in "$1"/*.wav; do
        ffmpeg -nostats -hide_banner -i "$f" -af ebur128 -f null - 2>&1 |
            grep -E '^ +I: ' | tail -n 1 | awk '{ print $2 }'
    done | awk 'NR == 1 { lo = $1; hi = $1 } { if ($1 < lo) lo = $1; if ($1 > hi) hi = $1 }
        END { printf "%.1f LU (%.1f to %.1f LUFS)", hi - lo, lo, hi }'
}

# How many phrases of folder $1 the trims at their defaults leave empty.
emptied() {
    local n=0
    for f in "$1"/*.wav; do
        "$CLI" -q optimize --trim-top --trim-end "$f" "$work/trimmed.wav" 2>/dev/null || n=$((n + 1))
    done
    echo "$n"
}

echo "47 phrases of 2-4 words, voice $VOICE (espeak-ng: en-us), medians of $RUNS runs"
printf '%-34s %9s %9s  %-32s %s\n' pipeline seconds ratio "loudness spread (ffmpeg)" "emptied by trims"
declare -A seconds
for pipeline in ours_list ours_each flite_sox espeak_sox; do
    seconds[$pipeline]=$(median_time "$pipeline")
done
for pipeline in ours_list ours_each flite_sox espeak_sox; do
    printf '%-34s %9.3f %9.2f  %-32s %s/47\n' "$pipeline" "${seconds[$pipeline]}" \
        "$(awk -v a="${seconds[$pipeline]}" -v b="${seconds[flite_sox]}" 'BEGIN { print a / b }')" \
        "$(loudness "$work/out-$pipeline")" "$(emptied "$work/out-$pipeline")"
done
echo "(ratio: against flite_sox; ours_list is one vocata-cli run for the list,"
echo " ours_each one run per phrase as the other two pipelines)"
echo
echo "ours with each voice:"
for voice in slt kal16 kal awb rms en-us; do
    ours_list "$work/voice-$voice" "$voice"
    printf '  %-8s loudness spread %-32s emptied by trims %s/47\n' "$voice" \
        "$(loudness "$work/voice-$voice")" "$(emptied "$work/voice-$voice")"
done
