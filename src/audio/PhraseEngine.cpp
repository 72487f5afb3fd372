#include "PhraseEngine.h"

#include "SoundDevice.h"
#include "share/UserPrompt.h"
#include "share/WindowMessages.h"

#include <algorithm>

namespace {

qintptr ToParam(int nValue)
{
    return static_cast<qintptr>(nValue);
}

} // namespace

CPhraseEngine::CPhraseEngine(const QByteArray& sound, QObject* pOwner)
    : m_Sound(sound), m_pOwner(pOwner)
{
}

CPhraseEngine::~CPhraseEngine()
{
    ClosePlayDevice();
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

void CPhraseEngine::ForgetSound()
{
    m_nPlayBase = 0;
    m_nPlayPos = 0;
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
    if (nType == WM_PHRASE_OUT_DONE) {
        OnPlayBufferDone(static_cast<int>(static_cast<CWindowMessage*>(pEvent)->WParam()));
        return true;
    }
    return QObject::event(pEvent);
}
