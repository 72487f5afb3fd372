// vocata-voice-probe: converts a sound file as vocata-cli prepare does and
// writes, beside the 8-bit result, the floating-point samples the converter
// quantised to make it, so that bench/compare-voice.sh can measure what the
// 8 bits cost, and prints the limiter's deepest cut ("limiter 2.41 dB") and
// how far the phase was turned ("rotation mild").
//
//   vocata-voice-probe [--voice|--as-is] [--target DB] [--without STEP]...
//                      [--rotate none|mild|full|as-needed] IN FLOAT.f32 OUT.wav
//
// --without leaves a step of "Radio voice" out (cut: the non-speech cut;
// rotate: the phase rotator), so that the bench can weigh each step and
// run the stage as it was before them. --rotate sets how far the phase is
// turned instead of leaving it to the stage (as-needed, the default), so
// that the bench can weigh the rotator's layouts.
//
// FLOAT.f32 holds one 32-bit float in the machine's byte order (full scale
// -1 to 1) for each sample of OUT.wav.
#include "audio/VoiceSettings.h"
#include "convert/SoundConverter.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <iterator>

namespace {

const char* const kRotationNames[] = {"none", "mild", "full", "as-needed"};

int Usage()
{
    std::fputs("usage: vocata-voice-probe [--voice|--as-is] [--target DB] [--without cut|rotate]..."
               " [--rotate none|mild|full|as-needed] IN FLOAT.f32 OUT.wav\n",
               stderr);
    return 2;
}

// The rotation named on the command line, or AsNeeded with bKnown false.
PhaseRotation RotationNamed(const QString& strName, bool& bKnown)
{
    for (size_t i = 0; i < std::size(kRotationNames); ++i) {
        if (strName == QLatin1String(kRotationNames[i])) {
            bKnown = true;
            return PhaseRotation(i);
        }
    }
    bKnown = false;
    return PhaseRotation::AsNeeded;
}

bool Write(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "vocata-voice-probe: cannot write %s: %s\n", qPrintable(strPath),
                 qPrintable(file.errorString()));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    VoicePreset preset = VoicePreset::RadioVoice;
    double dTarget = kRadioVoiceTargetLufs;
    QStringList paths;
    QStringList without;
    PhaseRotation rotation = PhaseRotation::AsNeeded;
    for (int i = 1; i < argc; ++i) {
        const QString strArg = QString::fromLocal8Bit(argv[i]);
        if (strArg == QLatin1String("--voice")) {
            preset = VoicePreset::RadioVoice;
        } else if (strArg == QLatin1String("--as-is")) {
            preset = VoicePreset::AsIs;
        } else if (strArg == QLatin1String("--target") && i + 1 < argc) {
            bool bNumber = false;
            dTarget = QString::fromLocal8Bit(argv[++i]).toDouble(&bNumber);
            if (!bNumber || dTarget < kMinTargetLufs || dTarget > kMaxTargetLufs)
                return Usage();
        } else if (strArg == QLatin1String("--without") && i + 1 < argc) {
            without << QString::fromLocal8Bit(argv[++i]);
            if (without.last() != QLatin1String("cut") && without.last() != QLatin1String("rotate"))
                return Usage();
        } else if (strArg == QLatin1String("--rotate") && i + 1 < argc) {
            bool bKnown = false;
            rotation = RotationNamed(QString::fromLocal8Bit(argv[++i]), bKnown);
            if (!bKnown)
                return Usage();
        } else if (strArg.startsWith(QLatin1String("--"))) {
            return Usage();
        } else {
            paths << strArg;
        }
    }
    if (paths.size() != 3)
        return Usage();

    VoiceSettings voice = VoiceSettingsFor(preset, dTarget);
    if (without.contains(QLatin1String("cut")))
        voice.bCutNonSpeech = false;
    if (preset == VoicePreset::RadioVoice)
        voice.rotation = without.contains(QLatin1String("rotate")) ? PhaseRotation::None : rotation;
    CSoundConverter converter(voice);
    QByteArray floats;
    converter.SetFloatObserver([&floats](const std::vector<float>& block) {
        floats.append(reinterpret_cast<const char*>(block.data()),
                      qsizetype(block.size() * sizeof(float)));
    });
    QByteArray samples;
    if (converter.ConvertFile(paths[0], samples) != CSoundConverter::Outcome::Done) {
        std::fprintf(stderr, "vocata-voice-probe: %s\n", qPrintable(converter.Fault()));
        return 1;
    }
    std::printf("limiter %.2f dB\nrotation %s\n", converter.LimiterDepthDb(),
                kRotationNames[size_t(converter.Rotation())]);
    return Write(paths[1], floats) && Write(paths[2], MakeWaveImage(samples)) ? 0 : 1;
}
