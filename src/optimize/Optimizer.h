#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

// A chain of sound optimisers. Each element wraps the element applied before
// it (its component), runs it first, then does its own work on the result.
// Deleting the outermost element deletes the whole chain.
class COptimizer
{
public:
    virtual ~COptimizer() = default;

    // Runs the chain on sound in place, innermost element first.
    virtual void Optimize(QByteArray& sound) const;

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

    void Optimize(QByteArray& sound) const override;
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

    void Optimize(QByteArray& sound) const override;
    int WriteRules(quint8* pBuffer, int& nRoom) const override;
    int GetKind() const override { return 1; }

    static void Normalize(QByteArray& sound);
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

    void Optimize(QByteArray& sound) const override;
    int GetKind() const override { return 2; }
};

// Removes trailing silence and closes the sound with 16 samples at its mean.
class CEndCutOptimizer : public CCutOptimizer
{
public:
    CEndCutOptimizer(std::unique_ptr<COptimizer> pComponent, int bEnabled, int nThreshold,
                     double dRatio);

    void Optimize(QByteArray& sound) const override;
    int GetKind() const override { return 3; }
};

// Wraps pComponent in the element a record body (from its kind byte on, of
// nLength bytes) describes. A body too short for its kind, or of an unknown
// kind, makes no element: the component itself comes back.
std::unique_ptr<COptimizer> CreateFromRule(const quint8* pBody, int nLength,
                                           std::unique_ptr<COptimizer> pComponent);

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
