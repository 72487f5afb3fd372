// prepare: any recording libsndfile reads, converted to the program's
// format. The converter is a module loaded beside the program when this verb
// runs, so libsndfile and libsoxr are loaded only for it, and it costs no
// second program start as the sound verbs do.
#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "convert/SoundConversion.h"
#include "resources/StringTable.h"

#include <QFile>

#include <cstdio>
#include <dlfcn.h>
#include <limits>
#include <memory>

namespace {

// A new conversion from the module beside this program; null with the
// reason in strFault when the module cannot be loaded. The module stays
// loaded until the program ends.
std::unique_ptr<ISoundConversion> LoadConversion(QString& strFault)
{
    const QString strModule = ProgramFolderFile(QLatin1String(kSoundConversionModule));
    void* pModule = dlopen(QFile::encodeName(strModule).constData(), RTLD_NOW | RTLD_LOCAL);
    const auto create = pModule ? reinterpret_cast<CreateSoundConversionFunction>(
                                      dlsym(pModule, kCreateSoundConversion))
                                : nullptr;
    if (!create) {
        strFault =
            QStringLiteral("Cannot load %1: %2").arg(strModule, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    return std::unique_ptr<ISoundConversion>(create());
}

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
        PrintWarning(LoadResourceString(IDS_SOUND_TOO_LONG) +
                     QStringLiteral(" %1 lasts %2 sec.; trim it before it is stored")
                         .arg(strOut, FormatSeconds(converter.ResultSamples())));
}

} // namespace

int RunPrepare(const CCliArguments& args)
{
    const QStringList& files = args.Operands();
    if (files.size() != 2)
        throw CliUsageError{QLatin1String("expected IN and OUT.wav")};
    const QString& strIn = files[0];
    const QString& strOut = files[1];
    const bool bFromStandardInput = strIn == QLatin1String("-");
    const bool bToStandardOutput = strOut == QLatin1String("-");
    if (!bToStandardOutput) {
        const QString strTargetFault = CheckOutputTarget(strOut);
        if (!strTargetFault.isEmpty())
            return CliFail(strTargetFault);
    }

    QString strFault;
    const std::unique_ptr<ISoundConversion> pConverter = LoadConversion(strFault);
    if (!pConverter)
        return CliFail(strFault);
    ISoundConversion& converter = *pConverter;
    const bool bProgress = !bToStandardOutput && ShowsProgress();
    if (bProgress)
        converter.SetProgress(ShowProgress);
    QByteArray samples;
    CSoundConverter::Outcome outcome;
    if (bFromStandardInput) {
        QByteArray input;
        QString strFault;
        if (!ReadStandardInput(input, std::numeric_limits<qint64>::max(), strFault))
            return CliFail(strFault);
        outcome = converter.ConvertBytes(input, QStringLiteral("standard input"), samples);
    } else {
        outcome = converter.ConvertFile(strIn, samples);
    }
    if (bProgress)
        ClearProgress();
    if (outcome != CSoundConverter::Outcome::Done)
        return CliFail(converter.Fault());
    WarnAboutResult(converter, bToStandardOutput ? QStringLiteral("the result") : strOut);

    const QByteArray image = converter.WaveImage(samples);
    if (bToStandardOutput) {
        if (!WriteStandardOutput(image, strFault))
            return CliFail(strFault);
        return EXIT_DONE;
    }
    COutputFiles output;
    if (!output.Add(strOut, image) || !output.Commit())
        return CliFail(output.Fault());
    PrintLine(QStringLiteral("%1: %2 sec. from %3 Hz, %4 channel(s)")
                  .arg(strOut, FormatSeconds(samples.size()))
                  .arg(converter.SourceRate())
                  .arg(converter.SourceChannels()));
    return EXIT_DONE;
}
