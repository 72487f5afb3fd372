#pragma once

#include "WaveFormat.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ISoundOutput;

// Plays a sound through the output device of the factory in use (takes are
// recorded by CTakeRecorder). It tells its owner what happened by posted
// messages (WM_PHRASE_UPDATE, WM_PHRASE_PLAY_END), never by a call. The devices
// report to the engine, which answers each report by a message posted to
// itself, so the work runs from the queue and never inside a device's signal.
//
// The sound played is not the engine's: it reads it afresh for every buffer,
// so it plays what the sound holds by then.
class CPhraseEngine : public QObject
{
    Q_OBJECT
public:
    enum
    {
        BUFFER_SIZE = 2000, // bytes of each of the two device buffers
    };

    // sound must outlive the engine.
    CPhraseEngine(const QByteArray& sound, QObject* pOwner);
    ~CPhraseEngine() override;

    CPhraseEngine(const CPhraseEngine&) = delete;
    CPhraseEngine& operator=(const CPhraseEngine&) = delete;

    // Playback from the play position. 0 when the sound is empty, the output
    // device is open already or cannot be opened; a device that cannot be
    // opened is reported to the user unless bShowDeviceError is false.
    int Play(const CWaveFormat& format, bool bShowDeviceError);
    // A sound without samples is over at once: the end is posted, no device opens.
    void PlayNothing();
    void StopPlay();
    void SetPlayPos(int nPos);
    // The sound has changed: the next playback starts from its beginning.
    void RewindPlay();
    void ClosePlayDevice();
    bool IsPlaying() const { return m_pWaveOut != nullptr; }
    int GetPlayPos() const { return m_nPlayPos; }
    // The sample being heard: while playing, the start plus what the device
    // has played (the play position runs ahead by the buffers queued), else
    // the play position.
    int GetPlayedPos() const;

    // The sound is gone: the positions go back to 0.
    void ForgetSound();

    // The text of the last sound-device failure, as it was shown to the user;
    // empty while there was none.
    QString GetDeviceError() const { return m_strDeviceError; }

protected:
    bool event(QEvent* pEvent) override;

private:
    void Notify(int nMessage);

    // Device notifications carry the serial of the device that sent them;
    // one from a device closed since is stale.
    int OpenPlayDevice(const CWaveFormat& format, bool bShowError);
    void QueueNextBuffer();
    void OnPlayBufferDone(int nSerial);
    void ShowDeviceError(const QString& strText, bool bShow = true);

    const QByteArray& m_Sound;
    QPointer<QObject> m_pOwner;
    // The two device buffers that take turns: the bytes handed to the output
    // device.
    QByteArray m_aHeaders[2];
    int m_nNextHeader = 0;
    int m_nOutSerial = 0; // counts openings of the output device
    int m_nPlayBase = 0;
    int m_nPlayPos = 0;
    QString m_strDeviceError;
    std::unique_ptr<ISoundOutput> m_pWaveOut;
};
