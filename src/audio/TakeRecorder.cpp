/*
 * Keeps an input device open, measures the buffers it delivers and, while a take runs, appends
 * them to the take. Queued signals bring the buffers to OnData, which hands each header back to
 * the device, so the same three go round until the device closes. Failures and a lost device end
 * in CloseRecordDevice too, which ends a running take but keeps its samples.
 */
#include "TakeRecorder.h"

#include "SoundDevice.h"
#include "WaveFormat.h"
#include "share/SampleExtremes.h"
#include "share/SpeechSpan.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// Buffers of 20 ms, three queued at a time: the take, the level meter and the
// position move on every one, and the device always has one to fill.
constexpr int kBufferMs = 20;
constexpr int kBuffersQueued = 3;
constexpr int kStallCheckMs = 100;
constexpr int kFullScale = 32768;
// A take whose loudest sample stays under this (-50 dBFS) holds nothing a
// voice stage could bring up without bringing up the noise.
constexpr int kSilentPeak = 104;

} // namespace

CTakeRecorder::CTakeRecorder(QObject* pParent) : QObject(pParent)
{
    m_stallCheck.setInterval(kStallCheckMs);
    connect(&m_stallCheck, &QTimer::timeout, this, &CTakeRecorder::CheckStall);
}

CTakeRecorder::~CTakeRecorder()
{
    // Nobody is told of a take that ends with its recorder.
    m_bRecording = false;
    CloseRecordDevice();
}

bool CTakeRecorder::Fail(int nError)
{
    // The text is fetched before the close, which gives up the device that words it.
    m_strDeviceError = m_pWaveIn ? m_pWaveIn->GetErrorText(nError) : GetSoundErrorText(nError);
    CloseRecordDevice();
    return false;
}

bool CTakeRecorder::OpenRecordDevice()
{
    if (m_pWaveIn)
        return true;
    m_strDeviceError.clear();
    ISoundDeviceFactory* pFactory = GetSoundDeviceFactory();
    m_pWaveIn = pFactory ? pFactory->CreateInput() : nullptr;
    if (!m_pWaveIn)
        return Fail(SOUND_NODRIVER);
    int nError = m_pWaveIn->Open(Mono16BitFormat(0));
    if (nError != SOUND_NOERROR)
        return Fail(nError);
    m_nRate = m_pWaveIn->GetRate();
    // A sample takes two bytes: at 44100 Hz, 20 ms are 882 samples or 1764 bytes. The minimum of 2
    // leaves room for one sample at very low rates.
    m_nBufferBytes = std::max(2, m_nRate * kBufferMs / 1000 * 2);

    const int nSerial = ++m_nInSerial;
    connect(
        m_pWaveIn.get(), &ISoundInput::DataReady, this,
        [this, nSerial](int nHeader, const QByteArray& data) { OnData(nSerial, nHeader, data); },
        Qt::QueuedConnection);
    connect(
        m_pWaveIn.get(), &ISoundInput::DeviceLost, this, [this, nSerial] { OnDeviceLost(nSerial); },
        Qt::QueuedConnection);
    for (int nHeader = 0; nHeader < kBuffersQueued && nError == SOUND_NOERROR; ++nHeader)
        nError = m_pWaveIn->AddBuffer(nHeader, m_nBufferBytes);
    if (nError != SOUND_NOERROR)
        return Fail(nError);
    m_pWaveIn->Start();
    m_nInputPeak = 0;
    m_bInputClipped = false;
    m_sinceInput.start();
    m_stallCheck.start();
    return true;
}

void CTakeRecorder::CloseRecordDevice()
{
    if (m_bRecording)
        EndTake();
    m_stallCheck.stop();
    SetStalled(false);
    // Closed from the start: what it still reports belongs to no take.
    std::unique_ptr<ISoundInput> pDevice = std::move(m_pWaveIn);
    if (!pDevice)
        return;
    // A report still waiting in the event queue carries the old serial, so OnData and OnDeviceLost
    // drop it even when a new device is open by then.
    ++m_nInSerial;
    pDevice->disconnect(this);
    pDevice->Reset();
    pDevice->Close();
}

bool CTakeRecorder::StartRecord(double dMaxSeconds)
{
    if (!OpenRecordDevice())
        return false;
    m_Take.clear();
    // The seconds become whole samples before the doubling, so the limit never splits a sample:
    // 1.5 s at 44100 Hz gives 66150 samples, 132300 bytes. A negative length counts as 0, and such
    // a take ends, empty, at the first buffer.
    m_nTakeLimit = int(std::max(0.0, dMaxSeconds) * m_nRate) * 2;
    m_bRecording = true;
    return true;
}

void CTakeRecorder::StopRecord()
{
    if (m_bRecording)
        EndTake();
}

void CTakeRecorder::EndTake()
{
    // The flag falls before the signal, so a slot that stops the take or closes the device does
    // not end it twice.
    m_bRecording = false;
    emit TakeEnded();
}

bool CTakeRecorder::IsTakeSilent() const
{
    const qsizetype nCount = m_Take.size() / 2;
    if (FindLargestExcursion16(m_Take.constData(), nCount) < kSilentPeak)
        return true;
    std::vector<float> samples(static_cast<size_t>(nCount));
    for (qsizetype i = 0; i < nCount; ++i)
        samples[size_t(i)] =
            float(qFromLittleEndian<qint16>(m_Take.constData() + 2 * i)) / float(kFullScale);
    return SpeechFinder::Find(samples.data(), samples.size(), double(m_nRate)).IsEmpty();
}

QByteArray CTakeRecorder::GetTakeWaveImage() const
{
    return WaveFileImage(Mono16BitFormat(quint32(m_nRate)), m_Take);
}

void CTakeRecorder::OnData(int nSerial, int nHeader, const QByteArray& data)
{
    if (nSerial != m_nInSerial || !m_pWaveIn)
        return;
    const int nSamples = int(data.size() / 2);
    m_nInputPeak = FindLargestExcursion16(data.constData(), nSamples);
    // Samples reach 32767 upwards and 32768 downwards; testing from 32767 catches both ends.
    m_bInputClipped = m_nInputPeak >= kFullScale - 1;
    m_sinceInput.restart();
    SetStalled(false);

    bool bFull = false;
    if (m_bRecording) {
        // With 1000 bytes of room left, a 1764-byte buffer adds its first 1000 and the take is
        // full.
        const qsizetype nRoom = std::max<qsizetype>(0, m_nTakeLimit - m_Take.size());
        m_Take.append(data.constData(), std::min<qsizetype>(nRoom, nSamples * 2));
        bFull = m_Take.size() >= m_nTakeLimit;
    }
    // The buffer goes back before the signals, because their slots may stop the take or close the
    // device. For the same reason m_bRecording and m_pWaveIn are tested again after them.
    const int nError = m_pWaveIn->AddBuffer(nHeader, m_nBufferBytes);
    emit InputArrived();
    if (bFull && m_bRecording)
        EndTake();
    if (nError != SOUND_NOERROR && m_pWaveIn)
        Fail(nError);
}

void CTakeRecorder::OnDeviceLost(int nSerial)
{
    if (nSerial != m_nInSerial || !m_pWaveIn)
        return;
    // The take keeps what came in before.
    Fail(SOUND_BADDEVICEID);
}

void CTakeRecorder::CheckStall()
{
    // The clock starts when the device opens, so one that never delivers a buffer also counts as
    // stalled.
    if (m_pWaveIn && m_sinceInput.elapsed() >= kStallMs)
        SetStalled(true);
}

void CTakeRecorder::SetStalled(bool bStalled)
{
    if (bStalled == m_bStalled)
        return;
    m_bStalled = bStalled;
    emit StalledChanged(bStalled);
}
