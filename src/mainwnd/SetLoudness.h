#pragma once

#include <QByteArray>

#include <limits>
#include <vector>

class CDData;

// The loudness of every phrase of a data set as stored, in LUFS, with the
// set's median and spread. Each phrase is measured again only when its
// stored sound has changed, so that a refresh of 47 long phrases stays cheap.
class CSetLoudness
{
public:
    // Brings the measures up to date with the phrases of data.
    void Update(const CDData& data);

    // The set's median loudness over the phrases with speech;
    // CSpeechLoudness::kNoSpeech while none has any.
    double GetMedian() const { return m_dMedian; }
    // Loudest minus quietest phrase with speech, in LU; negative while fewer
    // than two phrases have speech.
    double GetSpread() const { return m_dSpread; }
    // How many sounds it has measured in all.
    int GetMeasuredCount() const { return m_nMeasured; }

private:
    struct Measure
    {
        // The sound measured: holding it keeps its bytes from being reused,
        // so a phrase whose sound still has the same bytes has not changed.
        QByteArray sound;
        // No sound, no speech.
        double dLufs = -std::numeric_limits<double>::infinity();
    };

    std::vector<Measure> m_measures;
    double m_dMedian = 0;
    double m_dSpread = -1;
    int m_nMeasured = 0;
};
