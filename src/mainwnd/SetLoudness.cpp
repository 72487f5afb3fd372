/*
 * Measures again the phrases whose stored bytes differ from those kept at the last update, then
 * sorts the finite levels to get the set's median and spread.
 */
#include "mainwnd/SetLoudness.h"

#include "audio/Phrase.h"
#include "convert/SpeechLoudness.h"
#include "data/DData.h"

#include <algorithm>
#include <cmath>

void CSetLoudness::Update(const CDData& data)
{
    m_measures.resize(static_cast<size_t>(data.GetCount()));
    std::vector<double> levels;
    for (int i = 0; i < data.GetCount(); ++i) {
        const QByteArray& sound = data.GetPhrase(i)->GetSound();
        Measure& measure = m_measures[static_cast<size_t>(i)];
        // Shared bytes are never written in place: the same data is the same sound.
        if (sound.constData() != measure.sound.constData() ||
            sound.size() != measure.sound.size()) {
            measure.sound = sound;
            measure.dLufs = sound.isEmpty() ? CSpeechLoudness::kNoSpeech
                                            : CSpeechLoudness::MeasurePhrase(sound);
            ++m_nMeasured;
        }
        if (std::isfinite(measure.dLufs))
            levels.push_back(measure.dLufs);
    }
    std::sort(levels.begin(), levels.end());
    const size_t nCount = levels.size();
    m_dSpread = nCount >= 2 ? levels.back() - levels.front() : -1;
    // An odd count takes the middle level, an even one the mean of the two middle levels: -20,
    // -18, -15 and -10 give a median of -16.5 and a spread of 10.
    if (nCount == 0)
        m_dMedian = CSpeechLoudness::kNoSpeech;
    else
        m_dMedian =
            nCount % 2 ? levels[nCount / 2] : (levels[nCount / 2 - 1] + levels[nCount / 2]) / 2;
}
