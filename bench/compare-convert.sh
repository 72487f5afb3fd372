#!/bin/bash
# vocata-cli prepare --as-is against sox doing the same conversion
# (sox IN -r 8000 -c 1 -b 8 -e unsigned-integer OUT) on the same recordings:
#
# - signal-to-noise ratio of each result against a high-precision reference
#   of the source (sox's very-high-quality resampler to 8000 Hz mono in
#   32-bit float), after aligning the two by the lag of best correlation;
# - whole-process time: the two commands run back to back RUNS times and
#   the medians are compared.
#
# Ratios: SNR ours - sox in dB (0 or more: no worse), time ours / sox
# (1 or less: no slower). The start of either program alone (--version) is
# timed too: the floor the short inputs' times stand on.
#
#   bench/compare-convert.sh [VOCATA_CLI] [RUNS]
#
# VOCATA_CLI defaults to build/bin/vocata-cli; build it as Release first.
set -euo pipefail

CLI=$(realpath "${1:-build/bin/vocata-cli}")
RUNS=${2:-11}
for tool in sox python3; do
    command -v "$tool" >/dev/null || { echo "compare-convert.sh: $tool is needed" >&2; exit 1; }
done
[ -x "$CLI" ] || { echo "compare-convert.sh: no program at $CLI" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Real material: the ALSA test voices, synthetic speech, and FLACs of speech
# with noise in stereo at 44.1 kHz: 30 seconds, and 5 minutes, where the
# start-up of either program no longer counts.
INPUTS=()
for f in /usr/share/sounds/alsa/Front_Center.wav /usr/share/sounds/alsa/Noise.wav \
    /usr/share/sounds/alsa/Rear_Left.wav; do
    [ -f "$f" ] && INPUTS+=("$f")
done
if command -v espeak-ng >/dev/null; then
    espeak-ng -w "$WORK/speech.wav" "Channel three. All units stand by for the emergency \
announcement. The building will be closed at six o'clock. Please leave by the north exit."
    INPUTS+=("$WORK/speech.wav")
    sox "$WORK/speech.wav" -r 44100 "$WORK/voice44.wav"
else
    sox -n -r 44100 "$WORK/voice44.wav" synth 8 sine 300-3000 tremolo 5 90
fi
sox -n -r 44100 "$WORK/noise.wav" synth 30 pinknoise vol 0.05
sox -m "$WORK/voice44.wav" "$WORK/noise.wav" "$WORK/mixed.wav"
for seconds in 30 300; do
    sox "$WORK/mixed.wav" -b 16 "$WORK/mix$seconds.flac" remix 1 1v0.8 repeat $((seconds / 8)) \
        trim 0 "$seconds"
    INPUTS+=("$WORK/mix$seconds.flac")
done

export CLI RUNS WORK
python3 - "${INPUTS[@]}" <<'PYTHON'
import array, math, os, statistics, subprocess, sys, time

cli, runs, work = os.environ["CLI"], int(os.environ["RUNS"]), os.environ["WORK"]

def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

# The samples of a file as sox reads them, in the given raw type.
def raw(path, kind, code):
    out = os.path.join(work, "raw")
    run(["sox", path, "-t", kind, out])
    values = array.array(code)
    with open(out, "rb") as f:
        values.frombytes(f.read())
    return values

def snr(reference, samples):
    # The lag (within 16 samples) at which the result lines up best.
    signal = [(v - 128) / 128.0 for v in samples]
    def error(lag, start=0, count=None):
        a = reference[max(lag, 0) + start:]
        b = signal[max(-lag, 0) + start:]
        n = min(len(a), len(b)) if count is None else count
        return sum((a[i] - b[i]) ** 2 for i in range(min(n, len(a), len(b))))
    # Judged on two seconds from the middle, which is enough to tell the lags apart.
    middle = max(0, min(len(reference), len(signal)) // 2 - 8000)
    lag = min(range(-16, 17), key=lambda lag: error(lag, middle, 16000))
    n = min(len(reference) - max(lag, 0), len(signal) - max(-lag, 0))
    power = sum(r * r for r in reference[max(lag, 0):max(lag, 0) + n])
    return 10 * math.log10(power / error(lag))

def timed(args):
    t0 = time.perf_counter()
    run(args)
    return time.perf_counter() - t0

print("%-18s %8s %8s %7s %9s %9s %6s" %
      ("input", "ours dB", "sox dB", "diff", "ours ms", "sox ms", "ratio"))
diffs, ratios = [], []
for path in sys.argv[1:]:
    ours, theirs = os.path.join(work, "ours.wav"), os.path.join(work, "sox.wav")
    ours_cmd = [cli, "-q", "prepare", "--as-is", path, ours]
    sox_cmd = ["sox", path, "-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer", theirs]
    ref_path = os.path.join(work, "ref.f32")
    run(["sox", path, "-c", "1", "-t", "f32", ref_path, "rate", "-v", "8000"])
    reference = array.array("f")
    with open(ref_path, "rb") as f:
        reference.frombytes(f.read())
    times_ours, times_sox = [], []
    for _ in range(runs):
        times_ours.append(timed(ours_cmd))
        times_sox.append(timed(sox_cmd))
    snr_ours = snr(reference, raw(ours, "u8", "B"))
    snr_sox = snr(reference, raw(theirs, "u8", "B"))
    t_ours, t_sox = statistics.median(times_ours), statistics.median(times_sox)
    diffs.append(snr_ours - snr_sox)
    ratios.append(t_ours / t_sox)
    print("%-18s %8.2f %8.2f %+7.2f %9.2f %9.2f %6.2f" %
          (os.path.basename(path)[:18], snr_ours, snr_sox, snr_ours - snr_sox,
           t_ours * 1e3, t_sox * 1e3, t_ours / t_sox))
start_ours, start_sox = [], []
for _ in range(runs):
    start_ours.append(timed([cli, "--version"]))
    start_sox.append(timed(["sox", "--version"]))
t_ours, t_sox = statistics.median(start_ours), statistics.median(start_sox)
print("%-18s %8s %8s %7s %9.2f %9.2f %6.2f" %
      ("start (--version)", "", "", "", t_ours * 1e3, t_sox * 1e3, t_ours / t_sox))
print("SNR ours - sox: median %+.2f dB, worst %+.2f dB" % (statistics.median(diffs), min(diffs)))
print("time ours / sox: median %.2f, worst %.2f (medians of %d paired runs)" %
      (statistics.median(ratios), max(ratios), runs))
PYTHON
