#pragma once

#include "WaveFormat.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// Output device, modelled on what the playback engine needs: buffers are
// queued by header number and each comes back once with BufferDone, whether
// it was played or given back by Reset. Notifications arrive on the thread
// that owns the device, in order, never from inside a call.
class ISoundOutput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // 0 on success, else an error code for GetErrorText.
    virtual int Open(const CWaveFormat& format) = 0;
    virtual int Write(int nHeader, const QByteArray& buffer) = 0;
    virtual void Pause() = 0;
    virtual void Restart() = 0;
    virtual void Reset() = 0;
    virtual void Close() = 0;
    // Bytes played since the device was opened.
    virtual qint64 GetPosition() const = 0;
    virtual QString GetErrorText(int nError) const = 0;

signals:
    void BufferDone(int nHeader);
    // The device stopped working (the sound server went away).
    void DeviceLost();
};

// Input device: buffers are added by header number and come back with
// DataReady carrying the bytes recorded; Close is answered by Closed.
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
    // Bytes recorded since the device was opened.
    virtual qint64 GetPosition() const = 0;
    virtual QString GetErrorText(int nError) const = 0;

signals:
    void DataReady(int nHeader, const QByteArray& data);
    void Closed();
    void DeviceLost();
};

// Makes the devices phrases open; the program installs the Qt Multimedia one,
// tests a scripted one.
class ISoundDeviceFactory
{
public:
    virtual ~ISoundDeviceFactory() = default;
    virtual std::unique_ptr<ISoundOutput> CreateOutput() = 0;
    virtual std::unique_ptr<ISoundInput> CreateInput() = 0;
};

// The factory in use, or nullptr when no sound devices are available.
ISoundDeviceFactory* GetSoundDeviceFactory();
void SetSoundDeviceFactory(ISoundDeviceFactory* pFactory);
