/*
 * Runs a chain over a private copy of a sound and turns the resulting trace into numbers and
 * sentences. Compute fills all the members together and Clear empties them together, so the text
 * methods can combine them freely. Cuts and speech are both counted in samples of the raw sound,
 * which lets them be compared.
 */
#include "ChainPreview.h"

#include "share/SoundSeconds.h"

#include <QString>
#include <QStringList>

namespace {

// A stretch cut or kept, in seconds: never as nothing when it is something.
QString StretchText(qsizetype nSamples)
{
    // At 8000 samples a second, 30 samples last 0.00375 s and would read as "0.00"; a true zero
    // still does.
    const QString strSeconds = FormatSeconds(nSamples);
    return nSamples > 0 && strSeconds == QLatin1String("0.00") ? QStringLiteral("less than 0.01 s")
                                                               : strSeconds + QStringLiteral(" s");
}

} // namespace

void CChainPreview::Compute(const QByteArray& raw, const COptimizer* pChain)
{
    m_Raw = raw;
    // A deep copy: the chain writes into it, and the raw sound is shared with
    // the phrase.
    m_Processed = QByteArray(raw.constData(), raw.size());
    // Set even without a chain, so that the trace then reports the full length, no cuts and a
    // factor of 1.
    m_Trace = COptimizeTrace(raw.size());
    m_Speech = SpeechSpan();
    m_SpeechCut = SpeechCut();
    if (!pChain)
        return;
    pChain->Optimize(m_Processed, m_Trace);
    // The speech is sought in the raw sound, not the processed one, because the trace's cuts are
    // positions in the raw sound.
    m_Speech = SpeechFinder::FindInPhrase(raw);
    m_SpeechCut = SpeechCutBy(m_Speech, m_Trace);
}

void CChainPreview::Clear()
{
    m_Raw.clear();
    m_Processed.clear();
    m_Trace = COptimizeTrace();
    m_Speech = SpeechSpan();
    m_SpeechCut = SpeechCut();
}

QList<SpeechSpan> CChainPreview::CutSpeechStretches() const
{
    QList<SpeechSpan> stretches;
    if (!m_SpeechCut.IsNoticeable())
        return stretches;
    // The cut's two values are lengths counted inwards from the ends of the speech: for speech
    // from 1000 to 9000, cuts of 600 and 400 give 1000 to 1600 and 8600 to 9000.
    if (m_SpeechCut.nStart > 0)
        stretches.append({m_Speech.nBegin, m_Speech.nBegin + m_SpeechCut.nStart});
    if (m_SpeechCut.nEnd > 0)
        stretches.append({m_Speech.nEnd - m_SpeechCut.nEnd, m_Speech.nEnd});
    return stretches;
}

QString CChainPreview::Summary() const
{
    const auto lengthText = [](qsizetype nSamples) {
        // One sample is one byte, so the same count serves for both.
        return QStringLiteral("%1 s, %2 bytes")
            .arg(FormatSeconds(nSamples))
            .arg(static_cast<qint64>(nSamples));
    };
    QString strText =
        lengthText(GetRawLength()) + QStringLiteral(" \u2192 ") + lengthText(GetProcessedLength());
    // An exact comparison works because an untouched sound reports exactly 1.0.
    if (GetLevelFactor() != 1.0)
        strText += QStringLiteral(", level \u00d7%1").arg(GetLevelFactor(), 0, 'f', 2);
    return strText;
}

QString CChainPreview::KeptInWords() const
{
    const QString strWhole = FormatSeconds(GetRawLength()) + QStringLiteral(" s");
    // Handled first, since a sound trimmed to nothing would otherwise be told as one long cut at
    // an end.
    if (GetProcessed().isEmpty())
        return QStringLiteral("The trims keep nothing of the %1.").arg(strWhole);
    QStringList cuts;
    if (GetLeadingCut() > 0)
        cuts.append(StretchText(GetLeadingCut()) + QStringLiteral(" at the start"));
    if (GetTrailingCut() > 0)
        cuts.append(StretchText(GetTrailingCut()) + QStringLiteral(" at the end"));
    if (cuts.isEmpty())
        return QStringLiteral("The trims keep all of the %1.").arg(strWhole);
    // Worked out from the cuts, not from the processed length, which may include appended samples
    // that were never in the sound.
    const qsizetype nKept = GetRawLength() - GetLeadingCut() - GetTrailingCut();
    return QStringLiteral("The trims keep %1 of the %2: they cut %3.")
        .arg(StretchText(nKept), strWhole, cuts.join(QStringLiteral(" and ")));
}

QString CChainPreview::SpeechCutInWords() const
{
    if (GetProcessed().isEmpty() || !m_SpeechCut.IsNoticeable())
        return QString();
    return QStringLiteral("The trims cut %1.").arg(m_SpeechCut.InWords());
}
