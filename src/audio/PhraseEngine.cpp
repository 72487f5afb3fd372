// Playback and recording of a phrase through the sound devices.
#include "Phrase.h"

#include "SoundDevice.h"
#include "share/WindowMessages.h"

void CPhrase::SetPlayPos(int nPos)
{
    if (m_Sound.isEmpty())
        return;
    m_nPlayPos = nPos;
    if (!m_hWaveOut)
        m_nPlayBase = nPos;
}

void CPhrase::ClosePlayDevice()
{
    if (!m_hWaveOut)
        return;
    m_hWaveOut->Reset();
    for (CWaveHeader& header : m_aHeaders)
        header = CWaveHeader();
    m_hWaveOut->Close();
    m_hWaveOut.reset();
    if (!m_Sound.isEmpty() && m_nPlayPos >= m_Sound.size()) {
        m_nPlayPos = 0;
        m_nPlayBase = 0;
    }
}

void CPhrase::CloseRecordDevice()
{
    if (!m_hWaveIn)
        return;
    m_hWaveIn->Reset();
    for (CWaveHeader& header : m_aHeaders)
        header = CWaveHeader();
    m_nNextHeader = 0;
    m_hWaveIn->Close();
    m_hWaveIn.reset();
}

bool CPhrase::event(QEvent* pEvent)
{
    return QObject::event(pEvent);
}
