#pragma once

#include "audio/SoundDevice.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

// Sound devices driven by the test: it decides when each queued buffer comes
// back, what the device reports as its position and when the device dies, so
// the engine's logic runs deterministically. Installed as the device factory
// for the lifetime of the object. The devices add no signals of their own,
// so they need no moc.

class CScriptedSoundOutput : public ISoundOutput
{
public:
    struct Buffer
    {
        int nHeader;
        QByteArray data;
    };

    explicit CScriptedSoundOutput(int nOpenError) : m_nOpenError(nOpenError) {}

    int Open(const CWaveFormat& format) override
    {
        m_format = format;
        return m_nOpenError;
    }
    int Write(int nHeader, const QByteArray& buffer) override
    {
        m_queue.append({nHeader, buffer});
        m_written.append(buffer);
        ++m_nWrites;
        return SOUND_NOERROR;
    }
    void Pause() override { m_bPaused = true; }
    void Restart() override { m_bPaused = false; }
    void Reset() override
    {
        const QList<Buffer> given = m_queue;
        m_queue.clear();
        m_nPosition = 0;
        for (const Buffer& buffer : given)
            emit BufferDone(buffer.nHeader);
    }
    void Close() override { m_bClosed = true; }
    qint64 GetPosition() const override { return m_nPosition; }
    QString GetErrorText(int nError) const override
    {
        return QStringLiteral("Scripted output error %1").arg(nError);
    }

    // The oldest queued buffer has been played: the position moves past it
    // and it comes back. False when nothing is queued.
    bool CompleteNext()
    {
        if (m_queue.isEmpty())
            return false;
        const Buffer buffer = m_queue.takeFirst();
        m_nPosition += buffer.data.size();
        emit BufferDone(buffer.nHeader);
        return true;
    }
    void SetPosition(qint64 nPosition) { m_nPosition = nPosition; }
    void Lose() { emit DeviceLost(); }

    CWaveFormat m_format;
    QList<Buffer> m_queue;
    QByteArray m_written; // every byte ever written, in order
    int m_nWrites = 0;
    bool m_bPaused = false;
    bool m_bClosed = false;

private:
    int m_nOpenError;
    qint64 m_nPosition = 0;
};

class CScriptedSoundInput : public ISoundInput
{
public:
    struct Buffer
    {
        int nHeader;
        int nCapacity;
        QByteArray data;
    };

    explicit CScriptedSoundInput(int nOpenError) : m_nOpenError(nOpenError) {}

    int Open(const CWaveFormat& format) override
    {
        m_format = format;
        if (m_format.nSamplesPerSec == 0) {
            m_format.nSamplesPerSec = quint32(m_nOwnRate);
            m_format.nAvgBytesPerSec = quint32(m_nOwnRate) * m_format.nBlockAlign;
        }
        return m_nOpenError;
    }
    int GetRate() const override { return int(m_format.nSamplesPerSec); }
    int AddBuffer(int nHeader, int nCapacity) override
    {
        m_queue.append({nHeader, nCapacity, QByteArray()});
        return SOUND_NOERROR;
    }
    void Start() override { m_bStarted = true; }
    void Stop() override
    {
        if (!m_bStarted)
            return;
        m_bStarted = false;
        if (!m_queue.isEmpty()) {
            const Buffer current = m_queue.takeFirst();
            emit DataReady(current.nHeader, current.data);
        }
    }
    void Reset() override
    {
        m_bStarted = false;
        const QList<Buffer> given = m_queue;
        m_queue.clear();
        for (const Buffer& buffer : given)
            emit DataReady(buffer.nHeader, buffer.data);
    }
    void Close() override
    {
        m_bClosed = true;
        emit Closed();
    }
    qint64 GetPosition() const override { return m_nPosition; }
    QString GetErrorText(int nError) const override
    {
        return QStringLiteral("Scripted input error %1").arg(nError);
    }

    // The microphone delivers bytes: they fill the queued buffers in turn and
    // each full buffer comes back. Returns the bytes taken; none while the
    // device is not started or has no buffer.
    int Feed(const QByteArray& bytes)
    {
        int nTaken = 0;
        while (m_bStarted && nTaken < bytes.size() && !m_queue.isEmpty()) {
            Buffer& head = m_queue.first();
            const int n = qMin(head.nCapacity - static_cast<int>(head.data.size()),
                               static_cast<int>(bytes.size()) - nTaken);
            head.data.append(bytes.mid(nTaken, n));
            nTaken += n;
            m_nPosition += n;
            if (head.data.size() == head.nCapacity) {
                const Buffer full = m_queue.takeFirst();
                emit DataReady(full.nHeader, full.data);
            }
        }
        return nTaken;
    }
    void Lose() { emit DeviceLost(); }

    CWaveFormat m_format;
    QList<Buffer> m_queue;
    bool m_bStarted = false;
    bool m_bClosed = false;
    // The rate a device asked for its own records at.
    int m_nOwnRate = 16000;

private:
    int m_nOpenError;
    qint64 m_nPosition = 0;
};

class CScriptedSoundFactory : public ISoundDeviceFactory
{
public:
    CScriptedSoundFactory() { SetSoundDeviceFactory(this); }
    ~CScriptedSoundFactory() override { SetSoundDeviceFactory(nullptr); }

    CScriptedSoundFactory(const CScriptedSoundFactory&) = delete;
    CScriptedSoundFactory& operator=(const CScriptedSoundFactory&) = delete;

    std::unique_ptr<ISoundOutput> CreateOutput() override
    {
        auto pDevice = std::make_unique<CScriptedSoundOutput>(m_nOutputOpenError);
        m_pOutput = pDevice.get();
        ++m_nOutputsCreated;
        return pDevice;
    }
    std::unique_ptr<ISoundInput> CreateInput() override
    {
        auto pDevice = std::make_unique<CScriptedSoundInput>(m_nInputOpenError);
        m_pInput = pDevice.get();
        ++m_nInputsCreated;
        return pDevice;
    }

    // Error codes the next devices' Open returns.
    int m_nOutputOpenError = SOUND_NOERROR;
    int m_nInputOpenError = SOUND_NOERROR;
    // The devices made last; null once their phrase has closed them.
    QPointer<CScriptedSoundOutput> m_pOutput;
    QPointer<CScriptedSoundInput> m_pInput;
    int m_nOutputsCreated = 0;
    int m_nInputsCreated = 0;
};
