#pragma once

#include "audio/SoundDevice.h"

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QTimer>

#include <deque>
#include <memory>

class QAudioSink;
class QAudioSource;
class QIODevice;

// Output through QAudioSink in push mode. The sink's own buffer is smaller
// than one of ours and the sound server holds playback back until it is
// full, so each queued buffer is fed in pieces as room appears, and a buffer
// comes back once the sink has played past its end.
class CQtSoundOutput : public ISoundOutput
{
    Q_OBJECT
public:
    CQtSoundOutput();
    ~CQtSoundOutput() override;

    int Open(const CWaveFormat& format) override;
    int Write(int nHeader, const QByteArray& buffer) override;
    void Pause() override;
    void Restart() override;
    void Reset() override;
    void Close() override;
    qint64 GetPosition() const override;

private:
    struct CQueuedBuffer
    {
        int nHeader;
        QByteArray data;
        qint64 nFed;       // bytes already handed to the sink
        qint64 nStreamEnd; // stream offset just past the buffer
    };

    int StartSink();
    void StopSink();
    void Pump();
    void OnStateChanged(QAudioSink* pSink, QAudio::State state);

    QAudioDevice m_device;
    QAudioFormat m_format;
    int m_nBytesPerSecond = 0;
    std::unique_ptr<QAudioSink> m_pSink;
    QIODevice* m_pStream = nullptr;
    std::deque<CQueuedBuffer> m_queue;
    qint64 m_nQueued = 0; // bytes queued since the sink started
    qint64 m_nFed = 0;    // bytes handed to the sink since it started
    bool m_bPaused = false;
    bool m_bReset = false; // takes no more buffers
    bool m_bLost = false;
    QTimer m_pump;
};

// Input through QAudioSource in push mode. Bytes are read only into queued
// buffers; what arrives while none is queued waits in the source.
class CQtSoundInput : public ISoundInput
{
    Q_OBJECT
public:
    CQtSoundInput();
    ~CQtSoundInput() override;

    int Open(const CWaveFormat& format) override;
    int AddBuffer(int nHeader, int nCapacity) override;
    void Start() override;
    void Stop() override;
    void Reset() override;
    void Close() override;
    qint64 GetPosition() const override;
    int GetRate() const override { return m_format.sampleRate(); }

    // The input the sound server records from by default when it can be
    // found among the inputs Qt lists (Qt marks none as default), else the
    // first; a null device when there is no input.
    static QAudioDevice ChooseInputDevice();

private:
    struct CQueuedBuffer
    {
        int nHeader;
        int nCapacity;
        QByteArray data;
    };

    int StartSource();
    void StopSource();
    void Pump();
    void GiveBack();
    void OnStateChanged(QAudioSource* pSource, QAudio::State state);

    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<QAudioSource> m_pSource;
    QIODevice* m_pStream = nullptr;
    std::deque<CQueuedBuffer> m_queue;
    qint64 m_nRecorded = 0;
    bool m_bStarted = false;
    bool m_bLost = false;
    QTimer m_pump;
};

// Devices over Qt Multimedia (the sound server of the desktop).
class CQtSoundDeviceFactory : public ISoundDeviceFactory
{
public:
    std::unique_ptr<ISoundOutput> CreateOutput() override;
    std::unique_ptr<ISoundInput> CreateInput() override;
};
