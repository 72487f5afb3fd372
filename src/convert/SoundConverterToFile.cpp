// Kept apart from the conversion itself, so that the loadable converter,
// which never writes files, does not bring in the program's file writing.
#include "SoundConverter.h"

#include "share/SafeFile.h"

CSoundConverter::Outcome CSoundConverter::ConvertToWaveFile(const QString& strSource,
                                                            const QString& strTarget)
{
    QByteArray samples;
    const Outcome outcome = ConvertFile(strSource, samples);
    if (outcome != Outcome::Done)
        return outcome;
    const WholeFileWrite written = WriteWholeFile(strTarget, {MakeWaveImage(samples)});
    if (written.IsDone())
        return Outcome::Done;
    return Fail(QStringLiteral("Cannot write %1: %2").arg(strTarget, written.strError));
}
