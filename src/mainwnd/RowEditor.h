#pragma once

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class CDData;
class CPhrase;
class CPhraseHistory;

// The row editing of the phrase grid, on the data set and lists of phrase
// numbers: copy, cut, paste, move, delete, and giving rows the options
// panel's chain. Phrases themselves never go to the clipboard: Copy and Cut
// keep a spare copy of each phrase here, and the clipboard holds only their
// numbers, so a Paste takes the spares of the rows it names. Each change is
// one step of the history.
class CRowEditor
{
public:
    // Gives phrase nPhrase the chain the user has chosen.
    using ChainGiver = std::function<void(int nPhrase)>;

    // pData and pHistory (not owned) outlive the editor.
    CRowEditor(CDData* pData, CPhraseHistory* pHistory);
    ~CRowEditor();

    // Takes spare copies of the phrases; returns the rows text for the
    // clipboard. After a Cut the next Paste moves the rows. The set itself is
    // unchanged: a Cut empties its rows only when they are pasted.
    QString Copy(const QVector<int>& phrases, bool bCut);
    // Pastes the rows named by strRows (a rows text from the clipboard) at
    // nTarget and the phrases after it, moving them after a Cut. True when the
    // rows moved: their text must not be pasted as a move again.
    bool Paste(const QString& strRows, int nTarget);
    // The rows holding a sound that a Paste or a drop of strRows at nTarget
    // would give another phrase: those the rows do not themselves come from.
    QVector<int> ReplacedRows(const QString& strRows, int nTarget) const;

    // A drag of rows begins with the phrases dragged: it takes their spare
    // copies and returns the rows text the drag carries. Rows dropped while
    // it lasts move to nTarget onward (true when they did); after it ends a
    // drop moves nothing.
    QString BeginMove(const QVector<int>& phrases);
    bool DropMove(const QString& strRows, int nTarget);
    void EndMove();

    // Empties the phrases; returns how many had anything to lose.
    int Delete(const QVector<int>& phrases);

    struct ChainRun
    {
        int nDone = 0;
        // Phrases the chain would have emptied: they keep what they had.
        QVector<int> emptied;
    };
    // Gives every phrase with sound the chain and runs it, on the phrase's
    // .wav file when it can still be read, else on the raw sound it holds. A
    // phrase with neither keeps what it has.
    ChainRun ApplyChain(const QVector<int>& phrases, const ChainGiver& giveChain);
    struct FitRun
    {
        int nFitted = 0;
        // Phrases in which no speech was found: left as they were.
        QVector<int> noSpeech;
    };
    // Gives every phrase with sound trims fitted to its speech, from its own
    // chain (its level normalisation as it is), and runs the chain anew, as
    // one step "Fit Trims"; phrases the fit cannot improve, and those with
    // nothing to run a chain on, are left alone.
    FitRun FitTrims(const QVector<int>& phrases);
    // The options panel's setting strSetting changed while nPhrase was
    // current: the phrase's chain runs anew at once, as a step that takes in
    // the panel's next changes on the same phrase. False when the chain would
    // empty the phrase: it keeps its sound and rules, and the chain the user
    // set, so that the preview shows why.
    bool FollowPanel(int nPhrase, const QString& strSetting, const ChainGiver& giveChain);

    const CDData& GetData() const { return *m_pData; }

    // The spare copy of phrase nPhrase; null outside the set.
    const CPhrase* GetSpare(int nPhrase) const;

private:
    // The phrase numbers of a rows text, the numbers that name no slot left out.
    QVector<int> ParseRows(const QString& strRows) const;
    // Copies the phrases of the source rows to nFirstTarget onward; bMove
    // empties the sources as well. True when anything was pasted.
    bool PasteSources(const QVector<int>& sources, int nFirstTarget, bool bMove);
    void CopySources(const QVector<int>& sources, int nFirstTarget, bool bMove);
    void TakeSpareCopy(int nPhrase);
    // True when the phrase has a sound to run a chain on (read again from
    // its .wav file when needed).
    static bool CanRerun(CPhrase& phrase);

    CDData* m_pData;
    CPhraseHistory* m_pHistory;
    // One spare per phrase slot: the copy taken by the last Copy, Cut or drag
    // that included that phrase.
    std::vector<std::unique_ptr<CPhrase>> m_spares;
    bool m_bMoving = false;
    // The last Copy was a Cut: its Paste moves.
    bool m_bCut = false;
};
