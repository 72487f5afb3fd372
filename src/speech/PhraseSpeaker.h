#pragma once

#include "speech/PronunciationList.h"
#include "speech/SpeechEngine.h"

#include <QByteArray>
#include <QString>

class ISoundConversion;

// Speaks a text into a phrase's sound: the pronunciations applied, the
// engine's samples taken through the converter's "Radio voice" stage (band,
// loudness, limiter) to 8000 Hz and 8 bits, so a spoken phrase is as loud as
// an imported one.
class CPhraseSpeaker
{
public:
    // Neither is owned; both outlive the speaker.
    CPhraseSpeaker(ISpeechEngine& engine, ISoundConversion& conversion);

    void SetPronunciations(const CPronunciationList& pronunciations)
    {
        m_pronunciations = pronunciations;
    }

    // samples: the 8-bit result. False with Fault() saying why.
    bool Speak(const QString& strText, const SpeechSettings& settings, QByteArray& samples);
    const QString& Fault() const { return m_strFault; }

private:
    bool Fail(const QString& strFault);

    ISpeechEngine& m_engine;
    ISoundConversion& m_conversion;
    CPronunciationList m_pronunciations;
    QString m_strFault;
};
