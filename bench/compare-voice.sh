#!/bin/bash
# vocata-cli prepare --voice on a varied corpus, side by side with the voice
# stage as it was before its non-speech cut and phase rotator ("before":
# vocata-voice-probe --without cut --without rotate, the same band, level and
# limiter), with the stage turning every sound's phase by the rotator's full
# layout ("always": vocata-voice-probe --rotate full), and with sox's peak normalisation (sox -R IN -r 8000 -c 1 -b 8 -e
# unsigned-integer OUT norm -1, -R for the same dither on every run),
# measured by an independent loudness meter (ffmpeg's ebur128 filter).
#
# The summary table at the end gives, for before, always, ours and sox:
# - phrases of the corpus the trims at their default settings
#   (vocata-cli optimize --trim-top --trim-end) leave empty (goal: none);
# - the same for 47 short radio phrases in each of espeak-ng's en-us,
#   en-us+m3, de, fr and es and flite's kal, kal16, awb, rms and slt, spoken
#   by the engines' own programs and prepared (goal: none);
# - the loudness spread of the corpus, loudest minus quietest phrase by
#   ffmpeg (goal: at most 1 LU);
# - the limiter's deepest cut per phrase, as vocata-voice-probe reports it,
#   median over the corpus and over the radio phrases (goal: at most 3 dB);
# - STOI (Taal et al. 2011, below) against the clean source, median over the
#   corpus (goal: 0.96 or more);
# - phrases losing more than 50 ms of speech (10 ms frames within 20 dB of
#   the phrase's loudest) to vocata-cli optimize --fit-trims, "n/a" while
#   vocata-cli does not offer it;
# - how many corpus and radio phrases ours left unturned, turned by the
#   rotator's mild layout and by its full one;
# - time on a 30-second stereo 44.1 kHz recording, the two commands run back
#   to back RUNS times, medians compared against sox's norm -1 pipeline
#   (goal: at most 1.2).
# Before it, per phrase: levels, samples at full scale, emptied phrases, SNR
# against each pipeline's own float result and against the source, and the
# radio phrases emptied per voice.
#
# STOI: both signals are resampled to 10 kHz by sox (rate -v), as the method
# asks, after ours is lined up with the clean source by cross-correlation and
# put back in its place (the cut non-speech counts as silence there, and the
# method drops the frames that are silent in the clean source anyway). Then
# 256-sample Hann frames, half overlapping; frames more than 40 dB under the
# clean source's loudest dropped from both; 512-point DFT, 15 one-third-octave
# bands from 150 Hz; 30-frame (384 ms) segments, each band of the processed
# signal scaled to the clean one's energy and clipped at 15 dB above it; the
# mean correlation of the band envelopes. A phrase with fewer than 30 frames
# of speech gives no STOI. The 8 kHz results lack the band from 4 to 4.3 kHz,
# the top of the highest third-octave band, for ours and sox alike.
#
# The corpus is made here (clean versions kept for STOI): espeak-ng phrases
# in five voices and flite's five voices at peak levels from -45 to -1 dBFS;
# microphone-like takes made with sox from them: pink noise, mains hum,
# reverb, a 1 s lead-in of room noise, a breath before the words, a quiet
# take at -45 dBFS, a clipped one, a 0.3 s word, two 9 s sentences; the
# alsa-utils voice recordings; a 16-bit stereo take of speech in pink noise.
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
for tool in sox soxi bc "$PYTHON" ffmpeg espeak-ng flite; do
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
mkdir "$WORK/corpus" "$WORK/clean" "$WORK/radio"

# speak VOICE TEXT OUT: espeak-ng's voices by language code, flite's by name.
speak() {
    case $1 in
    kal | kal16 | awb | rms | slt) flite -voice "$1" -t "$2" -o "$3" ;;
    *) espeak-ng -v "$1" -w "$3" "$2" ;;
    esac
}
# take NAME CLEAN SOX-EFFECTS...: the corpus entry NAME, made from the clean
# speech CLEAN by sox, with CLEAN kept as its reference.
take() {
    local name=$1 clean=$2
    shift 2
    cp "$clean" "$WORK/clean/$name.wav"
    sox "$clean" -b 16 "$WORK/corpus/$name.wav" "$@"
}

cp "$ALSA"/*.wav "$WORK/corpus/"
phrases=("Channel one" "Channel twelve" "Battery low" "Scan mode on" "Emergency call"
    "Priority channel selected" "Transmit time out" "Key lock")
levels=(-35 -30 -25 -20 -15 -10 -5 -1)
for i in "${!phrases[@]}"; do
    speak en-us "${phrases[$i]}" "$WORK/tmp.wav"
    take "espeak-$i" "$WORK/tmp.wav" norm "${levels[$i]}"
    speak slt "${phrases[$i]}" "$WORK/tmp.wav"
    take "flite-$i" "$WORK/tmp.wav" norm "${levels[$(((i + 3) % 8))]}"
done
voices=(en-us+m3 de fr es kal kal16 awb rms)
texts=("Battery low" "Kanal fünf" "Canal un" "Canal uno" "Scan on" "Emergency call"
    "Channel twelve" "Key lock")
for i in "${!voices[@]}"; do
    speak "${voices[$i]}" "${texts[$i]}" "$WORK/clean-${voices[$i]}.wav"
    take "voice-${voices[$i]}" "$WORK/clean-${voices[$i]}.wav" norm "${levels[$i]}"
done

# Microphone-like takes of two voices at 16 kHz.
for v in en-us+m3 slt; do
    speak "$v" "Emergency call on channel twelve" "$WORK/tmp.wav"
    sox "$WORK/tmp.wav" -r 16000 "$WORK/mic-$v.wav"
    len=$(soxi -D "$WORK/mic-$v.wav")
    m="$WORK/mic-$v.wav"
    sox -n -r 16000 "$WORK/pink.wav" synth "$len" pinknoise vol 0.02
    sox -m "$m" "$WORK/pink.wav" "$WORK/tmp.wav"
    cp "$m" "$WORK/clean/noise-$v.wav"
    sox "$WORK/tmp.wav" -b 16 "$WORK/corpus/noise-$v.wav" norm -6
    sox -n -r 16000 "$WORK/hum.wav" synth "$len" sine 50 sine 150 sine 250 remix 1-3 vol 0.05
    sox -m "$m" "$WORK/hum.wav" "$WORK/tmp.wav"
    cp "$m" "$WORK/clean/hum-$v.wav"
    sox "$WORK/tmp.wav" -b 16 "$WORK/corpus/hum-$v.wav" norm -3
    take "reverb-$v" "$m" reverb 60 50 80 norm -3
    # A second of room noise, then the words in the same noise.
    sox -n -r 16000 "$WORK/room.wav" synth "$(echo "$len + 1" | bc)" pinknoise vol 0.01
    sox "$m" "$WORK/late.wav" pad 1 0
    sox -m "$WORK/late.wav" "$WORK/room.wav" "$WORK/tmp.wav"
    cp "$WORK/late.wav" "$WORK/clean/leadin-$v.wav"
    sox "$WORK/tmp.wav" -b 16 "$WORK/corpus/leadin-$v.wav" norm -6
    # A breath: 300 ms of band-passed noise rising and falling, then the words.
    sox -n -r 16000 "$WORK/breath.wav" synth 0.3 whitenoise bandpass 1500 1000h vol 0.15 \
        fade q 0.12 0.3 0.15 pad 0 0.2
    sox "$WORK/breath.wav" "$m" "$WORK/tmp.wav"
    sox "$m" "$WORK/clean/breath-$v.wav" pad 0.5 0
    sox "$WORK/tmp.wav" -b 16 "$WORK/corpus/breath-$v.wav" norm -3
    take "quiet-$v" "$m" norm -45
    cp "$m" "$WORK/clean/clipped-$v.wav"
    sox "$m" -b 16 "$WORK/corpus/clipped-$v.wav" norm -1 gain 8 2>/dev/null
done
# One word of 0.3 s amid a little silence.
speak en-us "Go" "$WORK/tmp.wav"
sox "$WORK/tmp.wav" "$WORK/word.wav" silence 1 0.01 1% reverse silence 1 0.01 1% reverse trim 0 0.3
sox "$WORK/word.wav" "$WORK/padded.wav" pad 0.3 0.3
take word-0.3s "$WORK/padded.wav" norm -6
# Sentences of 9 s.
sentence="All units on channel twelve stand by for the emergency announcement from the \
fleet office, then return to your normal working channel and confirm by radio"
for v in en-us slt; do
    speak "$v" "$sentence" "$WORK/tmp.wav"
    sox "$WORK/tmp.wav" "$WORK/nine.wav" pad 0 9 trim 0 9
    take "sentence-$v" "$WORK/nine.wav" norm -10
done
rm -f "$WORK"/*.wav

espeak-ng -w "$WORK/tmp.wav" "All units stand by for the emergency announcement"
sox "$WORK/tmp.wav" -r 44100 "$WORK/voice.wav"
sox -n -r 44100 "$WORK/noise.wav" synth 30 pinknoise vol 0.03
sox -m "$WORK/voice.wav" "$WORK/noise.wav" "$WORK/mixed.wav"
sox "$WORK/mixed.wav" -b 16 -c 2 "$WORK/corpus/noisy16.wav" trim 0 4 norm -12
sox "$WORK/voice.wav" -b 16 -c 2 "$WORK/clean/noisy16.wav"
# The timing input: the same speech in noise, repeated to 30 seconds.
sox "$WORK/mixed.wav" -b 16 -c 2 "$WORK/long30.wav" repeat 9 trim 0 30 norm -12
rm "$WORK/tmp.wav" "$WORK/voice.wav" "$WORK/noise.wav" "$WORK/mixed.wav"

# The radio phrases, 47 of them, in ten voices.
radio=("Channel one" "Channel two" "Channel three" "Channel four" "Channel five" "Channel six"
    "Channel seven" "Channel eight" "Channel nine" "Channel ten" "Channel eleven"
    "Channel twelve" "Channel thirteen" "Channel fourteen" "Channel fifteen" "Channel sixteen"
    "Scan on" "Scan off" "Battery low" "Battery charged" "Power on" "Power off" "Key lock"
    "Key unlock" "Emergency call" "Emergency cancelled" "Priority channel" "Monitor on"
    "Monitor off" "Squelch open" "Volume up" "Volume down" "Transmit inhibited" "Out of range"
    "Radio check" "Zone one" "Zone two" "Talk around on" "Talk around off" "High power"
    "Low power" "Vox on" "Vox off" "Call received" "Message sent" "Group call" "Private call")
for v in en-us en-us+m3 de fr es kal kal16 awb rms slt; do
    for i in "${!radio[@]}"; do
        speak "$v" "${radio[$i]}" "$WORK/radio/$v@$i.wav"
    done
done

export CLI PROBE RUNS WORK
"$PYTHON" - "$WORK"/corpus/*.wav <<'PYTHON'
import glob, math, os, re, statistics, subprocess, sys, time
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

def probe_run(args):
    """The limiter's deepest cut and the rotation the probe reports."""
    out = run([probe] + args).stdout.decode()
    return (float(re.search(r"limiter (-?[\d.]+) dB", out).group(1)),
            re.search(r"rotation (\S+)", out).group(1))

def stoi_at_10k(path):
    out = os.path.join(work, "stoi.f32")
    run(["sox", path, "-c", "1", "-t", "f32", "-r", "10000", out, "rate", "-v"])
    return raw_floats(out)

def line_up(clean, processed):
    """processed put in a silent copy of clean's length where it matches best."""
    n = 1 << (len(clean) + len(processed)).bit_length()
    xc = np.fft.irfft(np.fft.rfft(clean, n) * np.conj(np.fft.rfft(processed, n)), n)
    lag = int(np.argmax(xc))
    if lag > n // 2:
        lag -= n
    placed = np.zeros(len(clean))
    src = processed[max(-lag, 0):]
    dst = max(lag, 0)
    m = min(len(src), len(placed) - dst)
    if m > 0:
        placed[dst:dst + m] = src[:m]
    return placed

def third_octaves(fs, nfft, bands, low):
    freqs = np.linspace(0, fs, nfft + 1)[:nfft // 2 + 1]
    centres = low * 2.0 ** (np.arange(bands) / 3)
    edges_low, edges_high = centres * 2 ** (-1 / 6), centres * 2 ** (1 / 6)
    matrix = np.zeros((bands, len(freqs)))
    for b in range(bands):
        lo = np.argmin(np.abs(freqs - edges_low[b]))
        hi = np.argmin(np.abs(freqs - edges_high[b]))
        matrix[b, lo:hi] = 1
    return matrix

def frames(x, length, hop, window):
    count = 1 + (len(x) - length) // hop if len(x) >= length else 0
    return np.array([window * x[i * hop:i * hop + length] for i in range(count)])

def stoi(clean, processed):
    """Short-time objective intelligibility at 10 kHz (Taal et al. 2011);
    None when the clean signal holds under one segment of speech."""
    length, hop, nfft, segment, beta, dynamic = 256, 128, 512, 30, -15.0, 40.0
    window = np.hanning(length + 2)[1:-1]
    n = min(len(clean), len(processed))
    x_frames = frames(clean[:n], length, hop, window)
    y_frames = frames(processed[:n], length, hop, window)
    if len(x_frames) == 0:
        return None
    energy = 20 * np.log10(np.linalg.norm(x_frames, axis=1) + np.finfo(float).eps)
    keep = energy > np.max(energy) - dynamic
    x_frames, y_frames = x_frames[keep], y_frames[keep]
    if len(x_frames) < segment:
        return None
    # Overlap-add of the kept frames, as the method does, then the STFT.
    def rebuild(fr):
        out = np.zeros((len(fr) - 1) * hop + length)
        for i, f in enumerate(fr):
            out[i * hop:i * hop + length] += f
        return out
    x, y = rebuild(x_frames), rebuild(y_frames)
    bands = third_octaves(10000, nfft, 15, 150)
    def spectrum(sig):
        fr = frames(sig, length, hop, window)
        return np.sqrt(bands @ (np.abs(np.fft.rfft(fr, nfft, axis=1)) ** 2).T)
    X, Y = spectrum(x), spectrum(y)
    clip = 10 ** (-beta / 20)
    scores = []
    for m in range(segment, X.shape[1] + 1):
        xs, ys = X[:, m - segment:m], Y[:, m - segment:m]
        alpha = np.linalg.norm(xs, axis=1, keepdims=True) / (
            np.linalg.norm(ys, axis=1, keepdims=True) + np.finfo(float).eps)
        yp = np.minimum(ys * alpha, xs * (1 + clip))
        xs = xs - xs.mean(axis=1, keepdims=True)
        yp = yp - yp.mean(axis=1, keepdims=True)
        num = np.sum(xs * yp, axis=1)
        den = np.linalg.norm(xs, axis=1) * np.linalg.norm(yp, axis=1) + np.finfo(float).eps
        scores.append(np.mean(num / den))
    return float(np.mean(scores))

def stoi_of(clean_path, result_path):
    clean = stoi_at_10k(clean_path)
    return stoi(clean, line_up(clean, stoi_at_10k(result_path)))

def fit_trims_offered():
    for args in ([cli, "optimize", "--help"], [cli, "--help"]):
        if "--fit-trims" in run(args, check=False).stdout.decode():
            return True
    return False

FIT = fit_trims_offered()

def speech_lost_ms(path):
    """Speech (10 ms frames within 20 dB of the loudest) that optimize
    --fit-trims cuts, in ms."""
    trimmed = os.path.join(work, "fitted.wav")
    if run([cli, "-q", "optimize", "--fit-trims", path, trimmed], check=False).returncode:
        return math.inf
    before, after = bytes8(path), bytes8(trimmed)
    x = signal8(before)
    power = np.array([np.mean(x[i:i + 80] ** 2) for i in range(0, len(x) - 79, 80)])
    speech = 10 * np.log10(power + 1e-12) >= 10 * np.log10(power.max() + 1e-12) - 20
    # The trims keep one stretch of the input and may close it with a few
    # samples of its mean: find where the kept stretch starts and how long
    # it runs.
    head = after[:64]
    start = before.find(head) if head else -1
    if start < 0:
        return math.inf
    kept = 0
    while kept < len(after) and start + kept < len(before) and after[kept] == before[start + kept]:
        kept += 1
    lost = sum(1 for f, s in enumerate(speech) if s and not (start <= f * 80 and
                                                             (f + 1) * 80 <= start + kept))
    return lost * 10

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
    depth_ours, rotation = probe_run(["--voice", path, ours_float, probed])
    before = os.path.join(work, name + "-before.wav")
    depth_before = probe_run(["--voice", "--without", "cut", "--without", "rotate", path,
                              os.path.join(work, "before.f32"), before])[0]
    always = os.path.join(work, name + "-always.wav")
    depth_always = probe_run(["--voice", "--rotate", "full", path,
                              os.path.join(work, "always.f32"), always])[0]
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
        "lufs_before": ffmpeg_lufs(before), "empty_before": empties(before),
        "depth_ours": depth_ours, "depth_before": depth_before, "rotation": rotation,
        "lufs_always": ffmpeg_lufs(always), "empty_always": empties(always),
        "depth_always": depth_always,
    }
    clean = os.path.join(work, "clean", name + ".wav")
    clean = clean if os.path.exists(clean) else path
    for key, result in (("ours", ours), ("before", before), ("always", always), ("sox", theirs)):
        row["stoi_" + key] = stoi_of(clean, result)
        if FIT and key != "always":
            row["lost_" + key] = speech_lost_ms(result)
    results.append(row)

# Our own meter, on the results stored as a data set as a radio would get them.
# A set holds 47 phrases, so the corpus goes into as many sets as it takes.
dataset = os.path.join(work, "set.D857")
for first in range(0, len(results), 47):
    run([cli, "-q", "build", "-o", dataset] + [r["ours"] for r in results[first:first + 47]])
    levels = re.findall(r"^\s*(\d+)\s+(-?[\d.]+) LUFS",
                        run([cli, "info", "--loudness", dataset]).stdout.decode(), re.M)
    for slot, lufs in levels:
        results[first + int(slot)]["meter"] = float(lufs)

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

# The limiter's deepest cut (dB) and STOI against the clean source.
print()
print("%-16s | %20s | %27s | %8s" % ("", "limiter dB", "STOI", "rotation"))
print("%-16s | %6s %6s %6s | %6s %6s %6s %6s |" % ("input", "before", "always", "ours", "before",
                                                  "always", "ours", "sox"))
def stoi_text(value):
    return "%6.3f" % value if value is not None else "   n/a"
for r in results:
    print("%-16s | %6.2f %6.2f %6.2f | %s %s %s %s | %s" %
          (r["name"][:16], r["depth_before"], r["depth_always"], r["depth_ours"],
           stoi_text(r["stoi_before"]), stoi_text(r["stoi_always"]), stoi_text(r["stoi_ours"]),
           stoi_text(r["stoi_sox"]), r["rotation"]))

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
    if label == "sox norm -1":
        time_ratio = t_ours / t_sox

# The radio phrases: ours, before and sox, per voice.
radio = {}
for path in sorted(glob.glob(os.path.join(work, "radio", "*.wav"))):
    voice = os.path.basename(path).split("@")[0]
    entry = radio.setdefault(voice, {"ours": 0, "before": 0, "always": 0, "sox": 0,
                                     "depth_ours": [], "depth_before": [], "depth_always": [],
                                     "rotations": [], "count": 0})
    entry["count"] += 1
    ours, before, always, theirs = (os.path.join(work, "r-" + k + ".wav") for k in "obas")
    depth, rotation = probe_run(["--voice", path, os.path.join(work, "r.f32"), ours])
    entry["depth_ours"].append(depth)
    entry["rotations"].append(rotation)
    entry["depth_before"].append(probe_run(["--voice", "--without", "cut", "--without",
                                            "rotate", path, os.path.join(work, "r.f32"),
                                            before])[0])
    entry["depth_always"].append(probe_run(["--voice", "--rotate", "full", path,
                                            os.path.join(work, "r.f32"), always])[0])
    run(["sox", "-R", path, "-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer", theirs,
         "norm", "-1"])
    for key, result in (("ours", ours), ("before", before), ("always", always), ("sox", theirs)):
        entry[key] += empties(result)
print()
print("radio phrases emptied by the default trims, of 47 (before / always / ours / sox), the"
      " limiter's median deepest cut (before / always / ours) and ours' rotations (none / mild /"
      " full):")
for voice, entry in radio.items():
    print("  %-9s %3d / %3d / %3d / %3d    %5.2f / %5.2f / %5.2f dB    %2d / %2d / %2d" %
          ((voice, entry["before"], entry["always"], entry["ours"], entry["sox"],
            statistics.median(entry["depth_before"]), statistics.median(entry["depth_always"]),
            statistics.median(entry["depth_ours"])) +
           tuple(entry["rotations"].count(k) for k in ("none", "mild", "full"))))

def median_of(key):
    values = [r[key] for r in results if r.get(key) is not None]
    return statistics.median(values) if values else math.nan

def lost(key):
    if not FIT:
        return "n/a"
    return "%d" % sum(1 for r in results if r["lost_" + key] > 50)

if FIT:
    for key in ("before", "ours", "sox"):
        for r in results:
            if r["lost_" + key] > 50:
                print("--fit-trims cuts %s ms of speech from %s (%s)" %
                      (r["lost_" + key], r["name"], key))

def radio_sum(key):
    return sum(e[key] for e in radio.values())

def radio_median(key):
    return statistics.median(d for e in radio.values() for d in e[key])

stoi_count = sum(1 for r in results if r.get("stoi_ours") is not None)
print()
print("Summary, %d corpus phrases (STOI on the %d with a segment of speech) and %d radio"
      " phrases:" % (len(results), stoi_count, sum(e["count"] for e in radio.values())))
rotations = [r["rotation"] for r in results] + [k for e in radio.values()
                                                for k in e["rotations"]]
print("%-52s %9s %9s %9s %9s" % ("", "before", "always", "ours", "sox"))
rows = [
    ("corpus phrases emptied by the default trims", "%d" % sum(r["empty_before"] for r in results),
     "%d" % sum(r["empty_always"] for r in results), "%d" % sum(r["empty_ours"] for r in results),
     "%d" % sum(r["empty_sox"] for r in results)),
    ("radio phrases emptied by the default trims", "%d" % radio_sum("before"),
     "%d" % radio_sum("always"), "%d" % radio_sum("ours"), "%d" % radio_sum("sox")),
    ("loudness spread, ffmpeg (LU)", "%.2f" % spread("lufs_before")[0],
     "%.2f" % spread("lufs_always")[0], "%.2f" % spread("lufs_ours")[0],
     "%.2f" % spread("lufs_sox")[0]),
    ("limiter deepest cut, median, corpus (dB)", "%.2f" % median_of("depth_before"),
     "%.2f" % median_of("depth_always"), "%.2f" % median_of("depth_ours"), "-"),
    ("limiter deepest cut, median, radio phrases (dB)", "%.2f" % radio_median("depth_before"),
     "%.2f" % radio_median("depth_always"), "%.2f" % radio_median("depth_ours"), "-"),
    ("STOI against the clean source, median", "%.3f" % median_of("stoi_before"),
     "%.3f" % median_of("stoi_always"), "%.3f" % median_of("stoi_ours"),
     "%.3f" % median_of("stoi_sox")),
    ("phrases losing > 50 ms of speech to --fit-trims", lost("before"), "-", lost("ours"),
     lost("sox")),
    ("phrases turned: none / mild / full", "-", "-",
     "/".join("%d" % rotations.count(k) for k in ("none", "mild", "full")), "-"),
    ("prepare on 30 s, time against sox norm -1", "-", "-", "%.2f" % time_ratio, "1.00"),
]
for label, before, always, ours, sox in rows:
    print("%-52s %9s %9s %9s %9s" % (label, before, always, ours, sox))
PYTHON
