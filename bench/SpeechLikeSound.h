#pragma once

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <random>

// A repeatable sound that looks like speech to the optimisers: quiet noise
// for nSilence samples at each end and, between them, syllables of a voiced
// tone with noise under a rising and falling envelope, separated by short
// pauses.
inline QByteArray SpeechLikeSound(int nLength, int nSilence)
{
    std::mt19937 random(857);
    std::uniform_int_distribution<int> hiss(-2, 2);
    std::uniform_int_distribution<int> noise(-20, 20);
    const double dPi = 3.14159265358979;
    const int nSyllable = 1200; // 150 ms
    const int nPause = 400;     // 50 ms
    QByteArray sound(nLength, '\0');
    for (int i = 0; i < nLength; ++i) {
        int nValue = 128 + hiss(random);
        const int nVoiced = i - nSilence;
        if (nVoiced >= 0 && i < nLength - nSilence) {
            const int nInSyllable = nVoiced % (nSyllable + nPause);
            if (nInSyllable < nSyllable) {
                const double dEnvelope = std::sin(dPi * nInSyllable / nSyllable);
                const double dTone = 70.0 * std::sin(2.0 * dPi * 180.0 * i / 8000.0) +
                                     30.0 * std::sin(2.0 * dPi * 720.0 * i / 8000.0);
                nValue = 128 + static_cast<int>(dEnvelope * (dTone + noise(random)));
            }
        }
        sound[i] = static_cast<char>(std::clamp(nValue, 0, 255));
    }
    return sound;
}
