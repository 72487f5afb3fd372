#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "audio/devices/QtSoundDevice.h"
#include "share/WindowMessages.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

const double kMaxSeconds = 10.0;

// Owner of the phrase being recorded: shows the progress, stops the take once
// it is long enough and saves it when the device has closed, as the
// recording dialog does.
class CRecordListener : public QObject
{
public:
    CRecordListener(int nTargetBytes, const QString& strOutput)
        : m_nTargetBytes(nTargetBytes), m_strOutput(strOutput)
    {
    }

    void Watch(CPhrase* pPhrase) { m_pPhrase = pPhrase; }

protected:
    bool event(QEvent* pEvent) override
    {
        switch (static_cast<int>(pEvent->type())) {
        case WM_PHRASE_UPDATE:
            if (m_pPhrase->IsRecording()) {
                if (ShowsProgress()) {
                    std::printf("\rrecording %6s sec.",
                                qPrintable(FormatSeconds(m_pPhrase->GetRecPos())));
                    std::fflush(stdout);
                }
                if (m_pPhrase->GetRecPos() >= m_nTargetBytes)
                    m_pPhrase->StopRecord();
            }
            return true;
        case WM_PHRASE_RECORD_END:
            QCoreApplication::exit(SaveTake());
            return true;
        default:
            return QObject::event(pEvent);
        }
    }

private:
    int SaveTake()
    {
        m_pPhrase->Reoptimize();
        if (ShowsProgress())
            std::printf("\r%-40s\r", "");
        COutputFiles output;
        if (!output.Add(m_strOutput, m_pPhrase->GetWaveImage()) || !output.Commit())
            return CliFail(output.Fault());
        PrintLine(
            QStringLiteral("recorded %1 sec.").arg(FormatSeconds(m_pPhrase->GetSound().size())));
        return EXIT_DONE;
    }

    CPhrase* m_pPhrase = nullptr;
    int m_nTargetBytes;
    QString m_strOutput;
};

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
    // A take that cannot be saved is not recorded at all.
    const QString strTargetFault = CheckOutputTarget(strOut);
    if (!strTargetFault.isEmpty())
        return CliFail(strTargetFault);

    // The take stops at the longest sound a data file holds, so even ten
    // seconds fit a slot.
    const int nTargetBytes =
        std::min(qRound(dSeconds * kSamplesPerSecond), int(CPhrase::MAX_RECORD));
    CRecordListener listener(nTargetBytes, strOut);
    CPhrase phrase(&listener);
    listener.Watch(&phrase);
    // A phrase as the recording dialog keeps it: no chain, an empty sound.
    phrase.Reset(ResetSound::Empty);

    CQtSoundDeviceFactory factory;
    SetSoundDeviceFactory(&factory);
    const int nExit = phrase.StartRecord()
                          ? QCoreApplication::exec()
                          : CliFailWithDeviceError(phrase, QLatin1String("Cannot record"));
    phrase.CloseRecordDevice();
    SetSoundDeviceFactory(nullptr);
    return nExit;
}
