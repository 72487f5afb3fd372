/*
 * Carries out copy, cut, paste, move, delete and chain runs on the rows of a data set. Copy and
 * BeginMove store the phrases in the same spares and return only their numbers as text; Paste and
 * DropMove parse that text and fill the target rows from the spares. DropMove works only between
 * BeginMove and EndMove. Commands that change phrases open a CHistoryStep first, and the chain
 * commands also use its earlier state to put back a phrase the chain has emptied.
 */
#include "mainwnd/RowEditor.h"

#include "audio/Phrase.h"
#include "data/DData.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/ReplaceQuestion.h"
#include "mainwnd/RowClipboard.h"
#include "optimize/TrimFitter.h"
#include "share/HLogPrint.h"

CRowEditor::CRowEditor(CDData* pData, CPhraseHistory* pHistory)
    : m_pData(pData), m_pHistory(pHistory)
{
    // One spare for each phrase, so a phrase number is also the index of its spare. The number of
    // spares later serves as the limit for valid row numbers.
    for (int i = 0; i < m_pData->GetCount(); ++i)
        m_spares.push_back(std::make_unique<CPhrase>());
}

CRowEditor::~CRowEditor() = default;

QString CRowEditor::Copy(const QVector<int>& phrases, bool bCut)
{
    // Set on plain copies as well, so a copy after a cut cancels the pending move.
    m_bCut = bCut;
    for (const int nPhrase : phrases)
        TakeSpareCopy(nPhrase);
    return CRowClipboard::FormatRows(phrases);
}

bool CRowEditor::Paste(const QString& strRows, int nTarget)
{
    const QVector<int> sources = ParseRows(strRows);
    const bool bMove = m_bCut;
    // A cut moves its rows once; pasting the same text again copies from the spares, which still
    // hold the sounds.
    m_bCut = false;
    CHistoryStep step(*m_pHistory,
                      QStringLiteral("Paste of ") + CPhraseHistory::CountOf(sources.size(), "row"));
    // True only when rows were really moved; a plain copy gives false even though it was pasted.
    return PasteSources(sources, nTarget, bMove) && bMove;
}

// Foretells which filled rows a paste at nTarget would replace. Targets that are also sources are
// left out: rows 3 and 4 pasted at 4 go to 4 and 5, and only 5 can be reported.
QVector<int> CRowEditor::ReplacedRows(const QString& strRows, int nTarget) const
{
    const QVector<int> sources = ParseRows(strRows);
    QVector<int> targets;
    for (qsizetype k = 0; k < sources.size() && nTarget >= 0; ++k) {
        const int nRow = nTarget + int(k);
        if (GetSpare(sources[k]) && !sources.contains(nRow))
            targets.append(nRow);
    }
    return ReplaceQuestion::FilledAmong(*m_pData, targets);
}

QString CRowEditor::BeginMove(const QVector<int>& phrases)
{
    m_bMoving = true;
    for (const int nPhrase : phrases)
        TakeSpareCopy(nPhrase);
    return CRowClipboard::FormatRows(phrases);
}

bool CRowEditor::DropMove(const QString& strRows, int nTarget)
{
    if (!m_bMoving)
        return false;
    const QVector<int> sources = ParseRows(strRows);
    CHistoryStep step(*m_pHistory,
                      QStringLiteral("Move of ") + CPhraseHistory::CountOf(sources.size(), "row"));
    return PasteSources(sources, nTarget, true);
}

void CRowEditor::EndMove()
{
    m_bMoving = false;
}

int CRowEditor::Delete(const QVector<int>& phrases)
{
    CHistoryStep step(*m_pHistory, QStringLiteral("Delete of ") +
                                       CPhraseHistory::CountOf(phrases.size(), "row"));
    int nFilled = 0;
    for (const int nPhrase : phrases) {
        if (CPhrase* pPhrase = m_pData->GetPhrase(nPhrase)) {
            // Has to be read before Reset clears the phrase. The result counts only rows that held
            // a sound, while the step's name counts all the rows given.
            nFilled += pPhrase->HasNoSound() ? 0 : 1;
            pPhrase->Reset(ResetSound::None);
        }
    }
    return nFilled;
}

CRowEditor::ChainRun CRowEditor::ApplyChain(const QVector<int>& phrases,
                                            const ChainGiver& giveChain)
{
    // Opened without a name, because the number of rows done is known only after the loop; SetName
    // fills it in.
    CHistoryStep step(*m_pHistory, QString());
    ChainRun run;
    for (const int nPhrase : phrases) {
        CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
        if (!pPhrase || pPhrase->HasNoSound() || !CanRerun(*pPhrase))
            continue;
        giveChain(nPhrase);
        pPhrase->Reoptimize();
        if (pPhrase->IsEmptiedByChain()) {
            // The phrase gets back its state from before the step and is reported as emptied, not
            // counted as done.
            pPhrase->CopyFrom(step.Before().Get(nPhrase));
            run.emptied.append(nPhrase);
            continue;
        }
        ++run.nDone;
    }
    step.SetName(QStringLiteral("Apply Optimize Option to ") +
                 CPhraseHistory::CountOf(run.nDone, "row"));
    return run;
}

CRowEditor::FitRun CRowEditor::FitTrims(const QVector<int>& phrases)
{
    CHistoryStep step(*m_pHistory, QStringLiteral("Fit Trims"));
    FitRun run;
    for (const int nPhrase : phrases) {
        CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
        if (!pPhrase || pPhrase->HasNoSound() || !CanRerun(*pPhrase))
            continue;
        // The leading :: picks the free function; without it the name would mean this method. The
        // fit starts from the raw sound and the phrase's present settings.
        const TrimFit fit =
            ::FitTrims(pPhrase->GetRawSound(), ReadChainSettings(pPhrase->GetOptimizer()).settings);
        if (fit.result == TrimFit::Result::NoSpeech)
            run.noSpeech.append(nPhrase);
        // Results other than Fitted leave the phrase alone, and of these only NoSpeech is
        // reported.
        if (fit.result != TrimFit::Result::Fitted)
            continue;
        pPhrase->SetOptimizer(CreateOptimizerChain(fit.settings));
        pPhrase->Reoptimize();
        ++run.nFitted;
    }
    return run;
}

// Gives the phrase the panel's chain and runs it. False means that the chain left nothing and the
// old sound was kept; a row with nothing to run on counts as success.
bool CRowEditor::FollowPanel(int nPhrase, const QString& strSetting, const ChainGiver& giveChain)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (!pPhrase || pPhrase->HasNoSound() || !CanRerun(*pPhrase))
        return true;
    CHistoryStep step(*m_pHistory, QStringLiteral("%1 on row %2").arg(strSetting).arg(nPhrase),
                      QStringLiteral("panel %1").arg(nPhrase));
    giveChain(nPhrase);
    pPhrase->Reoptimize();
    if (!pPhrase->IsEmptiedByChain())
        return true;
    pPhrase->CopyFrom(step.Before().Get(nPhrase));
    // CopyFrom brought back the phrase's earlier state, so the panel's chain is given once more,
    // this time without running it. The phrase then keeps its old sound under the new settings.
    giveChain(nPhrase);
    return false;
}

bool CRowEditor::CanRerun(CPhrase& phrase)
{
    // A sound read from a data file is already processed: without its .wav
    // file there is nothing to run the chain on.
    return phrase.EnsureLoaded() || !phrase.GetRawSound().isEmpty();
}

const CPhrase* CRowEditor::GetSpare(int nPhrase) const
{
    if (nPhrase < 0 || nPhrase >= static_cast<int>(m_spares.size()))
        return nullptr;
    return m_spares[static_cast<size_t>(nPhrase)].get();
}

QVector<int> CRowEditor::ParseRows(const QString& strRows) const
{
    int nSkipped = 0;
    const QVector<int> rows =
        CRowClipboard::ParseRows(strRows, static_cast<int>(m_spares.size()), &nSkipped);
    // The text may come from another program and be of any length, so the log shows just its first
    // 80 characters.
    if (nSkipped > 0)
        HLOG_PRINT(0, HLOG_WARNING, "Paste: %d number(s) naming no phrase slot left out of \"%s\"",
                   nSkipped, qPrintable(strRows.left(80)));
    return rows;
}

bool CRowEditor::PasteSources(const QVector<int>& sources, int nFirstTarget, bool bMove)
{
    // Rows dropped onto their own first row stay as they are.
    if (nFirstTarget < 0 || sources.isEmpty() || (bMove && sources.first() == nFirstTarget))
        return false;
    CopySources(sources, nFirstTarget, bMove);
    return true;
}

void CRowEditor::CopySources(const QVector<int>& sources, int nFirstTarget, bool bMove)
{
    const int nCount = sources.size();
    // Rows going down are copied from the last, rows going up from the
    // first, so that a move onto overlapping rows reads every source before
    // it is overwritten.
    const bool bFromLast = sources.first() < nFirstTarget;
    // Moving rows 3 and 4 to row 4 handles row 4 first: it goes to row 5 and is cleared, then row
    // 3 goes to row 4 and is cleared. In the other order, clearing row 4 as a source would wipe
    // what had just arrived from row 3.
    for (int j = 0; j < nCount; ++j) {
        const int k = bFromLast ? nCount - 1 - j : j;
        const int nSource = sources[k];
        const CPhrase* pCopy = GetSpare(nSource);
        CPhrase* pTarget = m_pData->GetPhrase(nFirstTarget + k);
        // A source whose copy has no row to go to stays where it is.
        if (!pCopy || !pTarget)
            continue;
        pTarget->CopyFrom(*pCopy);
        if (bMove) {
            if (CPhrase* pSource = m_pData->GetPhrase(nSource))
                pSource->Reset(ResetSound::None);
        }
    }
}

// Later changes to the row do not reach the spare, so a paste gives the sound as it was when
// copied. Numbers without a phrase or a spare are passed over.
void CRowEditor::TakeSpareCopy(int nPhrase)
{
    const CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (pPhrase && GetSpare(nPhrase))
        m_spares[static_cast<size_t>(nPhrase)]->CopyFrom(*pPhrase);
}
