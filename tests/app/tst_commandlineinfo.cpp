/*
 * Starts the real programs once per data row and checks the exit code and the first line of
 * output. The environment has no display, and one fresh temporary folder serves as home, working
 * and temporary folder. That folder must still be empty afterwards.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// --help and --version of both programs, run as the manual pages' build runs
// them: without a display, where a window system would end the program. Both
// print the project's one version.
class TestCommandLineInfo : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

void TestCommandLineInfo::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("strProgram");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("strFirstLine");
    const QString strProgram = QStringLiteral(VOCATA_PROGRAM);
    const QString strCli = QStringLiteral(VOCATA_CLI_PROGRAM);
    const QString strUsage = QStringLiteral("Usage: vocata [OPTION]... [FILE.D857|FILE.D604]");
    QTest::newRow("help") << strProgram << QStringList{"--help"} << strUsage;
    QTest::newRow("short help") << strProgram << QStringList{"-h"} << strUsage;
    // The help request stands last and still wins over the file and the access switch before it.
    QTest::newRow("help beside a file and a switch")
        << strProgram << QStringList{"set.D857", "/eng", "--help"} << strUsage;
    QTest::newRow("version") << strProgram << QStringList{"--version"}
                             << QStringLiteral("vocata " VOCATA_VERSION);
    QTest::newRow("command-line version")
        << strCli << QStringList{"--version"} << QStringLiteral("vocata-cli " VOCATA_VERSION);
}

void TestCommandLineInfo::answersWithoutADisplay()
{
    QFETCH(QString, strProgram);
    QFETCH(QStringList, arguments);
    QFETCH(QString, strFirstLine);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Starts from the test's own environment, so that settings such as library paths still reach
    // the program.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // The xcb platform needs an X display, so a program that went on to create its windows would
    // abort here. Setting it also replaces an offscreen platform inherited from the test run.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("TMPDIR", dir.path());
    environment.insert("HOME", dir.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    process.start(strProgram, arguments);
    QVERIFY(process.waitForFinished(60000));
    const QByteArray errors = process.readAllStandardError();
    // The exit code means something only after a normal exit, so that is tested first. On failure
    // the program's error output becomes the message.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             errors.constData());
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    QCOMPARE(QString::fromUtf8(lines.first()), strFirstLine);
    // Nothing of the program's start-up ran: it took no single-instance
    // lock in the temporary folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestCommandLineInfo)
#include "tst_commandlineinfo.moc"
