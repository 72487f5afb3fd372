#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CD857Data;
class CPhraseHistory;
class CRecoveryKeeper;
class QWidget;

// Keeps the work in the window safe from a crash. A recovery copy of the
// set follows every change (written at once when the window loses the focus
// to a dialog, which may take long) and goes when the work is saved, opened
// anew or given up at a normal close. At start, the copies a run that ended
// without closing left behind are offered back, newest first.
class CCrashRecovery : public QObject
{
    Q_OBJECT
public:
    // pData and pHistory (not owned) are the window's; showSet shows the set
    // after it was recovered. Copies live in strFolder, this run's named
    // after the process and the time it started.
    CCrashRecovery(QWidget* pWindow, CD857Data* pData, CPhraseHistory* pHistory,
                   std::function<void()> showSet, const QString& strFolder);
    ~CCrashRecovery() override;

    // Asks, for each copy no running program owns, whether to recover it,
    // until one is: Recover puts it in the window as unsaved work named
    // after its data file (which stays untouched), Discard deletes it, and
    // Decide Later keeps it for the next start. A copy that cannot be read
    // is said so and kept aside, renamed; one from a later version is left
    // for it.
    void OfferLeftCopies();
    // The window closes normally: its work was saved or given up.
    void Discard();

    CRecoveryKeeper* GetKeeper() const { return m_pKeeper; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The copies in the folder, newest first, but this run's own and those
    // of programs still running.
    QStringList LeftCopies() const;
    // Offers one copy; true when it was recovered.
    bool Offer(const QString& strPath);
    void SetAside(const QString& strPath, const QString& strReason);

    QWidget* m_pWindow;
    CD857Data* m_pData;
    CPhraseHistory* m_pHistory;
    std::function<void()> m_showSet;
    QString m_strFolder;
    CRecoveryKeeper* m_pKeeper;
};
