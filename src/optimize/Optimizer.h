#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

// What one run of a chain did to the sound it was given, for showing it
// before it is applied: the trims only ever drop a stretch at the start or at
// the end and may append a closing stretch, and the level normalisation
// scales the excursions from the middle. The elements report each step; the
// counts are in samples of the sound the run started with.
class COptimizeTrace
{
public:
    explicit COptimizeTrace(qsizetype nLength = 0) : m_nLength(nLength), m_nEnd(nLength) {}

    qsizetype GetInputLength() const { return m_nLength; }
    // Samples of the input removed before and after the stretch that is kept.
    qsizetype GetLeadingCut() const { return m_nBegin; }
    qsizetype GetTrailingCut() const { return m_nLength - m_nEnd; }
    // Samples appended after the kept stretch.
    qsizetype GetAppended() const { return m_nAppended; }
    qsizetype GetOutputLength() const { return m_nEnd - m_nBegin + m_nAppended; }
    // How many times larger the excursions from 128 came out (1 when unscaled).
    double GetLevelFactor() const { return m_dLevelFactor; }

    // The steps, in the order the elements take them: nCount samples gone
    // from the front; all but the first nKept gone from the end, then
    // nAppended samples added.
    void RemoveFront(qsizetype nCount);
    void KeepFront(qsizetype nKept, qsizetype nAppended);
    void Scale(double dFactor) { m_dLevelFactor *= dFactor; }

private:
    qsizetype m_nLength;
    qsizetype m_nBegin = 0;
    qsizetype m_nEnd;
    qsizetype m_nAppended = 0;
    double m_dLevelFactor = 1.0;
};

// A chain of sound optimisers. Each element wraps the element applied before
// it (its component), runs it first, then does its own work on the result.
// Deleting the outermost element deletes the whole chain.
class COptimizer
{
public:
    virtual ~COptimizer() = default;

    // Runs the chain on sound in place, innermost element first.
    void Optimize(QByteArray& sound) const { Run(sound, nullptr); }
    // The same run, telling trace what each element did.
    void Optimize(QByteArray& sound, COptimizeTrace& trace) const;

    // One element's work after its component's; pTrace may be null.
    virtual void Run(QByteArray& sound, COptimizeTrace* pTrace) const;

    // Writes the chain's "OPT " records into pBuffer, innermost first, and
    // returns the bytes written. nRoom is the space left in the buffer; a
    // record that does not fit ends the writing (nRoom drops to 0), so what is
    // written always describes the inner part of the chain.
    virtual int WriteRules(quint8* pBuffer, int& nRoom) const;

    virtual const COptimizer* GetComponent() const { return nullptr; }

    // 0 plain element, 1 level normalisation, 2 leading trim, 3 trailing trim.
    virtual int GetKind() const { return 0; }
};

class COptimizeDecorator : public COptimizer
{
public:
    explicit COptimizeDecorator(std::unique_ptr<COptimizer> pComponent = nullptr);

    void Run(QByteArray& sound, COptimizeTrace* pTrace) const override;
    int WriteRules(quint8* pBuffer, int& nRoom) const override;
    const COptimizer* GetComponent() const override { return m_pComponent.get(); }

protected:
    // Appends one record (tag, body length, body) when it fits in nRoom.
    static int WriteRecord(quint8* pBuffer, int& nRoom, const quint8* pBody, int nBodyLength);

private:
    std::unique_ptr<COptimizer> m_pComponent;
};

// Scales the sound so that its largest excursion from 128 reaches about 127.
class CSoundLevelOptimizer : public COptimizeDecorator
{
public:
    enum
    {
        RULE_SIZE = 9
    };

    using COptimizeDecorator::COptimizeDecorator;

    void Run(QByteArray& sound, COptimizeTrace* pTrace) const override;
    int WriteRules(quint8* pBuffer, int& nRoom) const override;
    int GetKind() const override { return 1; }

    // Returns the factor the excursions were scaled by, 1 when left alone.
    static double Normalize(QByteArray& sound);
};

// Shared part of the two silence trims: settings, silence band and window probe.
class CCutOptimizer : public COptimizeDecorator
{
public:
    enum
    {
        RULE_SIZE = 12
    };

    int WriteRules(quint8* pBuffer, int& nRoom) const override;

    bool IsEnabled() const { return m_bEnabled != 0; }
    int GetThreshold() const { return m_nThreshold; }
    double GetRatio() const { return m_dRatio; }
    int GetPercent() const;

protected:
    CCutOptimizer(std::unique_ptr<COptimizer> pComponent, int bEnabled, int nThreshold,
                  double dRatio, double dDefaultRatio);

    enum class Direction
    {
        Backward,
        Forward
    };

    // Sets m_nLow/m_nHigh from the sound's mean; returns the mean.
    int SetSilenceBand(const QByteArray& sound) const;

    // Judges the nCount samples from pWindow on, all inside the sound: 0 for
    // voice, else the step (1..quota) over silence.
    int ProbeWindow(const quint8* pWindow, int nCount, Direction direction) const;

    int m_bEnabled;
    quint8 m_nThreshold;
    double m_dRatio;
    mutable quint8 m_nLow = 0;
    mutable quint8 m_nHigh = 0;
};

// Removes leading silence, keeping 400 samples (50 ms) before the voice.
class CTopCutOptimizer : public CCutOptimizer
{
public:
    CTopCutOptimizer(std::unique_ptr<COptimizer> pComponent, int bEnabled, int nThreshold,
                     double dRatio);

    void Run(QByteArray& sound, COptimizeTrace* pTrace) const override;
    int GetKind() const override { return 2; }
};

// Removes trailing silence and closes the sound with 16 samples at its mean.
class CEndCutOptimizer : public CCutOptimizer
{
public:
    CEndCutOptimizer(std::unique_ptr<COptimizer> pComponent, int bEnabled, int nThreshold,
                     double dRatio);

    void Run(QByteArray& sound, COptimizeTrace* pTrace) const override;
    int GetKind() const override { return 3; }
};

// Wraps pComponent in the element a record body (from its kind byte on, of
// nLength bytes) describes. A body too short for its kind, or of an unknown
// kind, makes no element: the component itself comes back.
std::unique_ptr<COptimizer> CreateFromRule(const quint8* pBody, int nLength,
                                           std::unique_ptr<COptimizer> pComponent);

// The trim settings the options panel offers: these thresholds, and reduction
// levels from 10 to 90 % in steps of 5.
inline constexpr int kTrimThresholds[] = {5, 10, 15, 20, 25, 30};
inline constexpr int kMinTrimPercent = 10;
inline constexpr int kMaxTrimPercent = 90;
inline constexpr int kTrimPercentStep = 5;

// The choices of the options panel.
struct OptimizeSettings
{
    bool bSoundLevel = false;
    bool bTopCut = false;
    int nTopThreshold = 15;
    int nTopPercent = 80;
    bool bEndCut = false;
    int nEndThreshold = 15;
    int nEndPercent = 40;
};

// The chain the options panel builds: a plain element, the level
// normalisation when chosen, then always the leading and the trailing trim.
std::unique_ptr<COptimizer> CreateOptimizerChain(const OptimizeSettings& settings);

// A chain read back into the panel's choices. A chain read from a data file
// may lack either trim, so which ones it holds is said apart; a trim it lacks
// keeps its default values in settings.
struct ChainContents
{
    OptimizeSettings settings;
    bool bHasTopCut = false;
    bool bHasEndCut = false;
};

// What pChain (may be null) holds. An element found more than once counts as
// its innermost one, the first to run.
ChainContents ReadChainSettings(const COptimizer* pChain);
