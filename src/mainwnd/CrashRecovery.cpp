/*
 * Keeps a recovery copy of the open set on disk and brings back copies left by earlier runs.
 * Changes on the undo stack and the window losing its focus drive the CRecoveryKeeper, whose file
 * is named after this process and its start. LeftCopies reads those names to pass over copies
 * still in use, and OfferLeftCopies asks about the rest until one is recovered. An unreadable copy
 * is renamed rather than deleted.
 */
#include "mainwnd/CrashRecovery.h"

#include "controls/ScreenReaderNotice.h"
#include "data/D857Data.h"
#include "data/RecoveryCopy.h"
#include "data/RecoveryKeeper.h"
#include "mainwnd/PhraseHistory.h"
#include "share/UserPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>
#include <QWidget>

namespace {

const char* const kPrefix = "open-set-";
const char* const kSuffix = ".recovery";

// "open-set-PID-START.recovery": whose copy it is, and from which run.
QString CopyName(qint64 nPid, const QDateTime& started)
{
    // The start time keeps a later run that happens to get the same process id from writing over a
    // copy left behind.
    return QString::fromLatin1(kPrefix) + QString::number(nPid) + QLatin1Char('-') +
           started.toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + QString::fromLatin1(kSuffix);
}

// True while the program that writes the copy runs: its process is alive
// and runs this very program.
bool IsOwnedByARunningCopy(const QString& strName)
{
    // Cuts off the prefix and keeps what stands before the next dash: "open-set-4321-..." gives
    // "4321".
    const QString strPid = strName.mid(int(qstrlen(kPrefix))).section(QLatin1Char('-'), 0, 0);
    bool bNumber = false;
    const qint64 nPid = strPid.toLongLong(&bNumber);
    if (!bNumber || nPid <= 0)
        return false;
    // The path is empty when there is no such process or its link cannot be resolved, and differs
    // when the id now belongs to another program. The copy counts as left behind in both cases.
    const QString strExe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(nPid)).canonicalFilePath();
    return !strExe.isEmpty() &&
           strExe == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

// "at 10:42" today, "on 2026-12-17 at 10:42" before.
QString WhenInWords(const QDateTime& changedAt)
{
    const QDateTime local = changedAt.toLocalTime();
    const QString strTime = QStringLiteral("at ") + local.toString(QStringLiteral("HH:mm"));
    if (local.date() == QDate::currentDate())
        return strTime;
    return QStringLiteral("on ") + local.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           strTime;
}

} // namespace

CCrashRecovery::CCrashRecovery(QWidget* pWindow, CD857Data* pData, CPhraseHistory* pHistory,
                               std::function<void()> showSet, const QString& strFolder)
    : QObject(pWindow), m_pWindow(pWindow), m_pData(pData), m_pHistory(pHistory),
      m_showSet(std::move(showSet)), m_strFolder(strFolder)
{
    m_pKeeper = new CRecoveryKeeper(
        pData,
        strFolder + QLatin1Char('/') +
            CopyName(QCoreApplication::applicationPid(), QDateTime::currentDateTimeUtc()),
        this);
    // Queued: the history brings the set's modified flag up to date only
    // once the step is on the stack.
    const auto follow = [this] { m_pKeeper->OnSetChanged(m_pData->IsModified()); };
    QUndoStack* pStack = pHistory->GetStack();
    connect(pStack, &QUndoStack::indexChanged, this, follow, Qt::QueuedConnection);
    // Needed beside indexChanged: marking a QUndoStack clean moves no index, so the keeper would
    // not hear that the modified flag has changed.
    connect(pStack, &QUndoStack::cleanChanged, this, follow, Qt::QueuedConnection);
    pWindow->installEventFilter(this);
}

CCrashRecovery::~CCrashRecovery() = default;

bool CCrashRecovery::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A dialog takes the focus: what the user did before it is written now.
    if (pWatched == m_pWindow && pEvent->type() == QEvent::WindowDeactivate)
        m_pKeeper->Flush();
    return QObject::eventFilter(pWatched, pEvent);
}

// Final for this object: the stack is not connected again, so later changes no longer reach the
// keeper.
void CCrashRecovery::Discard()
{
    // A change still on its way must not bring the copy back.
    disconnect(m_pHistory->GetStack(), nullptr, this, nullptr);
    m_pKeeper->Discard();
}

QStringList CCrashRecovery::LeftCopies() const
{
    // QDir::Time puts the newest first, so the latest work is offered first. Names must end in
    // ".recovery", which keeps copies set aside as ".recovery.damaged" from being offered again.
    const QFileInfoList found =
        QDir(m_strFolder)
            .entryInfoList(
                {QString::fromLatin1(kPrefix) + QLatin1Char('*') + QString::fromLatin1(kSuffix)},
                QDir::Files, QDir::Time);
    QStringList copies;
    for (const QFileInfo& info : found) {
        if (info.absoluteFilePath() != m_pKeeper->GetPath() &&
            !IsOwnedByARunningCopy(info.fileName()))
            copies.append(info.absoluteFilePath());
    }
    return copies;
}

void CCrashRecovery::OfferLeftCopies()
{
    // Stops at the first recovery, since a second one would replace the set just brought back. The
    // remaining copies stay on disk.
    for (const QString& strPath : LeftCopies()) {
        if (Offer(strPath))
            return;
    }
}

bool CCrashRecovery::Offer(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        SetAside(strPath, file.errorString());
        return false;
    }
    // Decoded into a set of its own, so that a damaged or declined copy leaves the open set
    // untouched.
    CD857Data scratch;
    const RecoveryCopy::Decoded decoded = RecoveryCopy::Decode(file.readAll(), scratch);
    file.close();
    // Tested before the general failure below, which would rename the copy.
    if (decoded.result == RecoveryCopy::Decoded::Result::Newer) {
        GetUserPrompt().ShowMessage(
            m_pWindow,
            QStringLiteral("The recovery copy %1 was %2. It is left as it is for that version.")
                .arg(QDir::toNativeSeparators(strPath), decoded.strReason),
            PromptStyle::WarningOk);
        return false;
    }
    if (decoded.result != RecoveryCopy::Decoded::Result::Done) {
        SetAside(strPath, decoded.strReason);
        return false;
    }
    const QString strSet = decoded.strDataFile.isEmpty()
                               ? QStringLiteral("an untitled set")
                               : QFileInfo(decoded.strDataFile).fileName();
    const int nAnswer = GetUserPrompt().ShowMessage(
        m_pWindow,
        QStringLiteral("Vocata closed without saving the changes to %1 made %2. Recover them?")
            .arg(strSet, WhenInWords(decoded.changedAt)),
        PromptStyle::RecoverQuestion);
    // Only a plain No deletes the copy. An answer that is neither Yes nor No keeps it, so it can
    // be offered again.
    if (nAnswer == IDNO)
        QFile::remove(strPath);
    if (nAnswer != IDYES)
        return false;

    // Relies on both sets having the same number of phrases.
    for (int i = 0; i < m_pData->GetCount(); ++i)
        m_pData->GetPhrase(i)->CopyFrom(*scratch.GetPhrase(i));
    // Named after its data file, so that Save writes there; the file itself
    // is touched only then.
    m_pData->SetFilePath(decoded.strDataFile);
    // The old undo steps belong to the phrases just replaced. MarkUnsaved has to follow Clear,
    // because an emptied QUndoStack counts as clean.
    m_pHistory->Clear();
    m_pHistory->MarkUnsaved();
    m_showSet();
    CScreenReaderNotice::Of(m_pWindow)->Announce(
        QStringLiteral("Recovered the changes to %1. Save to keep them.").arg(strSet));
    // This run's copy holds the work now: the old one can go once it is written.
    m_pKeeper->OnSetChanged(true);
    // Flush and WaitForWriter come before the check below, so that it sees the result of the
    // write. If no file came of it, the old copy stays as the only one on disk.
    m_pKeeper->Flush();
    m_pKeeper->WaitForWriter();
    if (QFile::exists(m_pKeeper->GetPath()))
        QFile::remove(strPath);
    return true;
}

void CCrashRecovery::SetAside(const QString& strPath, const QString& strReason)
{
    QString strAside = strPath + QStringLiteral(".damaged");
    // Looks for a free name, so that earlier damaged copies are kept: with ".damaged" and
    // ".damaged-2" taken, it ends at ".damaged-3".
    for (int n = 2; QFile::exists(strAside); ++n)
        strAside = strPath + QStringLiteral(".damaged-%1").arg(n);
    const bool bMoved = QFile::rename(strPath, strAside);
    GetUserPrompt().ShowMessage(
        m_pWindow,
        QStringLiteral("The recovery copy %1 could not be read: %2.\n%3")
            .arg(QDir::toNativeSeparators(strPath), strReason,
                 bMoved
                     ? QStringLiteral("It was kept as %1.").arg(QDir::toNativeSeparators(strAside))
                     : QStringLiteral("It is left where it is.")),
        PromptStyle::WarningOk);
}
