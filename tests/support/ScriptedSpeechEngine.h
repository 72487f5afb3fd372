#pragma once

#include "speech/SpeechEngine.h"

#include <QStringList>

#include <cmath>
#include <functional>

// A speech engine for tests: two voices, and for any text a 440 Hz tone in
// 150 ms syllables, one per word, at 16 kHz and a quiet level, so the voice
// stage has work to do. It records the texts it was given; a text containing
// m_strFailOn fails with m_strFault.
class CScriptedSpeechEngine : public ISpeechEngine
{
public:
    static constexpr int kRate = 16000;

    QList<SpeechVoice> Voices() override
    {
        return {{QStringLiteral("test-low"), QStringLiteral("English (test)"),
                 QStringLiteral("scripted")},
                {QStringLiteral("test-de"), QStringLiteral("German (test)"),
                 QStringLiteral("scripted")}};
    }

    bool Synthesise(const QString& strText, const SpeechSettings& settings, SpokenSamples& spoken,
                    QString& strFault) override
    {
        m_texts.append(strText);
        m_settings.append(settings);
        if (m_onSynthesise)
            m_onSynthesise(int(m_texts.size()));
        if (!m_strFailOn.isEmpty() && strText.contains(m_strFailOn)) {
            strFault = m_strFault;
            return false;
        }
        const int nWords = int(strText.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
        const int nSyllable = kRate * 15 / 100;
        const int nPause = kRate * 5 / 100;
        spoken.nSampleRate = kRate;
        spoken.samples.assign(size_t((nSyllable + nPause) * nWords + nPause), 0);
        for (int w = 0; w < nWords && !m_bSilent; ++w) {
            for (int i = 0; i < nSyllable; ++i) {
                const double dTone = std::sin(2 * M_PI * 440 * i / kRate);
                const double dEnvelope = std::pow(std::sin(M_PI * i / nSyllable), 2);
                spoken.samples[size_t(nPause + w * (nSyllable + nPause) + i)] =
                    qint16(1500 * dEnvelope * dTone);
            }
        }
        return true;
    }

    // Told the number of each call, from 1, before it speaks.
    std::function<void(int nCall)> m_onSynthesise;
    QStringList m_texts;
    QList<SpeechSettings> m_settings;
    QString m_strFailOn;
    bool m_bSilent = false; // the words' time in silence: nothing the trims keep
    QString m_strFault = QStringLiteral("the scripted voice cannot say that");
};
