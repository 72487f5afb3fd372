#!/bin/bash
# vocata-cli prepare --voice on a corpus of phrases, side by side with sox's
# peak normalisation (sox -R IN -r 8000 -c 1 -b 8 -e unsigned-integer OUT
# norm -1, -R for the same dither on every run) and measured by an
# independent loudness meter (ffmpeg's ebur128 filter):
#
# - loudness: each result's integrated loudness by ffmpeg, and by
#   vocata-cli info --loudness on a data set built from the results; the
#   spread is the loudest minus the quietest phrase (goal: at most 1 LU);
# - samples at 0 or 255 in a result whose source never reached full scale
#   (goal: none);
# - phrases the trims at their default settings
#   (vocata-cli optimize --trim-top --trim-end) leave empty (goal: none);
# - signal-to-noise ratio of each 8-bit result, measured two ways, each
#   reference brought to the result's level by least squares:
#   - against its own pipeline's floating-point result just before the 8
#     bits (ours: the converter's samples as vocata-voice-probe hands them
#     out; sox: the same norm -1 written as 32-bit float), so that only what
#     the 8 bits lose counts: ours - sox, goal +3 dB or more for sources
#     peaking under -20 dBFS, 0 or more above;
#   - against a reference made from the source (ours: resampled by sox at
#     very high quality and put through the same band filters; sox: resampled
#     alone), lined up within 16 samples, so that the limiter's deliberate
#     gain changes count as noise too; beside them, ours before its 8 bits
#     against the same reference: what the voice stage itself changes;
#   each per phrase, with the medians for sources under -20 dBFS and the rest
#   (peaks taken to a tenth of a dB: a source brought to -20 dBFS lands a
#   16-bit step either side of it);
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
# VOCATA_CLI defaults to build/bin/vocata-cli; build it as Release first,
# with vocata-voice-probe beside it (configured with -DVOCATA_BUILD_BENCH=ON).
# Needs sox, ffmpeg, espeak-ng, flite, alsa-utils and python3 with numpy
# (Debian: python3-numpy); PYTHON names the interpreter, /usr/bin/python3 by
# default.
set -euo pipefail

CLI=$(realpath "${1:-build/bin/vocata-cli}")
PROBE=$(dirname "$CLI")/vocata-voice-probe
RUNS=${2:-11}
PYTHON=${PYTHON:-/usr/bin/python3}
for tool in sox "$PYTHON" ffmpeg espeak-ng flite; do
    command -v "$tool" >/dev/null || { echo "compare-voice.sh: $tool is needed" >&2; exit 1; }
done
"$PYTHON" -c "import numpy" 2>/dev/null ||
    { echo "compare-voice.sh: numpy is needed for $PYTHON (Debian: python3-numpy)" >&2; exit 1; }
ALSA=/usr/share/sounds/alsa
[ -f "$ALSA/Front_Center.wav" ] ||
    { echo "compare-voice.sh: the alsa-utils recordings are needed in $ALSA" >&2; exit 1; }
[ -x "$CLI" ] || { echo "compare-voice.sh: no program at $CLI" >&2; exit 1; }
[ -x "$PROBE" ] || { echo "compare-voice.sh: no program at $PROBE" >&2; exit 1; }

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

export CLI PROBE RUNS WORK
"$PYTHON" - "$WORK"/corpus/*.wav <<'PYTHON'
import math, os, re, statistics, subprocess, sys, time
import numpy as np

cli, probe = os.environ["CLI"], os.environ["PROBE"]
runs, work = int(os.environ["RUNS"]), os.environ["WORK"]
# sox's biquads of the same fourth-order Butterworth band as the voice stage.
BAND = ["highpass", "200", "0.5412q", "highpass", "200", "1.3066q",
        "lowpass", "3400", "0.5412q", "lowpass", "3400", "1.3066q"]

def run(args, check=True):
    return subprocess.run(args, check=check, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

def raw_floats(path):
    return np.fromfile(path, dtype=np.float32).astype(np.float64)

def floats(path, effects=()):
    out = os.path.join(work, "raw.f32")
    run(["sox", path, "-c", "1", "-t", "f32", out] + list(effects))
    return raw_floats(out)

def bytes8(path):
    with open(path, "rb") as f:
        return f.read()[44:]

def signal8(samples):
    return (np.frombuffer(samples, dtype=np.uint8).astype(np.float64) - 128) / 128

def ffmpeg_lufs(path):
    err = run(["ffmpeg", "-nostats", "-hide_banner", "-i", path, "-af", "ebur128",
               "-f", "null", "-"]).stderr.decode()
    return float(re.findall(r"I:\s+(-?[\d.]+|-inf) LUFS", err)[-1])

def db(power):
    return 10 * math.log10(power) if power > 0 else -math.inf

def snr(reference, samples, lags=0):
    """The SNR of 8-bit samples (or of floats) against a reference brought to
    their level by least squares, at the lag (within lags samples) where the
    two line up best."""
    signal = signal8(samples) if isinstance(samples, bytes) else samples
    def fit(lag):
        a = reference[max(lag, 0):]
        b = signal[max(-lag, 0):]
        n = min(len(a), len(b))
        a, b = a[:n], b[:n]
        aa = np.dot(a, a)
        gain = np.dot(a, b) / aa if aa else 0.0
        return gain * gain * aa, gain * a, b
    _, scaled, result = max((fit(lag) for lag in range(-lags, lags + 1)), key=lambda f: f[0])
    error = np.sum((scaled - result) ** 2)
    return db(np.sum(scaled ** 2) / error) if error else math.inf

def rms_db(samples):
    signal = signal8(samples)
    return db(np.mean(signal ** 2))

def timed(args):
    t0 = time.perf_counter()
    run(args)
    return time.perf_counter() - t0

def empties(path):
    return run([cli, "-q", "optimize", "--trim-top", "--trim-end", path,
                os.path.join(work, "trimmed.wav")], check=False).returncode != 0

print("%-16s %6s | %7s %7s %7s | %4s %4s | %4s %4s %4s" %
      ("input", "peak", "ours", "ourmtr", "sox", "fs", "fs", "emp", "emp", "emp"))
print("%-16s %6s | %7s %7s %7s | %4s %4s | %4s %4s %4s" %
      ("", "dBFS", "LUFS", "LUFS", "LUFS", "ours", "sox", "ours", "sox", "asis"))
results = []
for path in sys.argv[1:]:
    name = os.path.splitext(os.path.basename(path))[0]
    ours = os.path.join(work, name + "-ours.wav")
    theirs = os.path.join(work, name + "-sox.wav")
    asis = os.path.join(work, name + "-asis.wav")
    ours_float = os.path.join(work, name + "-ours.f32")
    probed = os.path.join(work, name + "-probe.wav")
    theirs_float = os.path.join(work, name + "-sox.f32")
    run([cli, "-q", "prepare", "--voice", path, ours])
    run([cli, "-q", "prepare", "--as-is", path, asis])
    run([probe, "--voice", path, ours_float, probed])
    # Repeatable (-R): the same dither on every run, as ours has.
    sox_8k = ["sox", "-R", path, "-r", "8000", "-c", "1"]
    run(sox_8k + ["-b", "8", "-e", "unsigned-integer", theirs, "norm", "-1"])
    run(sox_8k + ["-t", "f32", theirs_float, "norm", "-1"])
    source = floats(path)
    peak = np.max(np.abs(source))
    full_scale = peak >= 32767 / 32768
    ours8, sox8 = bytes8(ours), bytes8(theirs)
    if bytes8(probed) != ours8:
        sys.exit("compare-voice.sh: %s and prepare --voice differ on %s" % (probe, path))
    ours_ref = raw_floats(ours_float)
    band_ref = floats(path, ["rate", "-v", "8000"] + BAND)
    row = {
        "name": name, "ours": ours,
        "peak": 20 * math.log10(peak) if peak else -math.inf,
        "lufs_ours": ffmpeg_lufs(ours), "lufs_sox": ffmpeg_lufs(theirs),
        "fs_ours": 0 if full_scale else sum(1 for v in ours8 if v in (0, 255)),
        "fs_sox": 0 if full_scale else sum(1 for v in sox8 if v in (0, 255)),
        "empty_ours": empties(ours), "empty_sox": empties(theirs), "empty_asis": empties(asis),
        "rms_ours": rms_db(ours8), "rms_sox": rms_db(sox8),
        "own_ours": snr(ours_ref, ours8),
        "own_sox": snr(raw_floats(theirs_float), sox8),
        "src_ours": snr(band_ref, ours8, 16),
        "src_float": snr(band_ref, ours_ref, 16),
        "src_sox": snr(floats(path, ["rate", "-v", "8000"]), sox8, 16),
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
    print("%-16s %6.1f | %7.2f %7.2f %7.2f | %4d %4d | %4s %4s %4s" %
          (r["name"][:16], r["peak"], r["lufs_ours"], r.get("meter", math.nan), r["lufs_sox"],
           r["fs_ours"], r["fs_sox"], "yes" if r["empty_ours"] else "-",
           "yes" if r["empty_sox"] else "-", "yes" if r["empty_asis"] else "-"))

# SNR in dB, against each pipeline's own float result before its 8 bits and
# against the reference made from the source ("float": ours before its 8
# bits); RMS level of each 8-bit result.
print()
print("%-16s %6s | %21s | %28s | %13s" %
      ("", "", "SNR, own float ref.", "SNR, source ref.", "RMS dBFS"))
print("%-16s %6s | %6s %6s %7s | %6s %6s %7s %6s | %6s %6s" %
      ("input", "peak", "ours", "sox", "diff", "ours", "sox", "diff", "float", "ours", "sox"))
for r in results:
    print("%-16s %6.1f | %6.2f %6.2f %+7.2f | %6.2f %6.2f %+7.2f %6.2f | %6.2f %6.2f" %
          (r["name"][:16], r["peak"], r["own_ours"], r["own_sox"], r["own_ours"] - r["own_sox"],
           r["src_ours"], r["src_sox"], r["src_ours"] - r["src_sox"], r["src_float"],
           r["rms_ours"], r["rms_sox"]))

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

def quiet(r):
    return round(r["peak"], 1) < -20

groups = (("sources under -20 dBFS", [r for r in results if quiet(r)]),
          ("sources at -20 dBFS or more", [r for r in results if not quiet(r)]))
for label, way in (("own float reference", "own"), ("source reference", "src")):
    for group, rows in groups:
        ours_snr = [r[way + "_ours"] for r in rows]
        sox_snr = [r[way + "_sox"] for r in rows]
        diff = [o - x for o, x in zip(ours_snr, sox_snr)]
        print("SNR, %s, %s (%d): median ours %.2f dB, sox %.2f dB; ours - sox median %+.2f dB,"
              " worst %+.2f dB" % (label, group, len(rows), statistics.median(ours_snr),
                                   statistics.median(sox_snr), statistics.median(diff),
                                   min(diff)))
print("SNR, source reference, ours before its 8 bits: median %.2f dB under -20 dBFS, %.2f dB"
      " at -20 dBFS or more" % tuple(statistics.median(r["src_float"] for r in rows)
                                     for _, rows in groups))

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
