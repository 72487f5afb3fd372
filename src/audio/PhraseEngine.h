#pragma once

#include "WaveFormat.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ISoundInput;
class ISoundOutput;

// Plays a sound and records takes through the sound devices of the factory in
// use. It tells its owner what happened by posted messages (WM_PHRASE_UPDATE,
// WM_PHRASE_PLAY_END, WM_PHRASE_RECORD_END), never by a call. The devices
// report to the engine, which answers each report by a message posted to
// itself, so the work runs from the queue and never inside a device's signal.
//
// The sound played is not the engine's: it reads it afresh for every buffer,
// so it plays what the sound holds by then. A take is the engine's until it
// ends; TakeRecorded then hands it over.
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

    // Recording of a take in the fixed format, which stops by itself after
    // nLimit bytes. 0 when the input device is open already or cannot be opened.
    int StartRecord(int nLimit);
    void StopRecord();
    void CloseRecordDevice();
    bool IsRecordDeviceOpen() const { return m_pWaveIn != nullptr; }
    bool IsRecording() const { return m_bRecording; }
    int GetRecPos() const { return m_nRecPos; }
    // The latest recorded buffer's largest excursion from 128 (0..128) and
    // whether it reached 0 or 255; both reset when a recording starts.
    int GetInputPeak() const { return m_nInputPeak; }
    bool IsInputClipped() const { return m_bInputClipped; }

    // The sound is gone: the positions go back to 0 and a take being
    // recorded starts over.
    void ForgetSound();

    // The text of the last sound-device failure, as it was shown to the user;
    // empty while there was none.
    QString GetDeviceError() const { return m_strDeviceError; }

signals:
    // A take with samples has ended; the device closes after this returns.
    void TakeRecorded(const QByteArray& take);

protected:
    bool event(QEvent* pEvent) override;

private:
    void Notify(int nMessage);

    // Device notifications carry the serial of the device that sent them;
    // one from a device closed since is stale.
    int OpenPlayDevice(const CWaveFormat& format, bool bShowError);
    void QueueNextBuffer();
    void OnPlayBufferDone(int nSerial);
    int OpenRecordDevice();
    int CollectRecordedBuffer();
    void OnRecordBufferDone(int nSerial);
    void EndTake();
    void ShowDeviceError(const QString& strText, bool bShow = true);

    const QByteArray& m_Sound;
    QPointer<QObject> m_pOwner;
    // The two device buffers that take turns: the bytes handed to the output
    // device, or the bytes the input device recorded into it.
    QByteArray m_aHeaders[2];
    int m_nNextHeader = 0;
    int m_nOutSerial = 0; // counts openings of the output device
    int m_nInSerial = 0;  // counts openings of the input device
    int m_nPlayBase = 0;
    int m_nPlayPos = 0;
    QByteArray m_Take;
    int m_nTakeLimit = 0;
    int m_nRecPos = 0;
    bool m_bRecording = false;
    int m_nInputPeak = 0;
    bool m_bInputClipped = false;
    QString m_strDeviceError;
    std::unique_ptr<ISoundOutput> m_pWaveOut;
    std::unique_ptr<ISoundInput> m_pWaveIn;
};
