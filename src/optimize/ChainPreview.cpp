#include "ChainPreview.h"

#include "share/SoundSeconds.h"

#include <QString>

void CChainPreview::Compute(const QByteArray& raw, const COptimizer* pChain)
{
    m_Raw = raw;
    // A deep copy: the chain writes into it, and the raw sound is shared with
    // the phrase.
    m_Processed = QByteArray(raw.constData(), raw.size());
    if (pChain)
        pChain->Optimize(m_Processed, m_Trace);
    else
        m_Trace = COptimizeTrace(raw.size());
}

void CChainPreview::Clear()
{
    m_Raw.clear();
    m_Processed.clear();
    m_Trace = COptimizeTrace();
}

QString CChainPreview::Summary() const
{
    const auto lengthText = [](qsizetype nSamples) {
        return QStringLiteral("%1 s, %2 bytes")
            .arg(FormatSeconds(nSamples))
            .arg(static_cast<qint64>(nSamples));
    };
    QString strText =
        lengthText(GetRawLength()) + QStringLiteral(" \u2192 ") + lengthText(GetProcessedLength());
    if (GetLevelFactor() != 1.0)
        strText += QStringLiteral(", level \u00d7%1").arg(GetLevelFactor(), 0, 'f', 2);
    return strText;
}
