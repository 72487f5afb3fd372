#pragma once

#include "WaveFormat.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// Error codes of the sound devices; 0 is success.
enum SoundError : int
{
    SOUND_NOERROR = 0,
    SOUND_ERROR = 1,       // unspecified failure
    SOUND_BADDEVICEID = 2, // the device vanished
    SOUND_ALLOCATED = 4,   // the device is in use or refused to start
    SOUND_NODRIVER = 6,    // no device (or no sound server) at all
    SOUND_BADFORMAT = 32,  // the device does not take the format
};

// Text of a code, as the devices report it unless they know better.
QString GetSoundErrorText(int nError);

// Output device, modelled on what the playback engine needs: buffers are
// queued by header number and each comes back once with BufferDone, whether
// it was played or given back by Reset, in the order they were queued.
// Reset gives its buffers back before it returns; every other notification
// comes from the event loop of the thread that owns the device. Receivers
// only queue work in their slots.
class ISoundOutput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // 0 on success, else a SoundError for GetErrorText.
    virtual int Open(const CWaveFormat& format) = 0;
    virtual int Write(int nHeader, const QByteArray& buffer) = 0;
    // While paused, queued buffers wait; Restart lets them play.
    virtual void Pause() = 0;
    virtual void Restart() = 0;
    // Stops playing and gives every queued buffer back; the position is 0
    // and no more buffers are taken until the device is closed.
    virtual void Reset() = 0;
    virtual void Close() = 0;
    // Bytes played since the device was opened (or last reset).
    virtual qint64 GetPosition() const = 0;
    virtual QString GetErrorText(int nError) const { return GetSoundErrorText(nError); }

signals:
    void BufferDone(int nHeader);
    // The device stopped working (the sound server went away).
    void DeviceLost();
};

// Input device: buffers are added by header number and come back with
// DataReady carrying the bytes recorded into them, in the order they were
// added. A format whose rate is 0 records at the device's own rate (no
// resampling by the sound server), which GetRate then tells. Stop gives back
// the buffer being filled with what it holds; Reset gives back all that are
// left; after either nothing more is recorded until the device is closed.
// Close is answered by Closed. Those three notify before they return,
// everything else comes from the event loop.
class ISoundInput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int Open(const CWaveFormat& format) = 0;
    virtual int AddBuffer(int nHeader, int nCapacity) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;
    virtual void Close() = 0;
    // Bytes recorded since the device was started.
    virtual qint64 GetPosition() const = 0;
    // Samples a second of what the open device records.
    virtual int GetRate() const = 0;
    virtual QString GetErrorText(int nError) const { return GetSoundErrorText(nError); }

signals:
    void DataReady(int nHeader, const QByteArray& data);
    void Closed();
    void DeviceLost();
};

// Makes the devices phrases open; the program installs the Qt Multimedia one,
// tests a scripted one. A factory may return nullptr when it has no device.
class ISoundDeviceFactory
{
public:
    virtual ~ISoundDeviceFactory() = default;
    virtual std::unique_ptr<ISoundOutput> CreateOutput() = 0;
    virtual std::unique_ptr<ISoundInput> CreateInput() = 0;
};

// The factory in use (not owned), or nullptr when no sound devices are available.
ISoundDeviceFactory* GetSoundDeviceFactory();
void SetSoundDeviceFactory(ISoundDeviceFactory* pFactory);
