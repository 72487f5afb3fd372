// The keeper of the recovery copy: changes coalesced into one write a
// second, written at once on Flush, a copy that always reads whole, none for
// a saved set, and a failed write reported with its reason.
#include "DataTestSupport.h"

#include "data/D857Data.h"
#include "data/RecoveryCopy.h"
#include "data/RecoveryKeeper.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Drives a CRecoveryKeeper over one phrase set through OnSetChanged, Flush and Discard, and judges
// it by the file it leaves or the signals it sends. Qt Test runs the test functions on one object,
// so they share the set and the temporary folder, and init puts both back to a known start.
// CopiedText decodes the file into a second set, which shows what the copy would bring back. A
// write may outlast the call that asked for it, so a test waits for the writer, a signal or the
// keeper's end before it reads.
class TestRecoveryKeeper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void folderFollowsTheStateHome_data();
    void folderFollowsTheStateHome();
    void changesAreCoalesced();
    void flushWritesAtOnce();
    void savedSetHasNoCopy();
    void closingWritesWhatWaits();
    void failedWriteSaysWhy();

private:
    QString CopyPath() const { return m_dir.filePath(QStringLiteral("state/vocata/set.recovery")); }
    // The set as the copy on disk holds it; empty when there is none whole.
    QString CopiedText(int nPhrase) const;

    QTemporaryDir m_dir;
    CD857Data m_set;
};

void TestRecoveryKeeper::init()
{
    QFile::remove(CopyPath());
    // CopiedText compares this path with the one stored in the copy.
    m_set.SetFilePath(QStringLiteral("/home/me/Fleet.D857"));
    DataTest::Fill(*m_set.GetPhrase(2), DataTest::Samples(400), QStringLiteral("two.wav"));
}

QString TestRecoveryKeeper::CopiedText(int nPhrase) const
{
    QFile file(CopyPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    CD857Data copied;
    const RecoveryCopy::Decoded decoded = RecoveryCopy::Decode(file.readAll(), copied);
    // Every failure gives an empty text, so a match with a non-empty one proves that the file
    // exists, decodes and belongs to this set.
    if (decoded.result != RecoveryCopy::Decoded::Result::Done ||
        decoded.strDataFile != m_set.GetFilePath())
        return QString();
    return copied.GetPhrase(nPhrase)->GetText();
}

void TestRecoveryKeeper::folderFollowsTheStateHome_data()
{
    QTest::addColumn<QByteArray>("stateHome");
    QTest::addColumn<QString>("strFolder");
    QTest::newRow("set") << QByteArray("/srv/state") << "/srv/state/vocata";
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.local/state/vocata";
    // A relative path is not used: the folder falls back to the one under the home directory.
    QTest::newRow("relative") << QByteArray("state") << QDir::homePath() + "/.local/state/vocata";
}

void TestRecoveryKeeper::folderFollowsTheStateHome()
{
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, strFolder);
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", stateHome);
    const QString strGot = RecoveryFolder();
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the changed variable to later tests.
    qputenv("XDG_STATE_HOME", saved);
    QCOMPARE(strGot, strFolder);
}

void TestRecoveryKeeper::changesAreCoalesced()
{
    CRecoveryKeeper keeper(&m_set, CopyPath());
    QSignalSpy written(&keeper, &CRecoveryKeeper::copyWritten);
    for (int i = 0; i < 5; ++i) {
        m_set.GetPhrase(2)->SetText(QStringLiteral("take %1.wav").arg(i));
        keeper.OnSetChanged(true);
        QTest::qWait(50);
    }
    // The five changes take about 250 ms, less than the coalescing time, so no write is due yet.
    QVERIFY(written.isEmpty());
    QVERIFY(written.wait(3 * CRecoveryKeeper::kCoalesceMs));
    QTest::qWait(200);
    QCOMPARE(written.size(), 1);
    // The write took the set as it was when it was due, every change in.
    QCOMPARE(CopiedText(2), QStringLiteral("take 4.wav"));
}

void TestRecoveryKeeper::flushWritesAtOnce()
{
    CRecoveryKeeper keeper(&m_set, CopyPath());
    keeper.Flush();
    keeper.WaitForWriter();
    QVERIFY2(!QFile::exists(CopyPath()), "nothing was waiting");
    keeper.OnSetChanged(true);
    keeper.Flush();
    keeper.WaitForWriter();
    QCOMPARE(CopiedText(2), QStringLiteral("two.wav"));
}

void TestRecoveryKeeper::savedSetHasNoCopy()
{
    CRecoveryKeeper keeper(&m_set, CopyPath());
    keeper.OnSetChanged(true);
    keeper.Flush();
    // The saved state comes while the flushed write may still be running; the copy must be gone
    // whichever finishes first.
    keeper.OnSetChanged(false);
    keeper.WaitForWriter();
    QVERIFY(!QFile::exists(CopyPath()));
    // Nothing waits any more: the change before the save is not written late.
    QTest::qWait(CRecoveryKeeper::kCoalesceMs + 200);
    QVERIFY(!QFile::exists(CopyPath()));

    keeper.OnSetChanged(true);
    keeper.Discard();
    QVERIFY(!QFile::exists(CopyPath()));
}

void TestRecoveryKeeper::closingWritesWhatWaits()
{
    {
        // The inner scope destroys the keeper, which must finish the write before the file is read
        // below.
        CRecoveryKeeper keeper(&m_set, CopyPath());
        keeper.OnSetChanged(true);
    }
    QCOMPARE(CopiedText(2), QStringLiteral("two.wav"));
}

void TestRecoveryKeeper::failedWriteSaysWhy()
{
    const QString strFile = m_dir.filePath(QStringLiteral("plain"));
    // A plain file stands where the copy's folder would have to be, so the write cannot succeed.
    QVERIFY(WriteFile(strFile, "x"));
    CRecoveryKeeper keeper(&m_set, strFile + QStringLiteral("/set.recovery"));
    QSignalSpy failed(&keeper, &CRecoveryKeeper::copyFailed);
    keeper.OnSetChanged(true);
    keeper.Flush();
    // QSignalSpy::wait counts signals that arrive while it runs, so the failure has to be reported
    // after Flush returns.
    QVERIFY(failed.wait(2000));
    QVERIFY(!failed.first().first().toString().isEmpty());
}

QTEST_GUILESS_MAIN(TestRecoveryKeeper)
#include "tst_recoverykeeper.moc"
