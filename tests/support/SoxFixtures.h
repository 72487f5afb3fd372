#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cmath>

// Sound fixtures in formats the program itself never writes (16-bit stereo,
// float, FLAC, Ogg), made at run time by sox so the repository holds no
// binaries of them.
inline QString SoxProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("sox"));
}

// Runs sox with args; empty when it worked, else what went wrong.
inline QString RunSox(const QStringList& args)
{
    QProcess sox;
    sox.start(SoxProgram(), args);
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit ||
        sox.exitCode() != 0)
        return QStringLiteral("sox %1 failed: %2")
            .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(sox.readAllStandardError()));
    return QString();
}

// Level and pitch of unsigned 8-bit samples, cheap enough to say whether a
// tone came through as it went in.
struct ToneMeasure
{
    double dRms = 0;       // full scale 1
    double dFrequency = 0; // from the rising zero crossings, at 8000 Hz
};

inline ToneMeasure MeasureTone(const QByteArray& samples)
{
    ToneMeasure measure;
    if (samples.isEmpty())
        return measure;
    double dSum = 0;
    int nRising = 0;
    int nFirst = -1;
    int nLast = -1;
    for (int i = 0; i < samples.size(); ++i) {
        const int nValue = quint8(samples[i]) - 128;
        dSum += double(nValue) * nValue;
        if (i > 0 && quint8(samples[i - 1]) < 128 && quint8(samples[i]) >= 128) {
            if (nFirst < 0)
                nFirst = i;
            else
                ++nRising;
            nLast = i;
        }
    }
    measure.dRms = std::sqrt(dSum / samples.size()) / 128.0;
    if (nRising > 0)
        measure.dFrequency = nRising * 8000.0 / (nLast - nFirst);
    return measure;
}
