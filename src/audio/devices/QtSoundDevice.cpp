/*
 * Plays and records PCM sound through Qt Multimedia behind the program's device interfaces. In
 * both directions Open picks a device and starts a Qt stream, callers queue buffers under a header
 * number, and a timer moves bytes between queue and stream. Output gives a buffer back once it is
 * played, input once it is full; stopping or resetting can return it sooner. Signals may run a
 * caller's code at once, so the queue is changed before one goes out. A running stream that fails
 * stops the timer and is reported once.
 */
#include "QtSoundDevice.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QProcess>

namespace {

// Feeding and collecting run on this beat; it is well below the quarter of a
// second one buffer lasts.
const int kPumpIntervalMs = 10;
// How long opening an input waits for the server's answer before doing without it.
const int kServerQueryTimeoutMs = 2000;
// The rate an input records at when it does not say its own.
const int kFallbackRate = 48000;

// Converts a PCM format record; an invalid format when Qt has no equivalent.
QAudioFormat ToAudioFormat(const CWaveFormat& format)
{
    // Stays invalid until a sample format, rate and channel count are set, so the early returns
    // below report failure.
    QAudioFormat audioFormat;
    if (format.wFormatTag != 1)
        return audioFormat;
    // Wave samples are unsigned at 8 bits and signed at 16, as in these two Qt formats.
    if (format.wBitsPerSample == 8)
        audioFormat.setSampleFormat(QAudioFormat::UInt8);
    else if (format.wBitsPerSample == 16)
        audioFormat.setSampleFormat(QAudioFormat::Int16);
    else
        return audioFormat;
    audioFormat.setSampleRate(static_cast<int>(format.nSamplesPerSec));
    audioFormat.setChannelCount(format.nChannels);
    return audioFormat;
}

// An underrun only means that the sink ran out of data; it plays on when more is written.
bool IsFailure(QAudio::Error error)
{
    return error != QAudio::NoError && error != QAudio::UnderrunError;
}

// Name of the sound server's default source, empty when it cannot be asked.
QByteArray QueryDefaultSourceName()
{
    QProcess process;
    process.start(QStringLiteral("pactl"), {QStringLiteral("get-default-source")});
    if (!process.waitForFinished(kServerQueryTimeoutMs) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    // The output ends in a line break, which would keep the name from matching a device id.
    return process.readAllStandardOutput().trimmed();
}

} // namespace

CQtSoundOutput::CQtSoundOutput()
{
    // The timer is only set up here; Open starts it once the stream runs.
    m_pump.setInterval(kPumpIntervalMs);
    connect(&m_pump, &QTimer::timeout, this, &CQtSoundOutput::Pump);
}

CQtSoundOutput::~CQtSoundOutput()
{
    StopSink();
}

int CQtSoundOutput::Open(const CWaveFormat& format)
{
    m_format = ToAudioFormat(format);
    if (!m_format.isValid())
        return SOUND_BADFORMAT;
    m_device = QMediaDevices::defaultAudioOutput();
    if (m_device.isNull())
        return SOUND_NODRIVER;
    if (!m_device.isFormatSupported(m_format))
        return SOUND_BADFORMAT;
    // The bytes in one second, 8000 for mono 8-bit sound at 8000 Hz; GetPosition turns playing
    // time into bytes with it.
    m_nBytesPerSecond = m_format.bytesForDuration(1000000);
    const int nError = StartSink();
    if (nError == SOUND_NOERROR)
        m_pump.start();
    return nError;
}

int CQtSoundOutput::StartSink()
{
    m_pSink = std::make_unique<QAudioSink>(m_device, m_format);
    QAudioSink* pSink = m_pSink.get();
    // The handler carries the sink it belongs to, so that OnStateChanged can tell a replaced or
    // closed one from the current one.
    connect(pSink, &QAudioSink::stateChanged, this,
            [this, pSink](QAudio::State state) { OnStateChanged(pSink, state); });
    // The stream belongs to the sink, so StopSink must clear this pointer along with it.
    m_pStream = pSink->start();
    if (!m_pStream || IsFailure(pSink->error())) {
        StopSink();
        return SOUND_ALLOCATED;
    }
    return SOUND_NOERROR;
}

void CQtSoundOutput::StopSink()
{
    // Qt may run the event loop while it tears a stream down: the members
    // are cleared first so the pump finds no sink.
    std::unique_ptr<QAudioSink> pSink = std::move(m_pSink);
    m_pStream = nullptr;
    if (!pSink)
        return;
    // Disconnected first, so that this stop does not reach OnStateChanged.
    pSink->disconnect(this);
    pSink->stop();
}

int CQtSoundOutput::Write(int nHeader, const QByteArray& buffer)
{
    if (m_bLost || m_bReset || !m_pSink)
        return SOUND_BADDEVICEID;
    // The running total after adding is the offset just past this buffer: two buffers of 2000
    // bytes end at 2000 and 4000.
    m_nQueued += buffer.size();
    m_queue.push_back(CQueuedBuffer{nHeader, buffer, 0, m_nQueued});
    return SOUND_NOERROR;
}

// Holds back feeding only: what the sink already has plays on, and Pump still reports buffers that
// finish.
void CQtSoundOutput::Pause()
{
    m_bPaused = true;
}

void CQtSoundOutput::Restart()
{
    m_bPaused = false;
}

void CQtSoundOutput::Reset()
{
    // The sink itself goes at Close: tearing it down may run the event loop,
    // which must not happen inside the engine's own calls.
    m_bReset = true;
    m_pump.stop();
    std::deque<CQueuedBuffer> given;
    // Swapped out first, so a BufferDone handler finds the queue empty and cannot disturb the
    // loop. Buffers come back in order, played or not.
    given.swap(m_queue);
    for (const CQueuedBuffer& buffer : given)
        emit BufferDone(buffer.nHeader);
}

// Buffers still queued are dropped without BufferDone; Reset is the call that gives them back.
void CQtSoundOutput::Close()
{
    m_pump.stop();
    StopSink();
    m_queue.clear();
}

// At 8000 bytes a second, 249999 microseconds are 1999.992 bytes and round to 2000; cut off
// instead, a buffer ending at 2000 would seem unfinished.
qint64 CQtSoundOutput::GetPosition() const
{
    if (!m_pSink || m_bReset || m_nBytesPerSecond == 0)
        return 0;
    // Rounded, so a buffer's end in microseconds maps back to its byte count.
    const qint64 nPlayed = (m_pSink->processedUSecs() * m_nBytesPerSecond + 500000) / 1000000;
    return qMin(nPlayed, m_nFed);
}

void CQtSoundOutput::Pump()
{
    if (!m_pSink)
        return;
    if (!m_bPaused) {
        // Buffers already fed whole have nothing remaining and are passed over; the first one the
        // sink cannot take whole ends the loop, which keeps the bytes in order.
        for (CQueuedBuffer& buffer : m_queue) {
            const qint64 nRemaining = buffer.data.size() - buffer.nFed;
            const qint64 nPiece = qMin(nRemaining, m_pSink->bytesFree());
            if (nPiece > 0) {
                const qint64 nWritten =
                    m_pStream->write(buffer.data.constData() + buffer.nFed, nPiece);
                if (nWritten > 0) {
                    // The sink may take less than it was offered, so the count follows what was
                    // written and the rest goes on a later beat.
                    buffer.nFed += nWritten;
                    m_nFed += nWritten;
                }
            }
            if (buffer.nFed < buffer.data.size())
                break;
        }
    }
    const qint64 nPlayed = GetPosition();
    // Being fed is not enough: the sink must also have played past the buffer's end.
    while (!m_queue.empty() && m_queue.front().nFed == m_queue.front().data.size() &&
           m_queue.front().nStreamEnd <= nPlayed) {
        // The number is copied and the buffer removed before the signal, so a handler may queue
        // more or reset; the loop looks at the queue afresh each time.
        const int nHeader = m_queue.front().nHeader;
        m_queue.pop_front();
        emit BufferDone(nHeader);
    }
}

void CQtSoundOutput::OnStateChanged(QAudioSink* pSink, QAudio::State state)
{
    // Ignores a sink that is no longer current, a stop without an error and a loss already
    // reported.
    if (pSink != m_pSink.get() || state != QAudio::StoppedState || !IsFailure(pSink->error()) ||
        m_bLost)
        return;
    // Set before the signal, so that a Write from its handler is refused.
    m_bLost = true;
    m_pump.stop();
    emit DeviceLost();
}

CQtSoundInput::CQtSoundInput()
{
    m_pump.setInterval(kPumpIntervalMs);
    connect(&m_pump, &QTimer::timeout, this, &CQtSoundInput::Pump);
}

CQtSoundInput::~CQtSoundInput()
{
    StopSource();
}

// The server's answer is tried first, then Qt's own mark, then list order. This blocks while the
// server is asked.
QAudioDevice CQtSoundInput::ChooseInputDevice()
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (inputs.isEmpty())
        return QAudioDevice();
    const QByteArray strDefault = QueryDefaultSourceName();
    for (const QAudioDevice& device : inputs) {
        if (!strDefault.isEmpty() && device.id() == strDefault)
            return device;
    }
    for (const QAudioDevice& device : inputs) {
        if (device.isDefault())
            return device;
    }
    return inputs.first();
}

int CQtSoundInput::Open(const CWaveFormat& format)
{
    m_device = ChooseInputDevice();
    if (m_device.isNull())
        return SOUND_NODRIVER;
    CWaveFormat asked = format;
    // Asked for rate 0, a device that prefers 44100 records at 44100, and one that names no rate
    // at 48000. GetRate then tells the caller which it was. Only the rate is replaced, since
    // ToAudioFormat does not read the record's byte rate.
    if (asked.nSamplesPerSec == 0) {
        const int nOwnRate = m_device.preferredFormat().sampleRate();
        asked.nSamplesPerSec = nOwnRate > 0 ? nOwnRate : kFallbackRate;
    }
    m_format = ToAudioFormat(asked);
    if (!m_format.isValid())
        return SOUND_BADFORMAT;
    if (!m_device.isFormatSupported(m_format))
        return SOUND_BADFORMAT;
    const int nError = StartSource();
    if (nError == SOUND_NOERROR)
        m_pump.start();
    return nError;
}

int CQtSoundInput::StartSource()
{
    m_pSource = std::make_unique<QAudioSource>(m_device, m_format);
    QAudioSource* pSource = m_pSource.get();
    connect(pSource, &QAudioSource::stateChanged, this,
            [this, pSource](QAudio::State state) { OnStateChanged(pSource, state); });
    // Sound is captured from here on, before any Start; Pump throws it away until then.
    m_pStream = pSource->start();
    if (!m_pStream || IsFailure(pSource->error())) {
        StopSource();
        return SOUND_ALLOCATED;
    }
    return SOUND_NOERROR;
}

void CQtSoundInput::StopSource()
{
    // Cleared before the teardown for the same reason as in StopSink: Pump returns when it finds
    // no stream.
    std::unique_ptr<QAudioSource> pSource = std::move(m_pSource);
    m_pStream = nullptr;
    if (!pSource)
        return;
    pSource->disconnect(this);
    pSource->stop();
}

int CQtSoundInput::AddBuffer(int nHeader, int nCapacity)
{
    if (m_bLost)
        return SOUND_BADDEVICEID;
    m_queue.push_back(CQueuedBuffer{nHeader, nCapacity, QByteArray()});
    return SOUND_NOERROR;
}

void CQtSoundInput::Start()
{
    m_nRecorded = 0;
    m_bStarted = true;
}

void CQtSoundInput::Pump()
{
    if (!m_pStream)
        return;
    if (!m_bStarted) {
        // What arrives before Start is not part of any take.
        m_pStream->readAll();
        return;
    }
    while (!m_queue.empty()) {
        CQueuedBuffer& buffer = m_queue.front();
        // Asks only for what the front buffer lacks, 500 bytes when it holds 1500 of 2000, so that
        // the rest is left for the next buffer.
        const QByteArray chunk = m_pStream->read(buffer.nCapacity - buffer.data.size());
        if (chunk.isEmpty())
            return;
        buffer.data.append(chunk);
        m_nRecorded += chunk.size();
        // A part-filled buffer stays at the front and is continued on the next beat.
        if (buffer.data.size() < buffer.nCapacity)
            return;
        // Moved out before the pop, which ends the life of what the reference names; the handler
        // may then queue a new buffer.
        const CQueuedBuffer full = std::move(buffer);
        m_queue.pop_front();
        emit DataReady(full.nHeader, full.data);
    }
}

// Returns the queued buffers in order with whatever they hold, which may be nothing.
void CQtSoundInput::GiveBack()
{
    std::deque<CQueuedBuffer> given;
    given.swap(m_queue);
    for (const CQueuedBuffer& buffer : given)
        emit DataReady(buffer.nHeader, buffer.data);
}

void CQtSoundInput::Stop()
{
    if (!m_bStarted)
        return;
    // Collects what arrived since the last beat, so the end of the take is kept; this must come
    // before m_bStarted is cleared, or Pump would discard it.
    Pump();
    // The source keeps running until Close (see CQtSoundOutput::Reset);
    // what it delivers from now on is dropped.
    m_bStarted = false;
    if (m_queue.empty())
        return;
    // Only the buffer being filled comes back, perhaps empty; those behind it stay queued until
    // Reset or Close.
    const CQueuedBuffer current = std::move(m_queue.front());
    m_queue.pop_front();
    emit DataReady(current.nHeader, current.data);
}

void CQtSoundInput::Reset()
{
    m_bStarted = false;
    m_nRecorded = 0;
    GiveBack();
}

// Buffers still queued are dropped without DataReady. Closed goes out last, when the source is
// gone and the queue empty.
void CQtSoundInput::Close()
{
    m_pump.stop();
    StopSource();
    m_queue.clear();
    emit Closed();
}

// Counts bytes, not samples, and only those read into buffers since Start, not what still waits in
// the source.
qint64 CQtSoundInput::GetPosition() const
{
    return m_nRecorded;
}

void CQtSoundInput::OnStateChanged(QAudioSource* pSource, QAudio::State state)
{
    // The same filter as for output: current source, stopped by an error, not yet reported.
    if (pSource != m_pSource.get() || state != QAudio::StoppedState ||
        !IsFailure(pSource->error()) || m_bLost)
        return;
    m_bLost = true;
    m_pump.stop();
    emit DeviceLost();
}

// Each call makes a new device that the caller owns and has yet to open.
std::unique_ptr<ISoundOutput> CQtSoundDeviceFactory::CreateOutput()
{
    return std::make_unique<CQtSoundOutput>();
}

std::unique_ptr<ISoundInput> CQtSoundDeviceFactory::CreateInput()
{
    return std::make_unique<CQtSoundInput>();
}
