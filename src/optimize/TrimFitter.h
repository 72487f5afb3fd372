#pragma once

#include "Optimizer.h"
#include "share/SpeechSpan.h"

#include <QByteArray>

// Trim settings fitted to the speech in one sound: of the settings the
// options panel offers, each trim gets those that remove the most of what
// is not speech while cutting at most 10 ms of the speech SpeechFinder finds.
// A trim that cannot remove anything without cutting speech stays off. The
// level normalisation is left as the user set it, and runs first as it does
// in every chain.
struct TrimFit
{
    enum class Result
    {
        Fitted,    // settings hold the fitted choices
        Unchanged, // the fitted choices would make the same sound: keep what there is
        NoSpeech,  // no speech found, so nothing to fit to
    };

    Result result = Result::NoSpeech;
    OptimizeSettings settings; // the fitted choices, or the current ones
    SpeechSpan speech;
};

TrimFit FitTrims(const QByteArray& raw, const OptimizeSettings& current);
