#pragma once

#include <memory>

class COptimizer;

// The phrases the options panel gives chains to, as the panel sees them: it
// needs nothing of a phrase but the place its chain goes.
class IPhraseChains
{
public:
    virtual ~IPhraseChains() = default;

    // The phrase the user works on; may be outside the list.
    virtual int GetCurrent() const = 0;
    // Gives the phrase at nIndex the chain; false, and the chain dropped,
    // when there is no such phrase.
    virtual bool SetPhraseChain(int nIndex, std::unique_ptr<COptimizer> pChain) = 0;
};
