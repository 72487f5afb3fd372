// prepare: any recording libsndfile reads, converted to the program's
// format. The converter is a module loaded beside the program when this verb
// runs, so libsndfile and libsoxr are loaded only for it, and it costs no
// second program start as the sound verbs do.
#include "CliVerbs.h"
#include "ConverterModule.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// "\rconverting  42%" on the terminal while the input is read.
bool ShowProgress(qint64 nDone, qint64 nTotal)
{
    if (nTotal > 0) {
        std::printf("\rconverting %3d%%", int(qMin<qint64>(nDone * 100 / nTotal, 100)));
        std::fflush(stdout);
    }
    return true;
}

void ClearProgress()
{
    std::printf("\r%-20s\r", "");
    std::fflush(stdout);
}

void WarnAboutResult(const ISoundConversion& converter, const QString& strOut)
{
    if (converter.ClippedSamples() > 0)
        PrintWarning(QStringLiteral("%1 samples were beyond full scale and were clipped")
                         .arg(converter.ClippedSamples()));
    if (converter.ResultSamples() > CPhrase::MAX_SOUND_LENGTH)
        PrintWarning(TooLongSoundWarning(strOut, converter.ResultSamples()));
}

// The voice stage the options ask for: --voice (the default) or --as-is,
// and --target with --voice. Anything else is bad usage.
VoiceSettings VoiceOptions(const CCliArguments& args)
{
    const bool bAsIs = args.Has(QStringLiteral("--as-is"));
    if (bAsIs && args.Has(QStringLiteral("--voice")))
        throw CliUsageError{QLatin1String("--voice and --as-is cannot go together")};
    if (!args.Has(QStringLiteral("--target")))
        return VoiceSettingsFor(bAsIs ? VoicePreset::AsIs : VoicePreset::RadioVoice);
    if (bAsIs)
        throw CliUsageError{QLatin1String("--target sets the level of --voice; --as-is keeps the "
                                          "level of the input")};
    const QString strTarget = args.Value(QStringLiteral("--target"));
    bool bNumber = false;
    const double dTarget = strTarget.toDouble(&bNumber);
    if (!bNumber || !(dTarget >= kMinTargetLufs && dTarget <= kMaxTargetLufs))
        throw CliUsageError{QStringLiteral("--target takes a speech level in LUFS from %1 to %2, "
                                           "not '%3'")
                                .arg(kMinTargetLufs)
                                .arg(kMaxTargetLufs)
                                .arg(strTarget)};
    return VoiceSettingsFor(VoicePreset::RadioVoice, dTarget);
}

// The file each input is written to: for one input OUT itself, for several
// the input's name with ".wav" in the folder OUT. Bad usage when the
// operands cannot be told apart so.
QStringList Targets(const QStringList& inputs, const QString& strOut)
{
    if (inputs.size() == 1)
        return {strOut};
    if (inputs.contains(QStringLiteral("-")))
        throw CliUsageError{QLatin1String("standard input (-) can be the only IN")};
    if (!QFileInfo(strOut).isDir())
        throw CliUsageError{QLatin1String("OUT must be an existing folder for several inputs; ") +
                            strOut + QLatin1String(" is none")};
    const QDir folder(strOut);
    QStringList targets;
    for (const QString& strIn : inputs) {
        const QString strTarget =
            folder.filePath(QFileInfo(strIn).completeBaseName() + QLatin1String(".wav"));
        const qsizetype nOther = targets.indexOf(strTarget);
        if (nOther >= 0)
            throw CliUsageError{QStringLiteral("%1 and %2 would both be written as %3")
                                    .arg(inputs[nOther], strIn, strTarget)};
        targets.append(strTarget);
    }
    return targets;
}

// An input replaced by the result of another would be lost before its turn
// and the user has no copy to go back to. Empty when none is; else the line.
QString InputAmongTargets(const QStringList& inputs, const QStringList& targets)
{
    for (const QString& strTarget : targets) {
        for (const QString& strIn : inputs) {
            if (strIn != QLatin1String("-") &&
                QFileInfo(strIn).absoluteFilePath() == QFileInfo(strTarget).absoluteFilePath())
                return QStringLiteral("Cannot write %1: it is one of the inputs").arg(strTarget);
        }
    }
    return QString();
}

// Converts strIn, or standard input for "-", into samples; false with the
// reason in strFault.
bool Convert(ISoundConversion& converter, const QString& strIn, bool bProgress, QByteArray& samples,
             QString& strFault)
{
    ConversionOutcome outcome;
    if (strIn == QLatin1String("-")) {
        QByteArray input;
        if (!ReadStandardInput(input, std::numeric_limits<qint64>::max(), strFault))
            return false;
        outcome = converter.ConvertBytes(input, QStringLiteral("standard input"), samples);
    } else {
        outcome = converter.ConvertFile(strIn, samples);
    }
    if (bProgress)
        ClearProgress();
    if (outcome == ConversionOutcome::Done)
        return true;
    strFault = converter.Fault();
    return false;
}

QString ResultLine(const ISoundConversion& converter, const QString& strOut, qint64 nSamples)
{
    return QStringLiteral("%1: %2 sec. from %3 Hz, %4 channel(s)")
        .arg(strOut, FormatSeconds(nSamples))
        .arg(converter.SourceRate())
        .arg(converter.SourceChannels());
}

} // namespace

int RunPrepare(const CCliArguments& args)
{
    const VoiceSettings voice = VoiceOptions(args);
    QStringList inputs = args.Operands();
    if (inputs.size() < 2)
        throw CliUsageError{QLatin1String("expected IN and OUT.wav")};
    const QString strOut = inputs.takeLast();
    const QStringList targets = Targets(inputs, strOut);
    const bool bToStandardOutput = strOut == QLatin1String("-") && inputs.size() == 1;
    if (!bToStandardOutput) {
        for (const QString& strTarget : targets) {
            const QString strTargetFault = CheckOutputTarget(strTarget);
            if (!strTargetFault.isEmpty())
                return CliFail(strTargetFault);
        }
    }
    if (inputs.size() > 1) {
        const QString strOverwrite = InputAmongTargets(inputs, targets);
        if (!strOverwrite.isEmpty())
            return CliFail(strOverwrite);
    }

    QString strFault;
    const std::unique_ptr<ISoundConversion> pConverter = LoadConversion(strFault);
    if (!pConverter)
        return CliFail(strFault);
    ISoundConversion& converter = *pConverter;
    converter.SetVoice(voice);
    const bool bProgress = !bToStandardOutput && ShowsProgress();
    if (bProgress)
        converter.SetProgress(ShowProgress);

    // Every result is made before the first is written, so that all files
    // appear together or none does.
    COutputFiles output;
    QStringList lines;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        QByteArray samples;
        if (!Convert(converter, inputs[i], bProgress, samples, strFault))
            return CliFail(strFault);
        WarnAboutResult(converter, bToStandardOutput ? QStringLiteral("the result") : targets[i]);
        const QByteArray image = converter.WaveImage(samples);
        if (bToStandardOutput)
            return WriteStandardOutput(image, strFault) ? EXIT_DONE : CliFail(strFault);
        if (!output.Add(targets[i], image))
            return CliFail(output.Fault());
        lines.append(ResultLine(converter, targets[i], samples.size()));
    }
    if (!output.Commit())
        return CliFail(output.Fault());
    for (const QString& strLine : lines)
        PrintLine(strLine);
    return EXIT_DONE;
}
