#!/bin/bash
# vocata-cli prepare --voice on a corpus of phrases, side by side with sox's
# peak normalisation (sox IN -r 8000 -c 1 -b 8 -e unsigned-integer OUT norm -1)
# and measured by an independent loudness meter (ffmpeg's ebur128 filter):
#
# - loudness: each result's integrated loudness by ffmpeg, and by
#   vocata-cli info --loudness on a data set built from the results; the
#   spread is the loudest minus the quietest phrase (goal: at most 1 LU);
# - samples at 0 or 255 in a result whose source never reached full scale
#   (goal: none);
# - phrases the trims at their default settings
#   (vocata-cli optimize --trim-top --trim-end) leave empty (goal: none);
# - signal-to-noise ratio of each 8-bit result against a float reference of
#   the same processing, brought to the result's level by least squares
#   (ours: the source resampled by sox at very high quality and put through
#   the same band filters; sox: the source resampled alone): ours - sox,
#   goal +3 dB or more for sources peaking under -20 dBFS, 0 or more above;
# - time on a 30-second stereo 44.1 kHz recording, the two commands run back
#   to back RUNS times, medians compared: against sox's norm -1 pipeline and
#   against sox doing the band filters as well (goal: at most 1.2).
#
# The corpus is made here: the alsa-utils voice recordings, espeak-ng and
# flite phrases at peak levels from -35 to -1 dBFS, and a 16-bit stereo
# recording of speech in pink noise.
#
#   bench/compare-voice.sh [VOCATA_CLI] [RUNS]
#
# VOCATA_CLI defaults to build/bin/vocata-cli; build it as Release first.
# Needs sox, python3, ffmpeg, espeak-ng, flite and alsa-utils (Debian).
set -euo pipefail

CLI=$(realpath "${1:-build/bin/vocata-cli}")
RUNS=${2:-11}
for tool in sox python3 ffmpeg espeak-ng flite; do
    command -v "$tool" >/dev/null || { echo "compare-voice.sh: $tool is needed" >&2; exit 1; }
done
ALSA=/usr/share/sounds/alsa
[ -f "$ALSA/Front_Center.wav" ] ||
    { echo "compare-voice.sh: the alsa-utils recordings are needed in $ALSA" >&2; exit 1; }
[ -x "$CLI" ] || { echo "compare-voice.sh: no program at $CLI" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/corpus"

cp "$ALSA"/*.wav "$WORK/corpus/"
phrases=("Channel one" "Channel twelve" "Battery low" "Scan mode on" "Emergency call"
    "Priority channel selected" "Transmit time out" "Key lock")
levels=(-35 -30 -25 -20 -15 -10 -5 -1)
for i in "${!phrases[@]}"; do
    espeak-ng -w "$WORK/tmp.wav" "${phrases[$i]}"
    sox "$WORK/tmp.wav" -b 16 "$WORK/corpus/espeak-$i.wav" norm "${levels[$i]}"
    flite -t "${phrases[$i]}" -o "$WORK/tmp.wav"
    sox "$WORK/tmp.wav" -b 16 "$WORK/corpus/flite-$i.wav" norm "${levels[$(((i + 3) % 8))]}"
done
espeak-ng -w "$WORK/tmp.wav" "All units stand by for the emergency announcement"
sox "$WORK/tmp.wav" -r 44100 "$WORK/voice.wav"
sox -n -r 44100 "$WORK/noise.wav" synth 30 pinknoise vol 0.03
sox -m "$WORK/voice.wav" "$WORK/noise.wav" "$WORK/mixed.wav"
sox "$WORK/mixed.wav" -b 16 -c 2 "$WORK/corpus/noisy16.wav" trim 0 4 norm -12
# The timing input: the same speech in noise, repeated to 30 seconds.
sox "$WORK/mixed.wav" -b 16 -c 2 "$WORK/long30.wav" repeat 9 trim 0 30 norm -12
rm "$WORK/tmp.wav" "$WORK/voice.wav" "$WORK/noise.wav" "$WORK/mixed.wav"

export CLI RUNS WORK
python3 - "$WORK"/corpus/*.wav <<'PYTHON'
import array, math, os, re, statistics, subprocess, sys, time

cli, runs, work = os.environ["CLI"], int(os.environ["RUNS"]), os.environ["WORK"]
# sox's biquads of the same fourth-order Butterworth band as the voice stage.
BAND = ["highpass", "200", "0.5412q", "highpass", "200", "1.3066q",
        "lowpass", "3400", "0.5412q", "lowpass", "3400", "1.3066q"]

def run(args, check=True):
    return subprocess.run(args, check=check, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

def floats(path, effects=()):
    out = os.path.join(work, "raw.f32")
    run(["sox", path, "-c", "1", "-t", "f32", out] + list(effects))
    values = array.array("f")
    with open(out, "rb") as f:
        values.frombytes(f.read())
    return values

def bytes8(path):
    with open(path, "rb") as f:
        return f.read()[44:]

def ffmpeg_lufs(path):
    err = run(["ffmpeg", "-nostats", "-hide_banner", "-i", path, "-af", "ebur128",
               "-f", "null", "-"]).stderr.decode()
    return float(re.findall(r"I:\s+(-?[\d.]+|-inf) LUFS", err)[-1])

def snr(reference, samples):
    signal = [(v - 128) / 128.0 for v in samples]
    n_all = min(len(reference), len(signal))
    # The lag (within 16 samples) at which the two line up best, then the
    # least-squares gain that brings the reference to the result's level.
    def fit(lag):
        a = reference[max(lag, 0):]
        b = signal[max(-lag, 0):]
        n = min(len(a), len(b))
        ab = sum(a[i] * b[i] for i in range(n))
        aa = sum(a[i] * a[i] for i in range(n))
        return ab * ab / aa if aa else 0, a, b, n, (ab / aa if aa else 0)
    lag = max(range(-16, 17), key=lambda lag: fit(lag)[0])
    _, a, b, n, gain = fit(lag)
    power = sum((gain * a[i]) ** 2 for i in range(n))
    error = sum((gain * a[i] - b[i]) ** 2 for i in range(n))
    return 10 * math.log10(power / error) if error else float("inf")

def timed(args):
    t0 = time.perf_counter()
    run(args)
    return time.perf_counter() - t0

def empties(path):
    return run([cli, "-q", "optimize", "--trim-top", "--trim-end", path,
                os.path.join(work, "trimmed.wav")], check=False).returncode != 0

rows = []
print("%-16s %6s | %7s %7s %7s | %4s %4s | %4s %4s %4s | %7s %7s %6s" %
      ("input", "peak", "ours", "ourmtr", "sox", "fs", "fs", "emp", "emp", "emp",
       "ours", "sox", "diff"))
print("%-16s %6s | %7s %7s %7s | %4s %4s | %4s %4s %4s | %7s %7s %6s" %
      ("", "dBFS", "LUFS", "LUFS", "LUFS", "ours", "sox", "ours", "sox", "asis",
       "SNR dB", "SNR dB", "dB"))
results = []
for path in sys.argv[1:]:
    name = os.path.splitext(os.path.basename(path))[0]
    ours = os.path.join(work, name + "-ours.wav")
    theirs = os.path.join(work, name + "-sox.wav")
    asis = os.path.join(work, name + "-asis.wav")
    run([cli, "-q", "prepare", "--voice", path, ours])
    run([cli, "-q", "prepare", "--as-is", path, asis])
    run(["sox", path, "-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer", theirs,
         "norm", "-1"])
    source = floats(path)
    peak = max(abs(v) for v in source)
    full_scale = peak >= 32767 / 32768
    ours8, sox8 = bytes8(ours), bytes8(theirs)
    row = {
        "name": name, "ours": ours,
        "peak": 20 * math.log10(peak) if peak else -math.inf,
        "lufs_ours": ffmpeg_lufs(ours), "lufs_sox": ffmpeg_lufs(theirs),
        "fs_ours": 0 if full_scale else sum(1 for v in ours8 if v in (0, 255)),
        "fs_sox": 0 if full_scale else sum(1 for v in sox8 if v in (0, 255)),
        "empty_ours": empties(ours), "empty_sox": empties(theirs), "empty_asis": empties(asis),
        "snr_ours": snr(floats(path, ["rate", "-v", "8000"] + BAND), ours8),
        "snr_sox": snr(floats(path, ["rate", "-v", "8000"]), sox8),
    }
    results.append(row)

# Our own meter, on the results stored as a data set as a radio would get them.
dataset = os.path.join(work, "set.D857")
run([cli, "-q", "build", "-o", dataset] + [r["ours"] for r in results])
levels = re.findall(r"^\s*(\d+)\s+(-?[\d.]+) LUFS", run([cli, "info", "--loudness", dataset])
                    .stdout.decode(), re.M)
for slot, lufs in levels:
    results[int(slot)]["meter"] = float(lufs)

for r in results:
    print("%-16s %6.1f | %7.2f %7.2f %7.2f | %4d %4d | %4s %4s %4s | %7.2f %7.2f %+6.2f" %
          (r["name"][:16], r["peak"], r["lufs_ours"], r.get("meter", math.nan), r["lufs_sox"],
           r["fs_ours"], r["fs_sox"], "yes" if r["empty_ours"] else "-",
           "yes" if r["empty_sox"] else "-", "yes" if r["empty_asis"] else "-",
           r["snr_ours"], r["snr_sox"], r["snr_ours"] - r["snr_sox"]))

def spread(key):
    values = [r[key] for r in results if key in r]
    return max(values) - min(values), min(values), max(values)

print()
for label, key in (("ours, by ffmpeg", "lufs_ours"), ("ours, by our meter", "meter"),
                   ("sox norm -1, by ffmpeg", "lufs_sox")):
    s, lo, hi = spread(key)
    print("loudness spread %-24s %5.2f LU (%.2f to %.2f LUFS)" % (label + ":", s, lo, hi))
print("samples at 0 or 255 from sources under full scale: ours %d, sox %d" %
      (sum(r["fs_ours"] for r in results), sum(r["fs_sox"] for r in results)))
print("emptied by the default trims: ours %d, sox norm -1 %d, as is %d (of %d)" %
      (sum(r["empty_ours"] for r in results), sum(r["empty_sox"] for r in results),
       sum(r["empty_asis"] for r in results), len(results)))
quiet = [r["snr_ours"] - r["snr_sox"] for r in results if r["peak"] < -20]
loud = [r["snr_ours"] - r["snr_sox"] for r in results if r["peak"] >= -20]
print("SNR ours - sox: sources under -20 dBFS worst %+.2f dB (median %+.2f), others worst %+.2f dB"
      " (median %+.2f)" % (min(quiet), statistics.median(quiet), min(loud),
                           statistics.median(loud)))

long30 = os.path.join(work, "long30.wav")
out = os.path.join(work, "timed.wav")
ours_cmd = [cli, "-q", "prepare", "--voice", long30, out]
for label, sox_cmd in (
        ("sox norm -1", ["sox", long30, "-r", "8000", "-c", "1", "-b", "8", "-e",
                         "unsigned-integer", out, "norm", "-1"]),
        ("sox band + norm -1", ["sox", long30, "-r", "8000", "-c", "1", "-b", "8", "-e",
                                "unsigned-integer", out] + BAND + ["norm", "-1"])):
    times_ours, times_sox = [], []
    for _ in range(runs):
        times_ours.append(timed(ours_cmd))
        times_sox.append(timed(sox_cmd))
    t_ours, t_sox = statistics.median(times_ours), statistics.median(times_sox)
    print("time on 30 s, ours / %-18s %7.1f ms / %7.1f ms = %.2f (medians of %d paired runs)" %
          (label + ":", t_ours * 1e3, t_sox * 1e3, t_ours / t_sox, runs))
PYTHON
