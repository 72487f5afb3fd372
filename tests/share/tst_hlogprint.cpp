/*
 * Tests the logger from the outside, through the files it leaves in a temporary folder. A typical
 * test writes RQ_LOG.ini there, calls InitLog with that folder, prints on numbered channels and
 * reads the log back as lines. The configuration has to be written before InitLog, which takes the
 * levels and file names from it. Together the tests pin down how the configuration is parsed,
 * which message types a level lets through, the exact layout of a line, and that lines from
 * several threads stay whole.
 */
#include "share/HLogPrint.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

namespace {

// It holds no capturing group, so a pattern that starts with it can number its own groups from 1,
// as threadsWriteWholeLines does with its back reference.
const QString g_strStamp = QStringLiteral(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3})");

// Opened without text translation, so "\r\n" reaches the caller unchanged. A file that can't be
// opened gives the same empty array as an empty one.
QByteArray ReadBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text ending in "\r\n" splits into one empty piece too many, which is dropped: "a\r\nb\r\n" gives
// two lines. A missing file gives an empty list, so tests can expect zero lines from a log that
// was not created. An unfinished last line is kept and counted.
QStringList Lines(const QString& strPath)
{
    QStringList lines = QString::fromLocal8Bit(ReadBytes(strPath)).split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The path before HLogPrint.cpp and the line number may vary, but the rest is fixed: type [D1], 14
// and 17 asterisks, empty version brackets, and InitLog as the calling function.
bool IsBanner(const QString& strLine)
{
    static const QRegularExpression banner(
        QLatin1Char('^') + g_strStamp +
        QStringLiteral(R"( \[D1\] \*{14}The log output begins\.\[Ver\.\]\[Inner Ver\.\] \*{17})"
                       R"( \(File:\[[^\]]*HLogPrint\.cpp\] Line:\[\d+\]\) HLogPrint::InitLog$)"));
    return banner.match(strLine).hasMatch();
}

} // namespace

class TestHLogPrint : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Replacing the pointer
    // deletes the previous folder with its files, so no row sees the logs of another.
    void init();

    void banner_data();
    void banner();
    void longValueIsCutAt511();
    void longLineIsReadWhole_data();
    void longLineIsReadWhole();
    void levelsAndTypes_data();
    void levelsAndTypes();
    void channelOutsideRangeIsRefused();
    void macroPassesCallerLocation();
    void threadsWriteWholeLines();

private:
    void WriteConfig(const QByteArray& content);
    QString Path(const QString& strName) const { return m_pDir->filePath(strName); }

    std::unique_ptr<QTemporaryDir> m_pDir;
};

void TestHLogPrint::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
}

// The bytes are written untranslated, so the rows decide between "\n" and "\r\n" themselves. The
// file closes on return, before the caller goes on to InitLog.
void TestHLogPrint::WriteConfig(const QByteArray& content)
{
    QFile file(Path("RQ_LOG.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestHLogPrint::banner_data()
{
    QTest::addColumn<QByteArray>("config"); // empty: no configuration file
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("logFile"); // gets the one banner line; no other file appears

    QTest::newRow("level 3") << QByteArray(
                                    "[LOG_INFO]\r\nDEF_LOG_NAME=vocata.log\r\nLOG_LEVEL0=3\r\n")
                             << true << "vocata.log";
    // The banner is a [D1] message, the third type, so level 2 holds it back although the
    // configuration is accepted.
    QTest::newRow("level 2") << QByteArray("[LOG_INFO]\nDEF_LOG_NAME=vocata.log\nLOG_LEVEL0=2\n")
                             << true << "";
    // The banner goes to channel 0, so a level for channel 1 alone leaves no log file.
    QTest::newRow("level of another channel")
        << QByteArray("[LOG_INFO]\nDEF_LOG_NAME=vocata.log\nLOG_LEVEL1=6\n") << true << "";
    QTest::newRow("own name for channel 0")
        << QByteArray("[LOG_INFO]\nDEF_LOG_NAME=vocata.log\nLOG_LEVEL0=4\nLOG_NAME0=zero.log\n")
        << true << "zero.log";
    QTest::newRow("names without regard to case, values trimmed")
        << QByteArray("[log_Info]\n  def_log_name =  my log.txt  \nLog_Level0 = 3\n") << true
        << "my log.txt";
    // A semicolon starts a comment at the beginning of a line, but inside a value it is an
    // ordinary character.
    QTest::newRow("semicolon inside a value")
        << QByteArray("; comment\n[LOG_INFO]\nDEF_LOG_NAME=a;b.log\nLOG_LEVEL0=3\n") << true
        << "a;b.log";
    QTest::newRow("first of repeated keys")
        << QByteArray("[LOG_INFO]\nDEF_LOG_NAME=first.log\nDEF_LOG_NAME=second.log\n"
                      "LOG_LEVEL0=3\n")
        << true << "first.log";
    QTest::newRow("other section ignored")
        << QByteArray("[OTHER]\nDEF_LOG_NAME=x.log\nLOG_LEVEL0=3\n") << false << "";
    // A default name is required: a name for channel 0 does not make up for an empty one.
    QTest::newRow("empty default name")
        << QByteArray("[LOG_INFO]\nDEF_LOG_NAME=\nLOG_LEVEL0=6\nLOG_NAME0=zero.log\n") << false
        << "";
    QTest::newRow("no configuration") << QByteArray() << false << "";
    // The settings at the front are valid and the filler is a comment, so only the size can cause
    // the refusal: 1024 * 1024 filler bytes plus the text before them exceed 1 MiB.
    QTest::newRow("configuration over 1 MiB")
        << "[LOG_INFO]\nDEF_LOG_NAME=vocata.log\nLOG_LEVEL0=3\n;" + QByteArray(1024 * 1024, 'x') +
               "\n"
        << false << "";
}

void TestHLogPrint::banner()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, logFile);
    if (!config.isEmpty())
        WriteConfig(config);
    const QString strFolder = m_pDir->path() + QLatin1Char('/');

    // The second start must append to the log: one banner after the first pass, two after the
    // second.
    for (int nStart = 1; nStart <= 2; ++nStart) {
        QTEST(HLogPrint::InitLog(strFolder), "configured");
        const QStringList files = QDir(strFolder).entryList(QDir::Files);
        if (logFile.isEmpty()) {
            // At most the configuration file itself may be there; with no configuration, the
            // folder stays empty.
            QCOMPARE(files.size(), config.isEmpty() ? 0 : 1);
            continue;
        }
        QCOMPARE(files.size(), 2);
        const QStringList lines = Lines(Path(logFile));
        QCOMPARE(lines.size(), nStart);
        for (const QString& strLine : lines)
            QVERIFY2(IsBanner(strLine), qPrintable(strLine));
    }
}

void TestHLogPrint::longValueIsCutAt511()
{
    // Longer than any line buffer of a default INI reader, and cut at 511
    // characters to a file name inside the folders named before it.
    const QString strFolders =
        QStringLiteral("logs/") + QString(200, 'a') + QLatin1Char('/') + QString(200, 'b');
    QVERIFY(QDir(m_pDir->path()).mkpath(strFolders));
    WriteConfig("[LOG_INFO]\nDEF_LOG_NAME=" + strFolders.toLatin1() + '/' + QByteArray(300, 'c') +
                "\nLOG_LEVEL0=3\n");
    QVERIFY(HLogPrint::InitLog(m_pDir->path() + QLatin1Char('/')));
    // The folders and their slashes take 5 + 200 + 1 + 200 + 1 = 407 characters, which leaves 511
    // - 407 = 104 of the 300 "c" for the file name.
    const QString strExpected = Path(strFolders + QLatin1Char('/') + QString(511 - 407, 'c'));
    QCOMPARE(Lines(strExpected).size(), 1);
}

void TestHLogPrint::longLineIsReadWhole_data()
{
    // inih's line buffer grew to 64 KiB and no further; the rest of a longer
    // line was read as a line of its own. The tail here starts exactly where
    // such a buffer ends.
    QTest::addColumn<int>("valueLength");
    // "DEF_LOG_NAME=" is 13 characters long, so a value of 65535 - 13 = 65522 makes the text after
    // it start at offset 65535 of the line.
    QTest::newRow("one buffer") << 65535 - 13;
    QTest::newRow("four buffers") << 4 * 65535 - 13;
}

void TestHLogPrint::longLineIsReadWhole()
{
    QFETCH(int, valueLength);
    // LOG_LEVEL5=6 follows the filler with no line break, so it belongs to the value. Were it read
    // as a key, channel 5 would be switched on and five.log would appear. The two keys for channel
    // 7 show that reading goes on correctly after the long line.
    WriteConfig("[LOG_INFO]\nLOG_NAME5=five.log\nDEF_LOG_NAME=" + QByteArray(valueLength, 'a') +
                "LOG_LEVEL5=6\nLOG_LEVEL7=1\nLOG_NAME7=seven.log\n");
    QVERIFY(HLogPrint::InitLog(m_pDir->path() + QLatin1Char('/')));
    HLogPrint::Print(5, HLOG_ERROR, "f", 1, "g", "hidden key");
    HLogPrint::Print(7, HLOG_ERROR, "f", 1, "g", "key after the long line");
    QVERIFY(!QFile::exists(Path("five.log")));
    QCOMPARE(Lines(Path("seven.log")).size(), 1);
}

// The tags stand in the order of the types from 1 up, since levelsAndTypes derives the type from
// the position. Levels of zero or less write nothing, and levels above 6 act like 6.
void TestHLogPrint::levelsAndTypes_data()
{
    QTest::addColumn<QByteArray>("level");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("off") << QByteArray("0") << QStringList{};
    QTest::newRow("negative") << QByteArray("-3") << QStringList{};
    QTest::newRow("errors") << QByteArray("1") << QStringList{"[ER]"};
    QTest::newRow("level 4") << QByteArray("4") << QStringList{"[ER]", "[WR]", "[D1]", "[D2]"};
    QTest::newRow("level 6") << QByteArray("6")
                             << QStringList{"[ER]", "[WR]", "[D1]", "[D2]", "[D3]", "[D4]"};
    QTest::newRow("above 6") << QByteArray("40")
                             << QStringList{"[ER]", "[WR]", "[D1]", "[D2]", "[D3]", "[D4]"};
}

void TestHLogPrint::levelsAndTypes()
{
    QFETCH(QByteArray, level);
    QFETCH(QStringList, tags);
    WriteConfig("[LOG_INFO]\nDEF_LOG_NAME=all.log\nLOG_NAME7=seven.log\nLOG_LEVEL7=" + level +
                "\n");
    QVERIFY(HLogPrint::InitLog(m_pDir->path() + QLatin1Char('/')));
    // Types 0 and 7 lie outside the six tagged ones and must write nothing at any level. The type
    // also serves as line number and message value.
    for (int nType = 0; nType <= 7; ++nType)
        HLogPrint::Print(7, nType, "src.cpp", nType, "Fn", "type %d", nType);

    const QStringList lines = Lines(Path("seven.log"));
    QCOMPARE(lines.size(), tags.size());
    for (int i = 0; i < lines.size(); ++i) {
        const int nType = i + 1;
        // Skipping two space-separated fields removes the date and time. For i = 1 the rest must
        // be "[WR] type 2 (File:[src.cpp] Line:[2]) Fn".
        QCOMPARE(lines[i].section(' ', 2),
                 QString("%1 type %2 (File:[src.cpp] Line:[%2]) Fn").arg(tags[i]).arg(nType));
    }
    // Channel 7 has its own name, so nothing may reach the default file.
    QVERIFY(!QFile::exists(Path("all.log")));
}

void TestHLogPrint::channelOutsideRangeIsRefused()
{
    WriteConfig("[LOG_INFO]\nDEF_LOG_NAME=all.log\nLOG_LEVEL99=6\n");
    QVERIFY(HLogPrint::InitLog(m_pDir->path() + QLatin1Char('/')));
    HLogPrint::Print(-1, HLOG_ERROR, "f", 1, "g", "out");
    HLogPrint::Print(100, HLOG_ERROR, "f", 1, "g", "out");
    HLogPrint::Print(INT_MIN, HLOG_ERROR, "f", 1, "g", "out");
    // This check has to come before the print on channel 99, the highest one accepted, because
    // that print creates the file.
    QVERIFY(!QFile::exists(Path("all.log")));
    HLogPrint::Print(99, HLOG_ERROR, "f", 1, "g", "in");
    QCOMPARE(Lines(Path("all.log")).size(), 1);
}

void TestHLogPrint::macroPassesCallerLocation()
{
    WriteConfig("[LOG_INFO]\nDEF_LOG_NAME=all.log\nLOG_LEVEL3=2\n");
    QVERIFY(HLogPrint::InitLog(m_pDir->path() + QLatin1Char('/')));
    // The macro call must stay on the very next line, or the expected number no longer matches.
    const int nLine = __LINE__ + 1;
    HLOG_PRINT(3, HLOG_WARNING, "%s=%d", "value", 42);
    const QStringList lines = Lines(Path("all.log"));
    QCOMPARE(lines.size(), 1);
    // The file path is escaped because its dots, and backslashes if it has them, would otherwise
    // act as pattern syntax. The function name is expected without its class.
    const QRegularExpression line(
        QLatin1Char('^') + g_strStamp +
        QStringLiteral(R"( \[WR\] value=42 \(File:\[%1\] Line:\[%2\]\) macroPassesCallerLocation$)")
            .arg(QRegularExpression::escape(QStringLiteral(__FILE__)))
            .arg(nLine));
    QVERIFY2(line.match(lines[0]).hasMatch(), qPrintable(lines[0]));
}

void TestHLogPrint::threadsWriteWholeLines()
{
    // Two channels sharing one file, written from four threads at once.
    WriteConfig("[LOG_INFO]\nDEF_LOG_NAME=shared.log\nLOG_LEVEL1=1\nLOG_LEVEL2=1\n");
    QVERIFY(HLogPrint::InitLog(m_pDir->path() + QLatin1Char('/')));
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    const QByteArray padding(300, 'p');
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        // The thread number is copied because the loop variable changes, while the padding can be
        // shared by reference as it outlives the joins. Threads 0 and 2 write on channel 1,
        // threads 1 and 3 on channel 2.
        threads.emplace_back([nThread, &padding] {
            for (int i = 0; i < kLines; ++i)
                HLogPrint::Print(1 + nThread % 2, HLOG_ERROR, "t.cpp", i, "Worker", "%d:%d:%s",
                                 nThread, i, padding.constData());
        });
    }
    // All threads must finish before the file is read, and destroying a thread that was not joined
    // would end the program.
    for (std::thread& thread : threads)
        thread.join();

    const QByteArray bytes = ReadBytes(Path("shared.log"));
    QCOMPARE(bytes.count("\r\n"), kThreads * kLines);
    // The back reference \2 requires the line number to equal the counter in the message, so a
    // line pieced together from two calls fails. The single digit of group 1 covers threads 0 to
    // 3.
    const QRegularExpression whole(QLatin1Char('^') + g_strStamp +
                                   QStringLiteral(R"( \[ER\] (\d):(\d+):p{300} )"
                                                  R"(\(File:\[t\.cpp\] Line:\[\2\]\) Worker$)"));
    QList<int> counts(kThreads, 0);
    for (const QString& strLine : Lines(Path("shared.log"))) {
        const QRegularExpressionMatch match = whole.match(strLine);
        QVERIFY2(match.hasMatch(), qPrintable(strLine.left(120)));
        ++counts[match.captured(1).toInt()];
    }
    // Each thread must have exactly 200 lines; the total of 800 alone would not show one thread's
    // lines replaced by another's.
    QCOMPARE(counts, QList<int>(kThreads, kLines));
}

QTEST_GUILESS_MAIN(TestHLogPrint)
#include "tst_hlogprint.moc"
