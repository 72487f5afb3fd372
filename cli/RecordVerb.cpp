// record: a take from the default input, made into a phrase's sound. The
// device opens before anything else that takes time and listens, so that the
// take begins with the first buffer after the start, not after the sound
// server's start-up; the converter module is loaded only once the take is in.
#include "CliVerbs.h"
#include "ConverterModule.h"
#include "DeviceOpenDeadline.h"

#include "audio/Phrase.h"
#include "audio/TakeRecorder.h"
#include "audio/devices/QtSoundDevice.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

const double kMaxSeconds = 10.0;
// Far beyond the moment an input takes to open, even on a busy machine.
constexpr std::chrono::seconds kOpenDeadline{5};

// Follows one take on a recorder whose device is open: says "recording…"
// when its first buffer is in, shows its length on a terminal, stops it at
// nSamples and says so when the microphone delivers nothing. The event loop
// ends with the take.
class CTakeWatcher : public QObject
{
public:
    CTakeWatcher(CTakeRecorder& recorder, int nSamples) : m_recorder(recorder), m_nSamples(nSamples)
    {
        connect(&recorder, &CTakeRecorder::InputArrived, this, &CTakeWatcher::OnInput);
        connect(&recorder, &CTakeRecorder::StalledChanged, this, &CTakeWatcher::OnStalled);
        connect(&recorder, &CTakeRecorder::TakeEnded, this, &CTakeWatcher::OnEnded);
    }

private:
    void OnInput()
    {
        if (!m_recorder.IsRecording())
            return;
        if (!m_bAnnounced && !IsQuiet()) {
            std::fprintf(stderr, "recording\u2026\n");
            std::fflush(stderr);
        }
        m_bAnnounced = true;
        if (ShowsProgress()) {
            const qint64 nPhraseSamples =
                qint64(m_recorder.GetRecPos()) * kSamplesPerSecond / m_recorder.GetRate();
            std::printf("\rrecording %6s sec.", qPrintable(FormatSeconds(nPhraseSamples)));
            std::fflush(stdout);
        }
        if (m_recorder.GetRecPos() >= m_nSamples)
            m_recorder.StopRecord();
    }

    void OnStalled(bool bStalled)
    {
        if (bStalled)
            PrintWarning(QStringLiteral("the microphone delivers nothing"));
    }

    void OnEnded()
    {
        if (ShowsProgress()) {
            std::printf("\r%-40s\r", "");
            std::fflush(stdout);
        }
        QCoreApplication::quit();
    }

    CTakeRecorder& m_recorder;
    int m_nSamples;
    bool m_bAnnounced = false;
};

// Records about dSeconds into take, a 16-bit .wav image at the device's rate.
// EXIT_DONE, or EXIT_FAILED with the device's text printed.
int RecordTake(double dSeconds, QByteArray& take)
{
    CQtSoundDeviceFactory factory;
    SetSoundDeviceFactory(&factory);
    CTakeRecorder recorder;
    bool bOpen = false;
    {
        const CDeviceOpenDeadline deadline(
            kOpenDeadline, QStringLiteral("Cannot record: the sound server does not answer"));
        bOpen = recorder.OpenRecordDevice();
    }
    if (bOpen) {
        // Never more than a data-file slot holds once at 8 kHz, so that even
        // ten seconds fit a slot.
        const int nRate = recorder.GetRate();
        const int nSamples =
            int(std::min<qint64>(qRound64(dSeconds * nRate),
                                 qint64(CPhrase::MAX_SOUND_LENGTH) * nRate / kSamplesPerSecond));
        CTakeWatcher watcher(recorder, nSamples);
        // The device is open: the take starts.
        recorder.StartRecord(double(CPhrase::MAX_SOUND_LENGTH) / kSamplesPerSecond);
        QCoreApplication::exec();
        // The last buffer ran past the length asked for.
        take = WaveFileImage(Mono16BitFormat(quint32(nRate)),
                             recorder.GetTake().left(qsizetype(nSamples) * 2));
    }
    // Set when the device could not open or was lost during the take.
    const QString strDeviceError = recorder.GetDeviceError();
    recorder.CloseRecordDevice();
    SetSoundDeviceFactory(nullptr);
    return strDeviceError.isEmpty() ? EXIT_DONE : CliFail(strDeviceError);
}

// Makes the take into the phrase's sound with voice and writes it as strOut.
int SavePhrase(const QByteArray& take, const VoiceSettings& voice, const QString& strOut)
{
    QString strFault;
    const std::unique_ptr<ISoundConversion> pConverter = LoadConversion(strFault);
    if (!pConverter)
        return CliFail(strFault);
    pConverter->SetVoice(voice);
    QByteArray samples;
    if (pConverter->ConvertBytes(take, QStringLiteral("the take"), samples) !=
        ConversionOutcome::Done)
        return CliFail(pConverter->Fault());
    // The resampler may round a full take up by a sample.
    samples.truncate(CPhrase::MAX_SOUND_LENGTH);
    COutputFiles output;
    if (!output.Add(strOut, pConverter->WaveImage(samples)) || !output.Commit())
        return CliFail(output.Fault());
    PrintLine(QStringLiteral("recorded %1 sec.").arg(FormatSeconds(samples.size())));
    return EXIT_DONE;
}

} // namespace

int RunRecord(const CCliArguments& args)
{
    EnsureApplication();
    const QStringList& operands = args.Operands();
    if (operands.size() != 2)
        throw CliUsageError{QLatin1String("expected SECONDS and OUT.wav")};
    bool bOk = false;
    const double dSeconds = operands[0].toDouble(&bOk);
    if (!bOk || dSeconds <= 0 || dSeconds > kMaxSeconds)
        throw CliUsageError{QLatin1String("SECONDS must be more than 0 and at most 10")};
    const QString& strOut = operands[1];
    const VoiceSettings voice = VoiceSettingsFor(
        args.Has(QStringLiteral("--as-is")) ? VoicePreset::AsIs : VoicePreset::RadioVoice);
    // A take that cannot be saved is not recorded at all.
    const QString strTargetFault = CheckOutputTarget(strOut);
    if (!strTargetFault.isEmpty())
        return CliFail(strTargetFault);

    QByteArray take;
    if (const int nExit = RecordTake(dSeconds, take))
        return nExit;
    return SavePhrase(take, voice, strOut);
}
