/*
 * Plays one .wav file or one stored data-file slot and returns when the playback has ended.
 * RunPlay fills the phrase first and installs the sound device factory only once there is
 * something to play. It then waits in the event loop, where the phrase's messages reach
 * CPlayListener: updates redraw the progress line, and the end message stops the loop with the
 * exit code RunPlay returns.
 */
#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "audio/devices/QtSoundDevice.h"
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
    // Needed before playback starts, since event() uses the pointer without a null test. The
    // phrase is not owned.
    void Watch(const CPhrase* pPhrase) { m_pPhrase = pPhrase; }

protected:
    bool event(QEvent* pEvent) override
    {
        switch (static_cast<int>(pEvent->type())) {
        case WM_PHRASE_UPDATE:
            if (ShowsProgress()) {
                std::printf("\rplaying %6s of %6s sec.",
                            qPrintable(FormatSeconds(m_pPhrase->GetPlayPos())),
                            qPrintable(FormatSeconds(m_pPhrase->GetSound().size())));
                // The progress line has no newline, so without a flush it could stay in the
                // buffer.
                std::fflush(stdout);
            }
            return true;
        case WM_PHRASE_PLAY_END:
            // Forty blanks cover the progress line, which is 29 characters long when both times
            // fit their six places.
            if (ShowsProgress())
                std::printf("\r%-40s\r", "");
            PrintLine(
                QStringLiteral("played %1 sec.").arg(FormatSeconds(m_pPhrase->GetSound().size())));
            // This code becomes the return value of exec() in RunPlay.
            QCoreApplication::exit(EXIT_DONE);
            return true;
        default:
            return QObject::event(pEvent);
        }
    }

private:
    const CPhrase* m_pPhrase = nullptr;
};

// Fills phrase with what slot strSlot of the data file strPath holds: the
// stored sound, as the radio would announce it.
int LoadDataSlot(CPhrase& phrase, const QString& strPath, const QString& strSlot,
                 const QString& strArg)
{
    const int nSlot = ParseSlotNumber(strSlot, strArg);
    CD857Data set;
    if (const int nExit = ReadDataSetFile(set, strPath))
        return nExit;
    // Copied because the data set is local and goes away on return.
    phrase.CopyFrom(*set.GetPhrase(nSlot));
    if (phrase.HasNoSound())
        return CliFail(QStringLiteral("Slot %1 of %2 has no sound").arg(nSlot).arg(strPath));
    return EXIT_DONE;
}

// Fills phrase from "FILE.wav" (through the chain of the options, as the
// program plays a phrase it has imported) or "FILE.D857:N".
int LoadPlayTarget(CPhrase& phrase, const CCliArguments& args)
{
    const QString& strTarget = args.Operands().first();
    // Splits at the last colon, provided no slash follows it: "a:b.D857:3" gives "a:b.D857" and
    // "3". The slot part may be empty, so "x.D857:" matches too and its slot text goes to
    // ParseSlotNumber.
    static const QRegularExpression slotPattern(QStringLiteral("^(.+):([^:/]*)$"));
    const QRegularExpressionMatch match = slotPattern.match(strTarget);
    // A match alone is not enough: a .wav name may hold a colon, and it goes on to the .wav path
    // when the part before the colon is no data file.
    if (match.hasMatch() && !GetDataFileKind(match.captured(1)).isEmpty()) {
        if (HasChainOptions(args))
            throw CliUsageError{QLatin1String("the chain options are for a .wav file; a data-file "
                                              "slot is played as stored")};
        return LoadDataSlot(phrase, match.captured(1), match.captured(2), strTarget);
    }
    // Catches a data file named without a slot before it is loaded as a .wav.
    if (!GetDataFileKind(strTarget).isEmpty())
        throw CliUsageError{QLatin1String("not a data slot: give FILE.D857:N")};
    const OptimizeSettings settings = ChainSettings(args);
    if (const int nExit = LoadWaveInput(phrase, strTarget))
        return nExit;
    return RunChain(phrase, settings, strTarget, EmptiedSound::NothingToPlay);
}

} // namespace

int RunPlay(const CCliArguments& args)
{
    EnsureApplication();
    if (args.Operands().size() != 1)
        throw CliUsageError{QLatin1String("expected one FILE.wav or FILE.D857:N")};

    // Declared before the phrase, which keeps its address, so that the listener is destroyed after
    // it. Watch() then gives the link in the other direction.
    CPlayListener listener;
    CPhrase phrase(&listener);
    listener.Watch(&phrase);
    if (const int nExit = LoadPlayTarget(phrase, args))
        return nExit;

    CQtSoundDeviceFactory factory;
    // Installed after loading, so the early returns above have nothing to undo.
    SetSoundDeviceFactory(&factory);
    // The event loop runs only if playback began; otherwise no end message would come to stop it.
    const int nExit = phrase.Play() ? QCoreApplication::exec()
                                    : CliFailWithDeviceError(phrase, QLatin1String("Cannot play ") +
                                                                         args.Operands().first());
    // The device is closed while its factory is still installed. The factory pointer is then
    // cleared, because it points to a local object.
    phrase.ClosePlayDevice();
    SetSoundDeviceFactory(nullptr);
    return nExit;
}
