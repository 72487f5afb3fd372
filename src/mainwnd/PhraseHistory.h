#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <memory>
#include <vector>

class CDData;
class CPhrase;

// Copies of every phrase of a data set, taken before a change, so that the
// change can be recorded afterwards as the phrases that differ.
class CPhraseSnapshot
{
public:
    explicit CPhraseSnapshot(const CDData& data);
    ~CPhraseSnapshot();

    CPhraseSnapshot(const CPhraseSnapshot&) = delete;
    CPhraseSnapshot& operator=(const CPhraseSnapshot&) = delete;

    int GetCount() const { return static_cast<int>(m_phrases.size()); }
    const CPhrase& Get(int nPhrase) const { return *m_phrases[static_cast<size_t>(nPhrase)]; }

private:
    std::vector<std::unique_ptr<CPhrase>> m_phrases;
};

// The undo history of the data set's phrases. Each step holds whole copies
// of the phrases it changed, before and after, so undo and redo put back
// sound, text, chain and rule record exactly. The data set's modified flag
// follows the history: it is clear exactly when the phrases are as they
// were last saved or opened.
//
// Limits: at most nMaxSteps steps and nMaxBytes of stored phrases, the oldest
// steps going first. QUndoStack keeps the step limit itself, but it has no
// memory limit and cannot drop single old steps. Steps therefore keep their
// phrases in shared, immutable records: to drop the oldest ones the stack is
// rebuilt from the records of the rest, with the steps' undo and redo
// switched off meanwhile so that the phrases stay untouched, and the clean
// state and the current position are carried over (a clean state among the
// dropped steps can no longer be reached).
class CPhraseHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxSteps = 100;
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    // pData (not owned) must outlive the history.
    explicit CPhraseHistory(CDData* pData, int nMaxSteps = kMaxSteps, qint64 nMaxBytes = kMaxBytes,
                            QObject* pParent = nullptr);
    ~CPhraseHistory() override;

    // Records the phrases that differ from before as one step named strName,
    // which is already done; false, recording nothing, when none differs.
    // Steps with the same non-empty strMergeKey that follow one another
    // become one step, under the first one's name, unless the set was saved
    // in between.
    bool Record(const QString& strName, const CPhraseSnapshot& before,
                const QString& strMergeKey = QString());
    // A new set was made or opened: nothing before it can be taken back.
    void Clear();
    // The phrases as they are now were saved.
    void MarkSaved();
    // The phrases as they are now were never saved (work recovered after a
    // crash): no undo or redo makes the set count as saved.
    void MarkUnsaved();

    QUndoStack* GetStack() { return &m_stack; }
    int GetStepCount() const { return m_stack.count(); }
    qint64 GetStoredBytes() const;
    int GetMaxSteps() const { return m_stack.undoLimit(); }
    qint64 GetMaxBytes() const { return m_nMaxBytes; }

    // "1 row", "3 rows": step names count what they acted on.
    static QString CountOf(int nCount, const QString& strThing);

    const CDData& GetData() const { return *m_pData; }

signals:
    // Undo or redo has put phrases back; nFirstPhrase is the first of them.
    void phrasesRestored(int nFirstPhrase);
    // A command's change became step strName; bMergeable when it was one of
    // the steps that merge with the next (the panel's, one per setting).
    void stepRecorded(const QString& strName, bool bMergeable);

private:
    class CStep;
    struct StepPhrases;
    void Apply(const StepPhrases& phrases, bool bAfter);
    void DropOldestOverBudget();
    void SyncModified();

    CDData* m_pData;
    qint64 m_nMaxBytes;
    QUndoStack m_stack;
    // While the stack is rebuilt its steps must not touch the phrases.
    bool m_bReplaying = false;
    bool m_bRebuilding = false;
};

// One undo step in the making. A command opens it, with the step's name,
// before it changes phrases; when it closes, the phrases that differ from
// what they were become one step of the history, and nothing is recorded
// when none differs.
class CHistoryStep
{
public:
    CHistoryStep(CPhraseHistory& history, const QString& strName,
                 const QString& strMergeKey = QString());
    ~CHistoryStep();

    CHistoryStep(const CHistoryStep&) = delete;
    CHistoryStep& operator=(const CHistoryStep&) = delete;

    // For names that count what the command did, known only at its end.
    void SetName(const QString& strName) { m_strName = strName; }
    // The phrases as they were when the step opened.
    const CPhraseSnapshot& Before() const { return m_before; }

private:
    CPhraseHistory& m_history;
    QString m_strName;
    QString m_strMergeKey;
    CPhraseSnapshot m_before;
};
