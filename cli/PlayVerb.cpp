#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "audio/QtSoundDevice.h"
#include "data/D857Data.h"
#include "share/WindowMessages.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

namespace {

// Owner of the phrase being played: shows the progress and ends the event
// loop when the playback has ended.
class CPlayListener : public QObject
{
public:
    void Watch(const CPhrase* pPhrase) { m_pPhrase = pPhrase; }

protected:
    bool event(QEvent* pEvent) override
    {
        switch (static_cast<int>(pEvent->type())) {
        case WM_PHRASE_UPDATE:
            std::printf("\rplaying %6.2f of %6.2f sec.", m_pPhrase->GetPlayPos() / 8000.0,
                        m_pPhrase->GetSound().size() / 8000.0);
            std::fflush(stdout);
            return true;
        case WM_PHRASE_PLAY_END:
            std::printf("\rplayed%-30s\n", "");
            QCoreApplication::exit(EXIT_DONE);
            return true;
        default:
            return QObject::event(pEvent);
        }
    }

private:
    const CPhrase* m_pPhrase = nullptr;
};

// Fills phrase from "FILE.wav" or "FILE.D857:N"; EXIT_DONE or a printed failure.
int LoadPlayTarget(CPhrase& phrase, const QString& strTarget)
{
    static const QRegularExpression slotPattern(QStringLiteral("^(.+):(\\d+)$"));
    const QRegularExpressionMatch match = slotPattern.match(strTarget);
    if (match.hasMatch() && !GetDataFileKind(match.captured(1)).isEmpty()) {
        const int nSlot = match.captured(2).toInt();
        if (nSlot >= CDData::PHRASE_COUNT)
            throw CliUsageError{QStringLiteral("slot %1 does not exist (0 to 46)").arg(nSlot)};
        CD857Data set;
        if (const int nExit = ReadDataSetFile(set, match.captured(1)))
            return nExit;
        phrase.CopyFrom(*set.GetPhrase(nSlot));
        if (phrase.HasNoSound())
            return CliFail(QStringLiteral("Slot %1 has no sound").arg(nSlot));
        return EXIT_DONE;
    }
    return LoadWaveInput(phrase, strTarget);
}

} // namespace

int RunPlay(const QStringList& arguments)
{
    QStringList args = arguments;
    const OptimizeSettings settings = TakeOnlyChainOptions(args);
    if (args.size() != 1)
        throw CliUsageError{QLatin1String("expected one FILE.wav or FILE.D857:N")};

    CPlayListener listener;
    CPhrase phrase(&listener);
    listener.Watch(&phrase);
    if (const int nExit = LoadPlayTarget(phrase, args[0]))
        return nExit;
    // As the program plays a phrase: its own file when it still exists,
    // through the chain of the options.
    phrase.EnsureLoaded();
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();

    CQtSoundDeviceFactory factory;
    SetSoundDeviceFactory(&factory);
    const int nExit =
        phrase.Play() ? QCoreApplication::exec() : CliFail(QLatin1String("Cannot play ") + args[0]);
    phrase.ClosePlayDevice();
    SetSoundDeviceFactory(nullptr);
    return nExit;
}
