#pragma once

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// Speech-like sounds made of stretches, each of a kind at a peak level in
// dBFS, as unsigned 8-bit samples at 8000 Hz: what the speech finder and
// the trims are judged on.
class CSoundMaker
{
public:
    static constexpr int kSpeechRate = 8000;

    CSoundMaker& Silence(double dSeconds)
    {
        return Add(dSeconds, [](int) { return 0.0; });
    }
    // A vowel: a 140 Hz buzz with a few harmonics.
    CSoundMaker& Vowel(double dSeconds, double dDb)
    {
        const double dAmp = std::pow(10.0, dDb / 20.0) / 1.8;
        return Add(dSeconds, [dAmp](int n) {
            double d = 0;
            for (int h = 1; h <= 4; ++h)
                d += std::sin(2 * M_PI * 140.0 * h * n / kSpeechRate) / h;
            return dAmp * d;
        });
    }
    // A fricative such as "f" or "s": noise.
    CSoundMaker& Hiss(double dSeconds, double dDb) { return Noise(dSeconds, dDb); }
    CSoundMaker& Noise(double dSeconds, double dDb)
    {
        const double dAmp = std::pow(10.0, dDb / 20.0);
        return Add(dSeconds, [this, dAmp](int) {
            return dAmp * std::uniform_real_distribution<double>(-1, 1)(m_random);
        });
    }
    CSoundMaker& Click(double dDb)
    {
        m_samples.push_back(float(std::pow(10.0, dDb / 20.0)));
        m_samples.push_back(-m_samples.back());
        return *this;
    }
    // Mains hum at dDb over everything made so far and anything after.
    CSoundMaker& Hum(double dDb)
    {
        m_dHum = std::pow(10.0, dDb / 20.0);
        return *this;
    }

    QByteArray EightBit() const
    {
        QByteArray bytes;
        for (size_t n = 0; n < m_samples.size(); ++n) {
            const double d =
                m_samples[n] + m_dHum * std::sin(2 * M_PI * 50.0 * double(n) / kSpeechRate);
            bytes.append(char(std::clamp(int(std::lround(128 + d * 127)), 0, 255)));
        }
        return bytes;
    }

    static qsizetype At(double dSeconds) { return qsizetype(std::lround(dSeconds * kSpeechRate)); }

private:
    template <class Make> CSoundMaker& Add(double dSeconds, Make make)
    {
        const int nCount = int(std::lround(dSeconds * kSpeechRate));
        for (int n = 0; n < nCount; ++n)
            m_samples.push_back(float(make(n)));
        return *this;
    }

    std::vector<float> m_samples;
    std::mt19937 m_random{7};
    double m_dHum = 0;
};
