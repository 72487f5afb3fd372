/*
 * Turns changes to a data set's phrases into undo steps. CHistoryStep takes a snapshot when it
 * opens and calls Record as it is destroyed; Record pushes a CStep with copies of the phrases that
 * differ, then trims the stack to its byte budget. Undo and redo come back through CStep to Apply,
 * which copies the stored states into the data set. While Record or a rebuild works on the stack,
 * m_bReplaying keeps Apply and the index handler idle, so both finish with SyncModified.
 */
#include "mainwnd/PhraseHistory.h"

#include "audio/Phrase.h"
#include "data/DData.h"

#include <QUndoCommand>

#include <algorithm>
#include <cstring>

namespace {

// Whether a command changed the phrase as the user knows it: what the data
// file keeps of it. Reading its .wav file again (the raw sound and whether it
// was read) is no change of its own; a step that changes something else
// keeps those too.
bool SamePhrase(const CPhrase& a, const CPhrase& b)
{
    return a.GetSound() == b.GetSound() && a.GetTextBytes() == b.GetTextBytes() &&
           a.GetRulesLength() == b.GetRulesLength() &&
           std::memcmp(a.GetRules(), b.GetRules(), CPhrase::RULES_SIZE) == 0 &&
           a.IsEmptySound() == b.IsEmptySound() && a.GetFormat() == b.GetFormat();
}

qint64 StoredBytes(const CPhrase& phrase)
{
    return phrase.GetSound().size() + phrase.GetRawSound().size() + phrase.GetTextBytes().size() +
           CPhrase::RULES_SIZE;
}

std::unique_ptr<CPhrase> CopyOf(const CPhrase& phrase)
{
    auto pCopy = std::make_unique<CPhrase>();
    pCopy->CopyFrom(phrase);
    return pCopy;
}

} // namespace

CPhraseSnapshot::CPhraseSnapshot(const CDData& data)
{
    m_phrases.reserve(static_cast<size_t>(data.GetCount()));
    for (int i = 0; i < data.GetCount(); ++i)
        m_phrases.push_back(CopyOf(*data.GetPhrase(i)));
}

CPhraseSnapshot::~CPhraseSnapshot() = default;

// The phrases one step changed. Never changed once made, so a rebuilt stack
// shares them with the steps it replaces.
struct CPhraseHistory::StepPhrases
{
    struct Change
    {
        int nPhrase;
        std::unique_ptr<CPhrase> pBefore;
        std::unique_ptr<CPhrase> pAfter;
    };
    std::vector<Change> changes;
    qint64 nBytes = 0;
};

class CPhraseHistory::CStep : public QUndoCommand
{
public:
    CStep(CPhraseHistory* pHistory, const QString& strName,
          std::shared_ptr<const StepPhrases> pPhrases, const QString& strMergeKey)
        : QUndoCommand(strName), m_pHistory(pHistory), m_pPhrases(std::move(pPhrases)),
          m_strMergeKey(strMergeKey)
    {
    }

    void undo() override { m_pHistory->Apply(*m_pPhrases, false); }
    void redo() override { m_pHistory->Apply(*m_pPhrases, true); }
    // Every mergeable step has the same id; mergeWith tells them apart by key.
    // Steps put back on a rebuilt stack stay as they were.
    int id() const override
    {
        return m_strMergeKey.isEmpty() || m_pHistory->m_bRebuilding ? -1 : 1;
    }
    bool mergeWith(const QUndoCommand* pOther) override;

    const std::shared_ptr<const StepPhrases>& GetPhrases() const { return m_pPhrases; }
    const QString& GetMergeKey() const { return m_strMergeKey; }

private:
    CPhraseHistory* m_pHistory;
    std::shared_ptr<const StepPhrases> m_pPhrases;
    QString m_strMergeKey;
};

bool CPhraseHistory::CStep::mergeWith(const QUndoCommand* pOther)
{
    // The cast holds because QUndoStack offers only commands with the same id, and CStep is the
    // only class pushed here.
    const auto* pNext = static_cast<const CStep*>(pOther);
    if (pNext->m_strMergeKey != m_strMergeKey)
        return false;
    // Each phrase keeps its state from before this step and takes the one
    // after the next.
    auto pMerged = std::make_shared<StepPhrases>();
    const auto append = [&pMerged](int nPhrase, const CPhrase& before, const CPhrase& after) {
        pMerged->changes.push_back({nPhrase, CopyOf(before), CopyOf(after)});
        pMerged->nBytes += StoredBytes(before) + StoredBytes(after);
    };
    for (const StepPhrases::Change& change : m_pPhrases->changes) {
        const CPhrase* pAfter = change.pAfter.get();
        for (const StepPhrases::Change& next : pNext->m_pPhrases->changes) {
            if (next.nPhrase == change.nPhrase)
                pAfter = next.pAfter.get();
        }
        // If this step took phrase 3 from A to B and the next takes it from B to C, the merged
        // step holds A and C.
        append(change.nPhrase, *change.pBefore, *pAfter);
    }
    for (const StepPhrases::Change& next : pNext->m_pPhrases->changes) {
        const bool bKnown = std::any_of(
            m_pPhrases->changes.begin(), m_pPhrases->changes.end(),
            [&next](const StepPhrases::Change& c) { return c.nPhrase == next.nPhrase; });
        // A phrase only the next step touched was not altered by this one, so its own before state
        // is also the state before the merged step.
        if (!bKnown)
            append(next.nPhrase, *next.pBefore, *next.pAfter);
    }
    // The record is replaced, not edited, because it is shared and must stay as it was made.
    m_pPhrases = std::move(pMerged);
    return true;
}

CPhraseHistory::CPhraseHistory(CDData* pData, int nMaxSteps, qint64 nMaxBytes, QObject* pParent)
    : QObject(pParent), m_pData(pData), m_nMaxBytes(nMaxBytes)
{
    // QUndoStack accepts a limit only while it is empty, so it is set before any step can be
    // pushed.
    m_stack.setUndoLimit(nMaxSteps);
    // A step's undo and redo run before the stack moves its index: the flag
    // follows the index.
    connect(&m_stack, &QUndoStack::indexChanged, this, [this] {
        if (!m_bReplaying)
            SyncModified();
    });
}

CPhraseHistory::~CPhraseHistory() = default;

bool CPhraseHistory::Record(const QString& strName, const CPhraseSnapshot& before,
                            const QString& strMergeKey)
{
    auto pPhrases = std::make_shared<StepPhrases>();
    // Phrases are matched by index up to the shorter count; phrases added or removed since the
    // snapshot are not recorded.
    for (int i = 0; i < before.GetCount() && i < m_pData->GetCount(); ++i) {
        const CPhrase& now = *m_pData->GetPhrase(i);
        if (SamePhrase(before.Get(i), now))
            continue;
        pPhrases->changes.push_back({i, CopyOf(before.Get(i)), CopyOf(now)});
        pPhrases->nBytes += StoredBytes(before.Get(i)) + StoredBytes(now);
    }
    if (pPhrases->changes.empty())
        return false;
    // The change is done already: pushing it must not do it again.
    m_bReplaying = true;
    m_stack.push(new CStep(this, strName, std::move(pPhrases), strMergeKey));
    m_bReplaying = false;
    // Runs after the push so that the new step's bytes count towards the budget.
    DropOldestOverBudget();
    SyncModified();
    emit stepRecorded(strName, !strMergeKey.isEmpty());
    return true;
}

CHistoryStep::CHistoryStep(CPhraseHistory& history, const QString& strName,
                           const QString& strMergeKey)
    : m_history(history), m_strName(strName), m_strMergeKey(strMergeKey),
      m_before(history.GetData())
{
}

CHistoryStep::~CHistoryStep()
{
    // Uses the name as it stands at closing. The history must still exist here, and the phrase
    // changes must be finished.
    m_history.Record(m_strName, m_before, m_strMergeKey);
}

void CPhraseHistory::Clear()
{
    // An emptied QUndoStack counts as clean, so the data set's modified flag is cleared with it.
    m_stack.clear();
    SyncModified();
}

void CPhraseHistory::MarkSaved()
{
    // Marking the stack clean does not move its index, so indexChanged stays silent and the flag
    // has to be updated by hand.
    m_stack.setClean();
    SyncModified();
}

void CPhraseHistory::MarkUnsaved()
{
    // With no clean index left, the stack is not clean at any position until it is marked or
    // cleared again.
    m_stack.resetClean();
    SyncModified();
}

qint64 CPhraseHistory::GetStoredBytes() const
{
    qint64 nBytes = 0;
    for (int i = 0; i < m_stack.count(); ++i)
        nBytes += static_cast<const CStep*>(m_stack.command(i))->GetPhrases()->nBytes;
    return nBytes;
}

QString CPhraseHistory::CountOf(int nCount, const QString& strThing)
{
    return QStringLiteral("%1 %2%3").arg(nCount).arg(strThing).arg(nCount == 1 ? "" : "s");
}

void CPhraseHistory::Apply(const StepPhrases& phrases, bool bAfter)
{
    if (m_bReplaying)
        return;
    for (const StepPhrases::Change& change : phrases.changes) {
        CPhrase* pPhrase = m_pData->GetPhrase(change.nPhrase);
        // The device must not go on reading a sound that is replaced.
        if (pPhrase->IsPlaying())
            pPhrase->StopPlay();
        pPhrase->CopyFrom(bAfter ? *change.pAfter : *change.pBefore);
    }
    // There is a first change to name because Record refuses an empty step and a merge only adds
    // phrases. On undo or redo this is emitted before the stack moves its index, so the modified
    // flag still has its old value in the slots called directly.
    emit phrasesRestored(phrases.changes.front().nPhrase);
}

void CPhraseHistory::DropOldestOverBudget()
{
    const int nCount = m_stack.count();
    qint64 nBytes = GetStoredBytes();
    // With a budget of 64 and steps of 30, 20 and 25, the total of 75 is too much; dropping the
    // first leaves 45. A newest step that exceeds the budget alone is dropped too: its change
    // stays in the phrases but cannot be undone.
    int nDrop = 0;
    while (nDrop < nCount && nBytes > m_nMaxBytes)
        nBytes -= static_cast<const CStep*>(m_stack.command(nDrop++))->GetPhrases()->nBytes;
    if (nDrop == 0)
        return;

    struct Kept
    {
        QString strName;
        std::shared_ptr<const StepPhrases> pPhrases;
        QString strMergeKey;
    };
    std::vector<Kept> kept;
    for (int i = nDrop; i < nCount; ++i) {
        const auto* pStep = static_cast<const CStep*>(m_stack.command(i));
        kept.push_back({pStep->text(), pStep->GetPhrases(), pStep->GetMergeKey()});
    }
    const int nIndex = m_stack.index() - nDrop;
    // With five steps, a clean index of 3 and two dropped, the new clean index is 1. A clean index
    // of 1 would become -1, meaning that the saved state is out of reach.
    const int nClean = m_stack.cleanIndex() < 0 ? -1 : m_stack.cleanIndex() - nDrop;

    m_bReplaying = true;
    m_bRebuilding = true;
    // Clearing leaves the stack clean at index 0, which is why a lost clean state has to be reset
    // explicitly below.
    m_stack.clear();
    for (size_t i = 0; i < kept.size(); ++i) {
        // setClean marks the current index, so it has to come when exactly nClean steps are back
        // on the stack; a clean state after the last step is handled after the loop.
        if (nClean == static_cast<int>(i))
            m_stack.setClean();
        m_stack.push(new CStep(this, kept[i].strName, kept[i].pPhrases, kept[i].strMergeKey));
    }
    if (nClean == static_cast<int>(kept.size()))
        m_stack.setClean();
    else if (nClean < 0)
        m_stack.resetClean();
    // Any undo calls made by moving back to the former position leave the phrases alone, as
    // m_bReplaying is still set.
    m_stack.setIndex(qMax(0, nIndex));
    m_bRebuilding = false;
    m_bReplaying = false;
    SyncModified();
}

void CPhraseHistory::SyncModified()
{
    m_pData->SetModified(!m_stack.isClean());
}
