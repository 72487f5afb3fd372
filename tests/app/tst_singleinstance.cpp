#include "app/SingleInstance.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// One running copy per program name and user, checked with real processes:
// the program is copied under a name of its own for each test, so the tests
// never meet a copy the user runs.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void secondCopyExitsAndRaisesTheFirst();
    void crashedCopyDoesNotBlockTheNext();
    void copiesUnderOtherNamesRunSideBySide();

private:
    // The program copied into the test folder as strName; empty on failure.
    QString CopyProgram(const QString& strName) const;
    void StartProgram(QProcess& process, const QString& strPath) const;
    QString UniqueName(const char* pszTag) const;

    std::unique_ptr<QTemporaryDir> m_pDir;
};

void TestSingleInstance::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
}

QString TestSingleInstance::UniqueName(const char* pszTag) const
{
    return QStringLiteral("vocata-%1-%2").arg(pszTag).arg(QCoreApplication::applicationPid());
}

QString TestSingleInstance::CopyProgram(const QString& strName) const
{
    const QString strPath = m_pDir->filePath(strName);
    return QFile::copy(QStringLiteral(VOCATA_PROGRAM), strPath) ? strPath : QString();
}

void TestSingleInstance::StartProgram(QProcess& process, const QString& strPath) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(strPath, {});
}

void TestSingleInstance::secondCopyExitsAndRaisesTheFirst()
{
    // The first copy's log says when its window is up and when it was asked
    // to come to the front.
    const QString strProgram = CopyProgram(UniqueName("second"));
    QVERIFY(!strProgram.isEmpty());
    QVERIFY(WriteFile(m_pDir->filePath("RQ_LOG.ini"),
                      "[LOG_INFO]\nDEF_LOG_NAME=vocata.log\nLOG_LEVEL0=3\n"));
    const QString strLog = m_pDir->filePath("vocata.log");

    QProcess first;
    StartProgram(first, strProgram);
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(strLog).contains("Main window shown"), 60000);

    QProcess second;
    StartProgram(second, strProgram);
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(strLog).contains("Another copy asked for this one"), 60000);
    QCOMPARE(ReadFile(strLog).count("Main window shown"), 1);
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
    // Taking over the killed copy's lock and socket removes them.
    QVERIFY(CSingleInstance(UniqueName("second")).Acquire());
}

void TestSingleInstance::crashedCopyDoesNotBlockTheNext()
{
    const QString strName = UniqueName("crashed");
    const QString strProgram = CopyProgram(strName);
    QVERIFY(!strProgram.isEmpty());
    CSingleInstance next(strName);
    QProcess crashing;
    StartProgram(crashing, strProgram);
    QVERIFY(crashing.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(next.GetLockFilePath()), 60000);
    QVERIFY(!next.Acquire());

    crashing.kill();
    QVERIFY(crashing.waitForFinished());
    QVERIFY(QFile::exists(next.GetLockFilePath()));
    QVERIFY(next.Acquire());
}

void TestSingleInstance::copiesUnderOtherNamesRunSideBySide()
{
    CSingleInstance one(UniqueName("one"));
    CSingleInstance other(UniqueName("other"));
    CSingleInstance oneAgain(UniqueName("one"));
    QVERIFY(one.Acquire());
    QVERIFY(other.Acquire());
    QVERIFY(!oneAgain.Acquire());
    QVERIFY(CSingleInstance::KeyFor("a") != CSingleInstance::KeyFor("b"));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
