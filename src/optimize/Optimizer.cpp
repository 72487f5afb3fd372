/*
 * Levels and trims 8-bit unsigned sound through nested elements, and stores or rebuilds those
 * elements as short records. Each Run first calls its component's, so data is changed from the
 * innermost element outwards, and WriteRules follows the same order. The trims take the sound's
 * mean as silence and slide a short and a long window inwards from one end until both find voice.
 * An optional trace passes through the same calls and is told of each change, so its counts stay
 * in step with the sound.
 */
#include "Optimizer.h"

#include "share/SampleExtremes.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Thresholds are distances in sample values from the mean. One outside these limits is replaced by
// the default, not by the nearest limit: 40 becomes 15.
const int kMinThreshold = 5;
const int kMaxThreshold = 30;
const int kDefaultThreshold = 15;
const double kMinRatio = 0.1;
const double kMaxRatio = 0.9;
const double kTopDefaultRatio = 0.8;
const double kEndDefaultRatio = 0.4;
// Window lengths in samples: 2 ms and 10 ms at 8000 samples a second.
const int kShortWindow = 16;
const int kLongWindow = 80;
// Lowest minimum for which the level factor 16129 / (127 - min) would clip.
const int kNoClipMinimum = 77;
const qsizetype kLeadIn = 400;    // samples kept before the voice (50 ms)
const qsizetype kTailLength = 16; // samples of mean level that close a trimmed sound

// The mean is rounded down, and an empty sound gives 0, which avoids a division by zero.
int MeanOf(const QByteArray& sound)
{
    const qsizetype nSize = sound.size();
    if (nSize == 0)
        return 0;
    const auto* pData = reinterpret_cast<const quint8*>(sound.constData());
    quint64 nSum = 0;
    for (qsizetype i = 0; i < nSize; ++i)
        nSum += pData[i];
    return static_cast<int>(nSum / static_cast<quint64>(nSize));
}

// Walks nCount samples from pFirst, nStep apart, and returns 0 once nQuota of
// them lie outside [nLow, nHigh] (voice), else the number of samples left when
// the quiet ones reach nCount - nQuota + 1. The direction is a template
// argument so that the loop has no branch on it.
template <int nStep>
int JudgeWindow(const quint8* pFirst, int nCount, int nQuota, quint8 nLow, quint8 nHigh)
{
    // Once this many samples are quiet, the rest cannot fill the quota: with 16 samples and a
    // quota of 13, 4 quiet ones leave at most 12 loud.
    const int nQuietNeeded = nCount - nQuota + 1;
    const unsigned nBand = static_cast<unsigned>(nHigh - nLow);
    int nLoud = 0;
    int nQuiet = 0;
    for (int i = 0; i < nCount; ++i) {
        // One unsigned compare tests both ends of the band.
        if (static_cast<unsigned>(pFirst[i * nStep] - nLow) <= nBand) {
            // The count left includes the sample just judged. Stepping by it is the shortest move
            // that drops this sample from the window; any shorter one would keep all the quiet
            // samples found and fail again. Sixteen quiet samples with a quota of 13 stop at i = 3
            // and give a step of 13.
            if (++nQuiet == nQuietNeeded)
                return nCount - i;
        } else if (++nLoud == nQuota) {
            return 0;
        }
    }
    return 0; // not reached: one of the two counts always completes
}

} // namespace

void COptimizeTrace::RemoveFront(qsizetype nCount)
{
    // What is left of the input goes first; only a count beyond it eats into samples appended by
    // an earlier element.
    const qsizetype nFromInput = std::min(nCount, m_nEnd - m_nBegin);
    m_nBegin += nFromInput;
    m_nAppended -= std::min(m_nAppended, nCount - nFromInput);
}

void COptimizeTrace::KeepFront(qsizetype nKept, qsizetype nAppended)
{
    // nKept counts samples of the sound as it is now, not of the input. With 8000 samples in and
    // 1000 gone from the front, KeepFront(5000, 16) sets the end to 6000: a trailing cut of 2000
    // and an output of 5016.
    const qsizetype nInput = m_nEnd - m_nBegin;
    if (nKept <= nInput) {
        m_nEnd = m_nBegin + nKept;
        m_nAppended = 0;
    } else {
        m_nAppended = std::min(m_nAppended, nKept - nInput);
    }
    m_nAppended += nAppended;
}

void COptimizer::Optimize(QByteArray& sound, COptimizeTrace& trace) const
{
    // Starts afresh, so that a trace can be reused without adding up two runs.
    trace = COptimizeTrace(sound.size());
    Run(sound, &trace);
}

void COptimizer::Run(QByteArray&, COptimizeTrace*) const
{
}

int COptimizer::WriteRules(quint8*, int&) const
{
    return 0;
}

COptimizeDecorator::COptimizeDecorator(std::unique_ptr<COptimizer> pComponent)
    : m_pComponent(std::move(pComponent))
{
}

void COptimizeDecorator::Run(QByteArray& sound, COptimizeTrace* pTrace) const
{
    // A null component is allowed and marks the inner end of the chain.
    if (m_pComponent)
        m_pComponent->Run(sound, pTrace);
}

int COptimizeDecorator::WriteRules(quint8* pBuffer, int& nRoom) const
{
    return m_pComponent ? m_pComponent->WriteRules(pBuffer, nRoom) : 0;
}

int COptimizeDecorator::WriteRecord(quint8* pBuffer, int& nRoom, const quint8* pBody,
                                    int nBodyLength)
{
    // Four bytes of tag and four of length come before the body.
    const int nSize = 8 + nBodyLength;
    if (nSize > nRoom) {
        // With no room left, every later record fails too, so a shorter one cannot slip in after a
        // gap.
        nRoom = 0;
        return 0;
    }
    std::memcpy(pBuffer, "OPT ", 4);
    qToLittleEndian<quint32>(static_cast<quint32>(nBodyLength), pBuffer + 4);
    std::memcpy(pBuffer + 8, pBody, static_cast<size_t>(nBodyLength));
    nRoom -= nSize;
    return nSize;
}

void CSoundLevelOptimizer::Run(QByteArray& sound, COptimizeTrace* pTrace) const
{
    COptimizeDecorator::Run(sound, pTrace);
    const double dFactor = Normalize(sound);
    // Factors multiply, so a chain with two level elements reports their product.
    if (pTrace)
        pTrace->Scale(dFactor);
}

double CSoundLevelOptimizer::Normalize(QByteArray& sound)
{
    const qsizetype nSize = sound.size();
    if (nSize == 0)
        return 1.0;
    const SampleExtremes extremes =
        FindSampleExtremes(reinterpret_cast<const quint8*>(sound.constData()), nSize);
    const int nMin = extremes.nLowest;
    const int nMax = extremes.nHighest;

    double k;
    // True when the lowest sample lies further from the middle than the highest. For 40 and 160,
    // 95 > 40 holds, so the minimum sets the scale: k is 16129 / 87, a factor of about 1.45.
    if (255 - nMax > nMin) {
        // An all-127 sound lands here with a divisor of 0: nothing to scale.
        if (nMin <= 2 || nMin == 127)
            return 1.0;
        // From a minimum of 77 up, the usual factor would map the lowest
        // samples below 0 and clip them; this one maps the minimum onto 0.
        k = nMin >= kNoClipMinimum ? 16384.0 / (128 - nMin) : 16129.0 / (127 - nMin);
    } else {
        // A peak of 253 or more already fills the range. Otherwise the divisor below is at least
        // 1, because this branch is reached only with a maximum of 128 or more.
        if (255 - nMax <= 2)
            return 1.0;
        k = 16129.0 / (nMax - 127);
    }

    quint8 aMap[256];
    for (int b = 0; b < 256; ++b) {
        // Equals 128 + (b - 128) * k / 128, rounded, so 128 stays where it is. With a maximum of
        // 191, k is about 252 and 191 maps to 252. The clamp keeps the cast from wrapping.
        const double dValue = std::floor(b * k / 128.0 + 128.0 - k + 0.5);
        aMap[b] = static_cast<quint8>(std::clamp(dValue, 0.0, 255.0));
    }
    // data() detaches the array, so other holders of the same bytes keep theirs unchanged.
    auto* pData = reinterpret_cast<quint8*>(sound.data());
    for (qsizetype i = 0; i < nSize; ++i)
        pData[i] = aMap[pData[i]];
    return k / 128.0;
}

int CSoundLevelOptimizer::WriteRules(quint8* pBuffer, int& nRoom) const
{
    // The inner records come first and have already reduced nRoom; their length is the offset for
    // this one.
    const int nInner = COptimizeDecorator::WriteRules(pBuffer, nRoom);
    const quint8 aBody[] = {1};
    return nInner + WriteRecord(pBuffer + nInner, nRoom, aBody, sizeof aBody);
}

CCutOptimizer::CCutOptimizer(std::unique_ptr<COptimizer> pComponent, int bEnabled, int nThreshold,
                             double dRatio, double dDefaultRatio)
    : COptimizeDecorator(std::move(pComponent)), m_bEnabled(bEnabled)
{
    // The range is checked before the value is narrowed to a byte; otherwise 266 would wrap round
    // and pass as 10.
    m_nThreshold = static_cast<quint8>(
        nThreshold < kMinThreshold || nThreshold > kMaxThreshold ? kDefaultThreshold : nThreshold);
    m_dRatio = dRatio < kMinRatio || dRatio > kMaxRatio ? dDefaultRatio : dRatio;
}

int CCutOptimizer::GetPercent() const
{
    // Rounds instead of truncating, because a ratio such as 0.29 times 100 comes out just below
    // 29.
    return static_cast<int>(std::lround(m_dRatio * 100.0));
}

int CCutOptimizer::WriteRules(quint8* pBuffer, int& nRoom) const
{
    const int nInner = COptimizeDecorator::WriteRules(pBuffer, nRoom);
    // CreateFromRule reads these bytes in the same order: kind, enabled, threshold, percent.
    const quint8 aBody[] = {static_cast<quint8>(GetKind()), static_cast<quint8>(m_bEnabled),
                            m_nThreshold, static_cast<quint8>(GetPercent())};
    return nInner + WriteRecord(pBuffer + nInner, nRoom, aBody, sizeof aBody);
}

int CCutOptimizer::SetSilenceBand(const QByteArray& sound) const
{
    const int nMean = MeanOf(sound);
    // Both ends are clamped to what a byte holds. The band is stored in the element although Run
    // is const, so one element must not run on two sounds at the same time.
    m_nLow = static_cast<quint8>(std::max(0, nMean - m_nThreshold));
    m_nHigh = static_cast<quint8>(std::min(255, nMean + m_nThreshold));
    return nMean;
}

int CCutOptimizer::ProbeWindow(const quint8* pWindow, int nCount, Direction direction) const
{
    // The ratio's limits keep the quota from 2 to 14 for the short window, so it is never 0 nor
    // the whole window.
    const int nQuota = static_cast<int>(nCount * m_dRatio + 0.5);
    // The window is read towards the end being trimmed, starting from its far side, so that the
    // quiet samples met first allow the longest step.
    return direction == Direction::Backward
               ? JudgeWindow<-1>(pWindow + nCount - 1, nCount, nQuota, m_nLow, m_nHigh)
               : JudgeWindow<1>(pWindow, nCount, nQuota, m_nLow, m_nHigh);
}

CTopCutOptimizer::CTopCutOptimizer(std::unique_ptr<COptimizer> pComponent, int bEnabled,
                                   int nThreshold, double dRatio)
    : CCutOptimizer(std::move(pComponent), bEnabled, nThreshold, dRatio, kTopDefaultRatio)
{
}

void CTopCutOptimizer::Run(QByteArray& sound, COptimizeTrace* pTrace) const
{
    // The component runs even when this trim is off, since being disabled concerns this element
    // alone.
    COptimizeDecorator::Run(sound, pTrace);
    if (!m_bEnabled)
        return;
    // Measured after the component's run, so the threshold applies to levelled samples when a
    // level element lies inside.
    SetSilenceBand(sound);
    const qsizetype nSize = sound.size();
    const auto* pData = reinterpret_cast<const quint8*>(sound.constData());
    // Both windows start at n and must lie inside the sound; the long one is
    // judged only when the short one finds voice.
    qsizetype n = 0;
    // A sound shorter than the long window never enters the loop and is cleared below.
    while (n + kLongWindow <= nSize) {
        const int nShort = ProbeWindow(pData + n, kShortWindow, Direction::Backward);
        if (nShort > 0) {
            n += nShort;
        } else if (ProbeWindow(pData + n, kLongWindow, Direction::Backward) == 0) {
            // With voice found at 1000, 600 samples go and the voice then starts at 400. With less
            // than the lead-in before it, nothing is cut.
            if (n >= kLeadIn) {
                sound.remove(0, n - kLeadIn);
                if (pTrace)
                    pTrace->RemoveFront(n - kLeadIn);
            }
            return;
        } else {
            // A short burst filled the small window but not the large one; moving by one sample
            // tries every later start around it.
            ++n;
        }
    }
    // No voice was found, so the trace is told that everything went, including samples an earlier
    // element appended.
    if (pTrace)
        pTrace->RemoveFront(nSize);
    sound.clear();
}

CEndCutOptimizer::CEndCutOptimizer(std::unique_ptr<COptimizer> pComponent, int bEnabled,
                                   int nThreshold, double dRatio)
    : CCutOptimizer(std::move(pComponent), bEnabled, nThreshold, dRatio, kEndDefaultRatio)
{
}

void CEndCutOptimizer::Run(QByteArray& sound, COptimizeTrace* pTrace) const
{
    COptimizeDecorator::Run(sound, pTrace);
    if (!m_bEnabled)
        return;
    // The mean of the whole sound is kept for the closing samples, as it can no longer be taken
    // once the end is cut.
    const int nMean = SetSilenceBand(sound);
    const qsizetype nSize = sound.size();
    const auto* pData = reinterpret_cast<const quint8*>(sound.constData());
    // Both windows end at n and must lie inside the sound; the long one is
    // judged only when the short one finds voice.
    qsizetype n = nSize;
    while (n >= kLongWindow) {
        const int nShort = ProbeWindow(pData + n - kShortWindow, kShortWindow, Direction::Forward);
        if (nShort > 0) {
            n -= nShort;
        } else if (ProbeWindow(pData + n - kLongWindow, kLongWindow, Direction::Forward) == 0) {
            // Cuts only when the result gets shorter despite the closing samples. Of 8000 samples
            // with voice ending at 6000, 6016 remain; with voice ending at 7990, the sound stays
            // as it is.
            if (n + kTailLength < nSize) {
                sound.truncate(n);
                sound.append(kTailLength, static_cast<char>(nMean));
                if (pTrace)
                    pTrace->KeepFront(n, kTailLength);
            }
            return;
        } else {
            --n;
        }
    }
    if (pTrace)
        pTrace->KeepFront(0, 0);
    sound.clear();
}

std::unique_ptr<COptimizer> CreateFromRule(const quint8* pBody, int nLength,
                                           std::unique_ptr<COptimizer> pComponent)
{
    // Handing the component back keeps the chain built so far when a record cannot be used.
    if (nLength < 1)
        return pComponent;
    switch (pBody[0]) {
    case 1:
        return std::make_unique<CSoundLevelOptimizer>(std::move(pComponent));
    case 2:
    case 3:
        if (nLength < 4)
            return pComponent;
        // Values out of range are left to the constructor: a percent of 95 gives 0.95, above the
        // limit, and a leading trim falls back to 0.8.
        if (pBody[0] == 2)
            return std::make_unique<CTopCutOptimizer>(std::move(pComponent), pBody[1], pBody[2],
                                                      pBody[3] / 100.0);
        return std::make_unique<CEndCutOptimizer>(std::move(pComponent), pBody[1], pBody[2],
                                                  pBody[3] / 100.0);
    default:
        return pComponent;
    }
}

std::unique_ptr<COptimizer> CreateOptimizerChain(const OptimizeSettings& settings)
{
    std::unique_ptr<COptimizer> pChain = std::make_unique<COptimizeDecorator>();
    if (settings.bSoundLevel)
        pChain = std::make_unique<CSoundLevelOptimizer>(std::move(pChain));
    // A trim that is off is still built, so its threshold and percent are written with the chain's
    // records and can be read back.
    pChain = std::make_unique<CTopCutOptimizer>(
        std::move(pChain), settings.bTopCut, settings.nTopThreshold, settings.nTopPercent / 100.0);
    return std::make_unique<CEndCutOptimizer>(std::move(pChain), settings.bEndCut,
                                              settings.nEndThreshold, settings.nEndPercent / 100.0);
}

ChainContents ReadChainSettings(const COptimizer* pChain)
{
    ChainContents contents;
    OptimizeSettings& settings = contents.settings;
    const auto readTrim = [](const CCutOptimizer& cut, bool& bHas, bool& bOn, int& nThreshold,
                             int& nPercent) {
        bHas = true;
        bOn = cut.IsEnabled();
        nThreshold = cut.GetThreshold();
        nPercent = cut.GetPercent();
    };
    // From the outermost element in, so that the innermost of a kind is read last.
    for (const COptimizer* pElement = pChain; pElement; pElement = pElement->GetComponent()) {
        const int nKind = pElement->GetKind();
        // The kind is only a number, so the cast confirms that the element really has trim
        // settings to read.
        const auto* pCut = dynamic_cast<const CCutOptimizer*>(pElement);
        // Only ever switched on, so a level element anywhere in the chain counts.
        if (nKind == 1)
            settings.bSoundLevel = true;
        else if (nKind == 2 && pCut)
            readTrim(*pCut, contents.bHasTopCut, settings.bTopCut, settings.nTopThreshold,
                     settings.nTopPercent);
        else if (nKind == 3 && pCut)
            readTrim(*pCut, contents.bHasEndCut, settings.bEndCut, settings.nEndThreshold,
                     settings.nEndPercent);
    }
    return contents;
}
