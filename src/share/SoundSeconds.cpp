/*
 * Integer arithmetic turns a sample count into seconds: 400 gives 5, padded to "0.05".
 */
#include "SoundSeconds.h"

QString FormatSeconds(qint64 nSamples)
{
    const qint64 nHundredths = nSamples * 100 / kSamplesPerSecond;
    return QStringLiteral("%1.%2")
        .arg(nHundredths / 100)
        .arg(nHundredths % 100, 2, 10, QLatin1Char('0'));
}
