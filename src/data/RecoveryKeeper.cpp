#include "data/RecoveryKeeper.h"

#include "data/DData.h"
#include "data/RecoveryCopy.h"
#include "share/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

QString RecoveryFolder()
{
    QString strState = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative state folder is ignored, as desktops ignore one.
    if (strState.isEmpty() || QDir::isRelativePath(strState))
        strState = QDir::homePath() + QStringLiteral("/.local/state");
    return strState + QStringLiteral("/vocata");
}

CRecoveryKeeper::CRecoveryKeeper(const CDData* pData, const QString& strPath, QObject* pParent)
    : QObject(pParent), m_pData(pData), m_strPath(strPath)
{
    m_writer.setObjectName(QStringLiteral("recovery writer"));
    m_writerContext.moveToThread(&m_writer);
    m_writer.start(QThread::LowPriority);
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(kCoalesceMs);
    connect(&m_coalesce, &QTimer::timeout, this, &CRecoveryKeeper::WriteNow);
}

CRecoveryKeeper::~CRecoveryKeeper()
{
    Flush();
    // The writer's loop would end without running what is queued after.
    WaitForWriter();
    m_writer.quit();
    m_writer.wait();
}

void CRecoveryKeeper::OnSetChanged(bool bUnsaved)
{
    if (!bUnsaved) {
        RemoveCopy();
        return;
    }
    m_bPending = true;
    // The first change of a quiet spell waits the interval; the ones during
    // it ride along.
    if (!m_coalesce.isActive())
        m_coalesce.start();
}

void CRecoveryKeeper::Flush()
{
    if (m_bPending)
        WriteNow();
}

void CRecoveryKeeper::Discard()
{
    RemoveCopy();
    WaitForWriter();
}

void CRecoveryKeeper::WaitForWriter()
{
    QMetaObject::invokeMethod(
        &m_writerContext, [] {}, Qt::BlockingQueuedConnection);
}

void CRecoveryKeeper::WriteNow()
{
    m_coalesce.stop();
    m_bPending = false;
    // Taking the snapshot shares the phrases' bytes: it costs the window no
    // copy of the sounds, and the writer encodes them on its own thread.
    auto snapshot = std::make_shared<RecoveryCopy::Snapshot>(
        RecoveryCopy::Take(*m_pData, m_pData->GetFilePath(), QDateTime::currentDateTimeUtc()));
    const QString strPath = m_strPath;
    QMetaObject::invokeMethod(&m_writerContext, [this, snapshot, strPath] {
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = RecoveryCopy::Encode(*snapshot);
        QDir().mkpath(QFileInfo(strPath).path());
        const WholeFileWrite written = WriteWholeFile(strPath, {bytes});
        if (written.IsDone())
            emit copyWritten(timer.elapsed());
        else
            emit copyFailed(written.strError);
    });
}

void CRecoveryKeeper::RemoveCopy()
{
    m_coalesce.stop();
    m_bPending = false;
    const QString strPath = m_strPath;
    QMetaObject::invokeMethod(&m_writerContext, [strPath] { QFile::remove(strPath); });
}
