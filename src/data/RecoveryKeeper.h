#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

class CDData;

// Where recovery copies of open sets live: $XDG_STATE_HOME/vocata, else
// ~/.local/state/vocata; never beside the user's data files.
QString RecoveryFolder();

// Keeps the recovery copy of an open set up to date as it changes, writing
// on a thread of its own so that the window never waits on the disk.
// Changes are coalesced: a copy is written at most once every
// kCoalesceMs, and at once on Flush. Each write replaces the copy whole or
// not at all, so a crash in the middle leaves the previous copy readable.
// A set that holds nothing unsaved has no copy: one is removed as soon as
// the set is saved, opened anew or given up.
class CRecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCoalesceMs = 1000;

    // pData (not owned) is the open set, which must outlive the keeper; its
    // copy is the file strPath.
    CRecoveryKeeper(const CDData* pData, const QString& strPath, QObject* pParent = nullptr);
    // Finishes what the writer was given, then stops it.
    ~CRecoveryKeeper() override;

    CRecoveryKeeper(const CRecoveryKeeper&) = delete;
    CRecoveryKeeper& operator=(const CRecoveryKeeper&) = delete;

    const QString& GetPath() const { return m_strPath; }

    // The set changed: bUnsaved when it now holds work its data file does
    // not; a saved set's copy is removed.
    void OnSetChanged(bool bUnsaved);
    // Hands a change still waiting to the writer now, before something that
    // may take long (a dialog, say).
    void Flush();
    // The work is safe or given up: no copy is kept.
    void Discard();
    // Returns once the writer has done all it was given.
    void WaitForWriter();

signals:
    // A copy was written, in nMs milliseconds on the writer's thread.
    void copyWritten(qint64 nMs);
    // A copy could not be written; the last one written stays.
    void copyFailed(const QString& strReason);

private:
    void WriteNow();
    void RemoveCopy();

    const CDData* m_pData;
    QString m_strPath;
    QThread m_writer;
    QObject m_writerContext;
    QTimer m_coalesce;
    bool m_bPending = false;
};
