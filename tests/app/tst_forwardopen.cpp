/*
 * Runs copies of the real program as separate processes and follows them through the log they
 * write into the test folder. init prepares that folder with the program, renamed, and its log
 * settings; Start launches a copy offscreen; cleanup ends the copies kept in m_running before the
 * folder goes. The tests write data files, start a copy and poll the log until the expected "Data
 * set: " line appears.
 */
#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A data file named on the command line, checked with the real program: the
// first copy opens it at start, a later copy hands its file to the first and
// exits. The program runs under a name of its own, so the tests never meet a
// copy the user runs; its log says which set it holds.
class TestForwardOpen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startWithAFile_data();
    void startWithAFile();
    void laterCopyHandsItsFileToTheFirst();

private:
    QString Path(const QString& strName) const { return m_pDir->filePath(strName); }
    // Returns the full path of the new file, or an empty string when the sound or the file could
    // not be made.
    QString WriteDataFile(const QString& strName) const;
    void Start(QProcess& process, const QStringList& arguments);
    QByteArray Log() const { return ReadFile(Path("vocata.log")); }

    std::unique_ptr<QTemporaryDir> m_pDir;
    QString m_strProgram;
    // Copies that keep running belong here, so that cleanup ends them even when a test fails
    // halfway. The pointers keep each QProcess at its address while the tests hold a reference to
    // it.
    std::vector<std::unique_ptr<QProcess>> m_running;
};

// Runs before every test and every data row, so each begins with an empty log and no earlier copy.
void TestForwardOpen::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    m_strProgram =
        Path(QStringLiteral("vocata-forward-%1").arg(QCoreApplication::applicationPid()));
    // QFile::copy takes the permissions along, so the copy can be executed.
    QVERIFY(QFile::copy(QStringLiteral(VOCATA_PROGRAM), m_strProgram));
    // Names the log file that Log() reads.
    QVERIFY(WriteFile(Path("RQ_LOG.ini"), "[LOG_INFO]\nDEF_LOG_NAME=vocata.log\nLOG_LEVEL0=3\n"));
}

// The processes are ended and waited for first, because they work in the folder that the last step
// removes.
void TestForwardOpen::cleanup()
{
    for (const auto& pProcess : m_running) {
        pProcess->kill();
        pProcess->waitForFinished();
    }
    m_running.clear();
    m_pDir.reset();
}

QString TestForwardOpen::WriteDataFile(const QString& strName) const
{
    CD857Data set;
    const QByteArray image = CWaveBuilder::Standard(QByteArray(500, '\xa0'));
    CPhrase* pPhrase = set.GetPhrase(0);
    if (!pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()))
        return QString();
    pPhrase->CommitRawSound();
    // The file name as phrase text makes the sets of one test differ from each other.
    pPhrase->SetText(strName);
    const QString strPath = Path(strName);
    return set.WriteDataFile(strPath) ? strPath : QString();
}

// Returns without waiting for the program to come up, so callers have to watch the log or the
// process. The program's error output goes to that of the test.
void TestForwardOpen::Start(QProcess& process, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Relative names are taken from the folder the copy starts in.
    process.setWorkingDirectory(m_pDir->path());
    process.start(m_strProgram, arguments);
}

void TestForwardOpen::startWithAFile_data()
{
    QTest::addColumn<QString>("strArgument");
    QTest::addColumn<QString>("strOpened");
    QTest::newRow("current kind") << QString("set.D857") << QString("set.D857");
    QTest::newRow("legacy kind, lower case") << QString("old.d604") << QString("old.d604");
    // A file that cannot be opened leaves the program running with an untitled set.
    QTest::newRow("not a data file") << QString("bad.D857") << QString("Untitled");
}

void TestForwardOpen::startWithAFile()
{
    QFETCH(QString, strArgument);
    QFETCH(QString, strOpened);
    QVERIFY(!WriteDataFile("set.D857").isEmpty());
    const QString strLegacy = QFINDTESTDATA("../data/fixtures/text-growth.D604");
    QVERIFY(!strLegacy.isEmpty());
    QVERIFY(QFile::copy(strLegacy, Path("old.d604")));
    QVERIFY(QFile::copy(QFINDTESTDATA("../data/fixtures/failed-open.D857"), Path("bad.D857")));

    auto& first = *m_running.emplace_back(std::make_unique<QProcess>());
    Start(first, {strArgument});
    // The log gives the full path although the argument is relative: "set.D857" is expected as the
    // test folder's path followed by "/set.D857". "Untitled" stands there as it is.
    const QByteArray expected =
        "Data set: " + (strOpened == "Untitled" ? strOpened : Path(strOpened)).toUtf8();
    QTRY_VERIFY_WITH_TIMEOUT(Log().contains(expected), 60000);
    // Exactly one set is reported, so the program did not start with an untitled set and then
    // switch to the file.
    QCOMPARE(Log().count("Data set: "), 1);
}

void TestForwardOpen::laterCopyHandsItsFileToTheFirst()
{
    const QString strFirst = WriteDataFile("first.D857");
    QVERIFY(!WriteDataFile("second.D857").isEmpty());
    auto& first = *m_running.emplace_back(std::make_unique<QProcess>());
    Start(first, {strFirst});
    // The second copy may start only once the first is up and holds its file; otherwise it would
    // be open which of them becomes the running one.
    QTRY_VERIFY_WITH_TIMEOUT(Log().contains("Data set: " + strFirst.toUtf8()), 60000);

    // Named relative to the second copy's folder, beside an access switch
    // the first copy never sees.
    QProcess second;
    Start(second, {"/eng", "second.D857"});
    // The later copy has to end by itself, and handing its file over counts as success.
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(Log().contains("Data set: " + Path("second.D857").toUtf8()), 60000);
    QVERIFY(Log().contains("Another copy asked for this one"));
    // Both copies run with the same log settings, so a count of 1 shows that the second did not
    // open a window of its own.
    QCOMPARE(Log().count("Main window shown"), 1);
    QCOMPARE(first.state(), QProcess::Running);
}

QTEST_MAIN(TestForwardOpen)
#include "tst_forwardopen.moc"
