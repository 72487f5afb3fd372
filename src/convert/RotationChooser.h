#pragma once

#include "audio/VoiceSettings.h"

#include <vector>

// Turns a voice's phase as far as it needs, and no further: the rotator
// smears the low harmonics a little, which a smooth voice does not need,
// while a low, peaky voice needs it to keep its speech under the trims and
// its peaks near the limiter's ceiling. Each layout, from none to the full
// one, is judged on the sound at the gain the stage will give it.
class CRotationChooser
{
public:
    // dGain: the linear gain the stage applies after the rotator; dCeiling:
    // the limiter's, full scale 1.
    CRotationChooser(double dGain, double dCeiling, double dSampleRate);

    // Rotates samples (after the band filters, before the gain) in place and
    // returns the layout chosen: None, Mild or Full.
    PhaseRotation Rotate(std::vector<float>& samples) const;

    // What a layout leaves the sound, at the gain.
    struct Finding
    {
        double dPeakCutDb;  // how far its peak rises over the ceiling, 0 for not at all
        double dVoiceShare; // the most samples any 10 ms window holds outside
                            // the trims' silence band, as a share of the window
    };
    Finding Judge(const std::vector<float>& samples) const;

private:
    double m_dGain;
    double m_dCeiling;
    double m_dSampleRate;
};
