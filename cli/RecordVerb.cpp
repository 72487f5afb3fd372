#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "audio/QtSoundDevice.h"
#include "share/WindowMessages.h"

#include <QCoreApplication>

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
                std::printf("\rrecording %6.2f sec.", m_pPhrase->GetRecPos() / 8000.0);
                std::fflush(stdout);
                if (m_pPhrase->GetRecPos() >= m_nTargetBytes)
                    m_pPhrase->StopRecord();
            }
            return true;
        case WM_PHRASE_RECORD_END:
            m_pPhrase->Reoptimize();
            std::printf("\rrecorded %6.2f sec.\n", m_pPhrase->GetSound().size() / 8000.0);
            QCoreApplication::exit(m_pPhrase->SaveWaveFile(m_strOutput)
                                       ? EXIT_DONE
                                       : CliFail(QLatin1String("Cannot write ") + m_strOutput));
            return true;
        default:
            return QObject::event(pEvent);
        }
    }

private:
    CPhrase* m_pPhrase = nullptr;
    int m_nTargetBytes;
    QString m_strOutput;
};

} // namespace

int RunRecord(const QStringList& args)
{
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) ||
        args[1].startsWith(QLatin1String("--")))
        throw CliUsageError{QLatin1String("expected SECONDS and OUT.wav")};
    bool bOk = false;
    const double dSeconds = args[0].toDouble(&bOk);
    if (!bOk || dSeconds <= 0 || dSeconds > kMaxSeconds)
        throw CliUsageError{QLatin1String("SECONDS must be more than 0 and at most 10")};

    CRecordListener listener(qRound(dSeconds * 8000), args[1]);
    CPhrase phrase(&listener);
    listener.Watch(&phrase);
    // A phrase as the recording dialog keeps it: no chain, an empty sound.
    phrase.Reset(1);

    CQtSoundDeviceFactory factory;
    SetSoundDeviceFactory(&factory);
    const int nExit =
        phrase.StartRecord() ? QCoreApplication::exec() : CliFail(QLatin1String("Cannot record"));
    phrase.CloseRecordDevice();
    SetSoundDeviceFactory(nullptr);
    return nExit;
}
