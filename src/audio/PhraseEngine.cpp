#include "PhraseEngine.h"

#include "SoundDevice.h"
#include "share/SampleExtremes.h"
#include "share/UserPrompt.h"
#include "share/WindowMessages.h"

#include <algorithm>

namespace {

qintptr ToParam(int nValue)
{
    return static_cast<qintptr>(nValue);
}

void MeasurePeak(const char* pBytes, int nCount, int& nPeak, bool& bClipped)
{
    const SampleExtremes extremes =
        FindSampleExtremes(reinterpret_cast<const quint8*>(pBytes), nCount);
    nPeak = nCount == 0 ? 0 : std::max(128 - extremes.nLowest, extremes.nHighest - 128);
    bClipped = nCount > 0 && (extremes.nLowest == 0 || extremes.nHighest == 255);
}

} // namespace

CPhraseEngine::CPhraseEngine(const QByteArray& sound, QObject* pOwner)
    : m_Sound(sound), m_pOwner(pOwner)
{
}

CPhraseEngine::~CPhraseEngine()
{
    ClosePlayDevice();
    CloseRecordDevice();
}

void CPhraseEngine::Notify(int nMessage)
{
    PostWindowMessage(m_pOwner, nMessage);
}

int CPhraseEngine::OpenPlayDevice(const CWaveFormat& format, bool bShowError)
{
    ISoundDeviceFactory* pFactory = GetSoundDeviceFactory();
    std::unique_ptr<ISoundOutput> pDevice = pFactory ? pFactory->CreateOutput() : nullptr;
    if (!pDevice) {
        ShowDeviceError(GetSoundErrorText(SOUND_NODRIVER), bShowError);
        return SOUND_NODRIVER;
    }
    const int nError = pDevice->Open(format);
    if (nError != SOUND_NOERROR) {
        ShowDeviceError(pDevice->GetErrorText(nError), bShowError);
        return nError;
    }

    const int nSerial = ++m_nOutSerial;
    connect(pDevice.get(), &ISoundOutput::BufferDone, this,
            [this, nSerial] { PostWindowMessage(this, WM_PHRASE_OUT_DONE, ToParam(nSerial)); });
    connect(
        pDevice.get(), &ISoundOutput::DeviceLost, this,
        [this, nSerial] {
            if (nSerial == m_nOutSerial && m_pWaveOut)
                StopPlay();
        },
        Qt::QueuedConnection);
    m_pWaveOut = std::move(pDevice);
    m_nNextHeader = 0;
    return SOUND_NOERROR;
}

void CPhraseEngine::QueueNextBuffer()
{
    if (!m_pWaveOut)
        return;
    const int nLength = static_cast<int>(m_Sound.size());
    int n = BUFFER_SIZE;
    if (m_nPlayPos + n >= nLength)
        n = nLength - m_nPlayPos;
    if (n <= 0)
        return;

    const int nHeader = m_nNextHeader;
    m_nNextHeader ^= 1;
    QByteArray& header = m_aHeaders[nHeader];
    header = m_Sound.mid(m_nPlayPos, n);
    m_nPlayPos += n;
    const int nError = m_pWaveOut->Write(nHeader, header);
    if (nError != SOUND_NOERROR)
        ShowDeviceError(m_pWaveOut->GetErrorText(nError));
}

int CPhraseEngine::Play(const CWaveFormat& format, bool bShowDeviceError)
{
    m_strDeviceError.clear();
    if (m_Sound.isEmpty() || m_pWaveOut ||
        OpenPlayDevice(format, bShowDeviceError) != SOUND_NOERROR)
        return 0;

    m_nPlayBase = m_nPlayPos;
    m_pWaveOut->Pause();
    QueueNextBuffer();
    QueueNextBuffer();
    m_nNextHeader = 0;
    m_pWaveOut->Restart();
    // With the cursor at the end nothing was queued and no buffer will come
    // back: the end test runs from the queue all the same.
    if (m_nPlayPos == m_nPlayBase)
        PostWindowMessage(this, WM_PHRASE_OUT_DONE, ToParam(m_nOutSerial));
    Notify(WM_PHRASE_UPDATE);
    return 1;
}

void CPhraseEngine::OnPlayBufferDone(int nSerial)
{
    const bool bOpen = m_pWaveOut && nSerial == m_nOutSerial;
    const int nLength = static_cast<int>(m_Sound.size());
    if (m_nPlayPos < nLength) {
        if (bOpen)
            QueueNextBuffer();
        Notify(WM_PHRASE_UPDATE);
        return;
    }
    // m_nPlayBase follows every move of the cursor (SetPlayPos), so base plus
    // bytes played reaches the length exactly when all that was queued is heard.
    if (bOpen && m_nPlayBase + m_pWaveOut->GetPosition() >= nLength) {
        ClosePlayDevice();
        m_nPlayBase = 0;
        m_nPlayPos = 0;
        Notify(WM_PHRASE_PLAY_END);
    }
}

void CPhraseEngine::PlayNothing()
{
    m_strDeviceError.clear();
    Notify(WM_PHRASE_PLAY_END);
}

int CPhraseEngine::GetPlayedPos() const
{
    if (!m_pWaveOut)
        return m_nPlayPos;
    const qint64 nHeard = m_nPlayBase + m_pWaveOut->GetPosition();
    return static_cast<int>(std::min<qint64>(nHeard, m_nPlayPos));
}

void CPhraseEngine::StopPlay()
{
    ClosePlayDevice();
    if (!m_Sound.isEmpty()) {
        m_nPlayPos = 0;
        m_nPlayBase = 0;
    }
    Notify(WM_PHRASE_PLAY_END);
}

void CPhraseEngine::SetPlayPos(int nPos)
{
    if (m_Sound.isEmpty())
        return;
    const int nNewPos = qBound(0, nPos, static_cast<int>(m_Sound.size()));
    // While playing, the base moves with the cursor so the end test keeps
    // counting what has been queued since the device was opened.
    m_nPlayBase += nNewPos - m_nPlayPos;
    m_nPlayPos = nNewPos;
    if (!m_pWaveOut)
        m_nPlayBase = nNewPos;
}

void CPhraseEngine::RewindPlay()
{
    if (!m_Sound.isEmpty())
        m_nPlayPos = 0;
    m_nPlayBase = 0;
}

void CPhraseEngine::ClosePlayDevice()
{
    // The engine counts as closed from the start: a device may run the event
    // loop while it shuts down, and messages handled then must find it closed.
    std::unique_ptr<ISoundOutput> pDevice = std::move(m_pWaveOut);
    if (!pDevice)
        return;
    pDevice->Reset();
    for (QByteArray& header : m_aHeaders)
        header.clear();
    m_nNextHeader = 0;
    pDevice->Close();
    pDevice.reset();
    if (!m_Sound.isEmpty() && m_nPlayPos >= m_Sound.size()) {
        m_nPlayPos = 0;
        m_nPlayBase = 0;
    }
}

int CPhraseEngine::OpenRecordDevice()
{
    m_nNextHeader = 0;
    ISoundDeviceFactory* pFactory = GetSoundDeviceFactory();
    std::unique_ptr<ISoundInput> pDevice = pFactory ? pFactory->CreateInput() : nullptr;
    if (!pDevice) {
        ShowDeviceError(GetSoundErrorText(SOUND_NODRIVER));
        return SOUND_NODRIVER;
    }
    int nError = pDevice->Open(kFixedWaveFormat);
    if (nError != SOUND_NOERROR) {
        ShowDeviceError(pDevice->GetErrorText(nError));
        return nError;
    }

    const int nSerial = ++m_nInSerial;
    connect(pDevice.get(), &ISoundInput::DataReady, this,
            [this, nSerial](int nHeader, const QByteArray& data) {
                if (nSerial == m_nInSerial && m_pWaveIn && (nHeader == 0 || nHeader == 1))
                    m_aHeaders[nHeader] = data;
                PostWindowMessage(this, WM_PHRASE_IN_DATA, ToParam(nSerial));
            });
    connect(pDevice.get(), &ISoundInput::Closed, this, [this] { Notify(WM_PHRASE_RECORD_END); });
    connect(
        pDevice.get(), &ISoundInput::DeviceLost, this,
        [this, nSerial] {
            if (nSerial != m_nInSerial || !m_pWaveIn)
                return;
            // Buffers still in a dead device are lost; the take keeps the rest.
            m_bRecording = false;
            EndTake();
        },
        Qt::QueuedConnection);
    m_pWaveIn = std::move(pDevice);
    for (int nHeader = 0; nHeader < 2; ++nHeader) {
        m_aHeaders[nHeader].clear();
        nError = m_pWaveIn->AddBuffer(nHeader, BUFFER_SIZE);
    }
    if (nError != SOUND_NOERROR)
        ShowDeviceError(m_pWaveIn->GetErrorText(nError));
    return nError;
}

int CPhraseEngine::StartRecord(int nLimit)
{
    if (m_pWaveIn || OpenRecordDevice() != SOUND_NOERROR)
        return 0;
    m_nNextHeader = 0;
    m_Take.clear();
    m_nTakeLimit = nLimit;
    m_nInputPeak = 0;
    m_bInputClipped = false;
    m_pWaveIn->Start();
    m_bRecording = true;
    Notify(WM_PHRASE_UPDATE);
    return 1;
}

int CPhraseEngine::CollectRecordedBuffer()
{
    if (!m_pWaveIn)
        return 0;
    const int nHeader = m_nNextHeader;
    m_nNextHeader ^= 1;
    QByteArray& header = m_aHeaders[nHeader];
    // The buffer that crosses the limit gives only the bytes up to it.
    const int n = static_cast<int>(
        std::min<qsizetype>(header.size(), std::max<qsizetype>(0, m_nTakeLimit - m_Take.size())));
    if (n == 0) {
        header.clear();
        return 0;
    }
    m_Take.append(header.constData(), n);
    MeasurePeak(header.constData(), n, m_nInputPeak, m_bInputClipped);
    m_nRecPos += n;
    header.clear();
    if (m_bRecording) {
        const int nError = m_pWaveIn->AddBuffer(nHeader, BUFFER_SIZE);
        if (nError != SOUND_NOERROR)
            ShowDeviceError(m_pWaveIn->GetErrorText(nError));
    }
    return n;
}

void CPhraseEngine::OnRecordBufferDone(int nSerial)
{
    // A buffer of a device closed since only refreshes the owner; it must not
    // end a take that has started after it.
    const bool bCurrent = m_pWaveIn && nSerial == m_nInSerial;
    const int n = bCurrent ? CollectRecordedBuffer() : 0;
    Notify(WM_PHRASE_UPDATE);
    if (!bCurrent)
        return;
    if (m_pWaveIn->GetPosition() >= m_nTakeLimit)
        m_bRecording = false;
    if (n == 0 || !m_bRecording)
        EndTake();
}

void CPhraseEngine::EndTake()
{
    if (!m_Take.isEmpty()) {
        if (!m_Sound.isEmpty())
            m_nPlayPos = 0;
        m_nRecPos = 0;
        emit TakeRecorded(m_Take);
        m_Take.clear();
    }
    CloseRecordDevice();
}

void CPhraseEngine::StopRecord()
{
    m_bRecording = false;
    if (m_pWaveIn) {
        m_pWaveIn->Stop();
        m_pWaveIn->Reset();
    }
    if (!m_Take.isEmpty())
        m_nRecPos = 0;
}

void CPhraseEngine::CloseRecordDevice()
{
    // Closed from the start, as in ClosePlayDevice.
    std::unique_ptr<ISoundInput> pDevice = std::move(m_pWaveIn);
    if (!pDevice)
        return;
    pDevice->Reset();
    for (QByteArray& header : m_aHeaders)
        header.clear();
    m_nNextHeader = 0;
    pDevice->Close();
}

void CPhraseEngine::ForgetSound()
{
    m_nPlayBase = 0;
    m_nPlayPos = 0;
    m_nRecPos = 0;
    m_Take.clear();
}

void CPhraseEngine::ShowDeviceError(const QString& strText, bool bShow)
{
    m_strDeviceError = strText;
    if (bShow)
        GetUserPrompt().ShowMessage(m_pOwner, strText.left(256), PromptStyle::ErrorOk);
}

bool CPhraseEngine::event(QEvent* pEvent)
{
    const int nType = static_cast<int>(pEvent->type());
    if (nType == WM_PHRASE_OUT_DONE || nType == WM_PHRASE_IN_DATA) {
        const int nSerial = static_cast<int>(static_cast<CWindowMessage*>(pEvent)->WParam());
        if (nType == WM_PHRASE_OUT_DONE)
            OnPlayBufferDone(nSerial);
        else
            OnRecordBufferDone(nSerial);
        return true;
    }
    return QObject::event(pEvent);
}
