/*
 * Tests the way from a command-line switch to a granted access mode: scanning the arguments,
 * asking for the password, checking it against a hash file and showing the warning. initTestCase
 * writes and loads a hash file that the grant and run tests share through m_passwords, while
 * scripted objects answer the password prompt and record the messages. The other tests cover
 * damaged and missing hash files, the delivered one, and the hash tool, run as a separate process.
 */
#include "app/access/AccessPasswords.h"
#include "app/core/AccessMode.h"
#include "resources/StringTable.h"
#include "support/ScriptedPrompt.h"

#include <QFile>
#include <QProcess>
#include <QQueue>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Test passwords, hashed with few iterations to keep the tests quick.
const QString g_strEngineer = QStringLiteral("eng-secret");
// The space matters in the hash tool test: the line "2 Factory Floor" must give the whole rest as
// the password, not just "Factory".
const QString g_strManufacture = QStringLiteral("Factory Floor");
const QString g_strShip = QStringLiteral("dock");
constexpr int kTestIterations = 1000;

// Types the scripted entries into the password prompt; a null entry cancels.
class CScriptedPasswordInput : public IPasswordInput
{
public:
    explicit CScriptedPasswordInput(const QStringList& entries)
    {
        for (const QString& strEntry : entries)
            m_entries.enqueue(strEntry);
    }

    // Counts the call before looking at the queue, so a cancelled prompt and one with no entry
    // left are counted too. strPassword is left as it was when the result is false.
    bool AskPassword(QString& strPassword) override
    {
        ++m_nAsked;
        if (m_entries.isEmpty())
            return false;
        const QString strEntry = m_entries.dequeue();
        // QString() is null and cancels, while "" is empty but not null and is handed on as a
        // typed, empty password.
        if (strEntry.isNull())
            return false;
        strPassword = strEntry;
        return true;
    }

    int m_nAsked = 0;

private:
    QQueue<QString> m_entries;
};

} // namespace

class TestAccessMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void scan_data();
    void scan();

    void grant_data();
    void grant();

    void runSetsBothNumbers_data();
    void runSetsBothNumbers();

    void missingOrDamagedHashesGrantNothing();
    void warningTexts();
    void deliveredHashFileIsBesideTheProgram();
    void hashToolMakesAFileTheCheckAccepts();
    void hashToolRefuses_data();
    void hashToolRefuses();

private:
    // Shared by all tests of the run, so each test's files need names of their own. The folder
    // goes with the test object.
    QTemporaryDir m_dir;
    // Loaded once in initTestCase and then used by grant and runSetsBothNumbers. Tests that need
    // another hash file load it into a local object and leave this one alone.
    CAccessPasswords m_passwords;
};

// Qt Test runs this once before the first test, and a failure here keeps the tests from running at
// all.
void TestAccessMode::initTestCase()
{
    const QString strPath = m_dir.filePath("AccessModes.hash");
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# test hashes\n");
    file.write(CAccessPasswords::MakeHashLine(1, g_strEngineer, kTestIterations) + "\n");
    file.write(CAccessPasswords::MakeHashLine(2, g_strManufacture, kTestIterations) + "\n");
    file.write(CAccessPasswords::MakeHashLine(3, g_strShip, kTestIterations) + "\n");
    // Load opens the same path by itself, so the buffered lines have to reach the disk first.
    file.close();
    QVERIFY(m_passwords.Load(strPath));
}

// The expected number is the mode: 1 for engineer, 2 for manufacture, 3 for ship, 0 when no switch
// is recognised.
void TestAccessMode::scan_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("requested");
    QTest::newRow("no arguments") << QStringList{"vocata"} << 0;
    QTest::newRow("slash engineer") << QStringList{"vocata", "/eng"} << 1;
    QTest::newRow("hyphen upper case") << QStringList{"vocata", "-ENG"} << 1;
    QTest::newRow("mixed case") << QStringList{"vocata", "/eNg"} << 1;
    QTest::newRow("manufacture") << QStringList{"vocata", "-Kaiha"} << 2;
    QTest::newRow("ship") << QStringList{"vocata", "/ship"} << 3;
    // This row and the next swap the two switches and expect 1 both times, so engineer beats ship
    // wherever it stands. The row after them has manufacture beat a later engineer.
    QTest::newRow("ship then engineer") << QStringList{"vocata", "-ship", "/eng"} << 1;
    QTest::newRow("engineer then ship") << QStringList{"vocata", "/eng", "/ship"} << 1;
    QTest::newRow("manufacture then engineer") << QStringList{"vocata", "/kaiha", "-eng"} << 2;
    QTest::newRow("ship among others") << QStringList{"vocata", "x.D857", "-SHIP", "y"} << 3;
    // A switch has to match as a whole: "/engineer" begins with "/eng" and still gives 0.
    QTest::newRow("switch with more letters") << QStringList{"vocata", "/engineer"} << 0;
    QTest::newRow("without prefix") << QStringList{"vocata", "eng"} << 0;
    // The first element is the program's own name, so scanning starts at the second.
    QTest::newRow("program name not scanned") << QStringList{"/eng"} << 0;
}

void TestAccessMode::scan()
{
    QFETCH(QStringList, arguments);
    QTEST(ScanAccessSwitches(arguments), "requested");
}

// Some rows script more entries than the check should take. A right password left in the queue
// then shows that the asking stopped in time.
void TestAccessMode::grant_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<QStringList>("typed"); // a null entry cancels the prompt
    QTest::addColumn<int>("granted");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<int>("messageId"); // 0: no message

    QTest::newRow("normal mode asks nothing") << 0 << QStringList{} << 0 << 0 << 0;
    QTest::newRow("engineer, right")
        << 1 << QStringList{g_strEngineer} << 1 << 1 << int(IDS_ENGINEER_MODE);
    QTest::newRow("manufacture, right")
        << 2 << QStringList{g_strManufacture} << 2 << 1 << int(IDS_MANUFACTURE_MODE);
    QTest::newRow("ship, right, no message") << 3 << QStringList{g_strShip} << 3 << 1 << 0;
    // The third entry may still be the right one. The ship password counts as wrong here, because
    // the request is for mode 1.
    QTest::newRow("two wrong then right")
        << 1 << QStringList{"x", g_strShip, g_strEngineer} << 1 << 3 << int(IDS_ENGINEER_MODE);
    // The right password stands fourth and is not reached: after three wrong entries the prompt
    // count stays at 3 and mode 0 is granted.
    QTest::newRow("three wrong") << 1 << QStringList{"x", "y", "z", g_strEngineer} << 0 << 3 << 0;
    // Passwords are compared with their case, unlike the switches, where "-ENG" and "/eNg" are
    // both accepted.
    QTest::newRow("upper case is wrong")
        << 1 << QStringList{g_strEngineer.toUpper(), g_strEngineer.toUpper(), "ENG"} << 0 << 3 << 0;
    QTest::newRow("cancel") << 2 << QStringList{QString()} << 0 << 1 << 0;
    QTest::newRow("wrong then cancel") << 2 << QStringList{"x", QString()} << 0 << 2 << 0;
    // An empty entry ends the asking at once, as a cancel does: the right password behind it is
    // not asked for, and the count stays at 1.
    QTest::newRow("empty entry") << 3 << QStringList{"", g_strShip} << 0 << 1 << 0;
    // The engineer password is wrong for mode 2, and the empty entry after it ends the asking,
    // which makes two prompts. The last entry stays unused.
    QTest::newRow("other mode's password")
        << 2 << QStringList{g_strEngineer, "", ""} << 0 << 2 << 0;
}

void TestAccessMode::grant()
{
    QFETCH(int, requested);
    QFETCH(QStringList, typed);
    QFETCH(int, messageId);
    // The check is not handed this object, yet the messages it shows are collected here, so it has
    // to exist before GrantMode runs.
    CScriptedPrompt prompt;
    CScriptedPasswordInput input(typed);
    CAccessModeCheck check(m_passwords, input);
    // This has to come first: the prompt count and the messages checked below are results of this
    // call.
    QTEST(check.GrantMode(requested), "granted");
    QTEST(input.m_nAsked, "prompts");
    // Covers the refused modes and also ship mode, which is granted without a warning.
    if (messageId == 0) {
        QVERIFY(prompt.m_messages.isEmpty());
    } else {
        QCOMPARE(prompt.m_messages.size(), 1);
        QCOMPARE(prompt.m_messages[0].strText, LoadResourceString(messageId));
        QCOMPARE(prompt.m_messages[0].style, PromptStyle::InformationOk);
    }
}

// A null typed entry cancels the prompt, so the last row asks for mode 1 and ends with 0 in both
// numbers.
void TestAccessMode::runSetsBothNumbers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("accessMode");
    QTest::addColumn<int>("accessLevel");
    QTest::newRow("none") << QStringList{"vocata"} << QString() << 0 << 0;
    QTest::newRow("engineer") << QStringList{"vocata", "/ENG"} << g_strEngineer << 1 << 1;
    QTest::newRow("manufacture") << QStringList{"vocata", "-kaiha"} << g_strManufacture << 2 << 2;
    // The one row where the two numbers differ: ship mode is 3, but its access level stays 0.
    QTest::newRow("ship") << QStringList{"vocata", "/ship"} << g_strShip << 3 << 0;
    QTest::newRow("cancelled") << QStringList{"vocata", "/eng"} << QString() << 0 << 0;
}

void TestAccessMode::runSetsBothNumbers()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, typed);
    CScriptedPrompt prompt;
    CScriptedPasswordInput input({typed});
    // Both numbers start at -7, which no row expects. If Run left one of them unset, the rows that
    // expect 0 would fail as well.
    g_nAccessLevel = -7;
    int nAccessMode = -7;
    CAccessModeCheck(m_passwords, input).Run(arguments, nAccessMode);
    QTEST(nAccessMode, "accessMode");
    QTEST(g_nAccessLevel, "accessLevel");
}

void TestAccessMode::missingOrDamagedHashesGrantNothing()
{
    const QString strPath = m_dir.filePath("damaged.hash");
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray line = CAccessPasswords::MakeHashLine(1, g_strEngineer, kTestIterations);
    line.chop(2); // key one byte short
    // The second line has a key that is not hexadecimal; the third is sound and has to survive its
    // damaged neighbours.
    file.write(line + "\n2 1000 zz\n" +
               CAccessPasswords::MakeHashLine(3, g_strShip, kTestIterations) + "\n");
    file.close();

    CAccessPasswords passwords;
    // Load succeeds although two of the three lines are unusable: a bad line costs its own mode
    // the password and nothing else.
    QVERIFY(passwords.Load(strPath));
    QVERIFY(!passwords.HasPassword(1));
    QVERIFY(!passwords.HasPassword(2));
    QVERIFY(passwords.HasPassword(3));

    CScriptedPrompt prompt;
    CScriptedPasswordInput input({g_strEngineer});
    // The scripted password is the right one for mode 1, but without a usable hash the mode is
    // refused before any prompt appears.
    QCOMPARE(CAccessModeCheck(passwords, input).GrantMode(1), 0);
    QCOMPARE(input.m_nAsked, 0);

    // A failed Load also drops what the object held before: mode 3 had its password a few lines
    // above and has none now.
    QVERIFY(!passwords.Load(m_dir.filePath("missing.hash")));
    QVERIFY(!passwords.HasPassword(3));
}

// The wording is compared character by character, line break included, so a change to these
// strings in the table has to be made here too.
void TestAccessMode::warningTexts()
{
    QCOMPARE(LoadResourceString(IDS_ENGINEER_MODE),
             QString("There may be possibility to have fatal damage to the radio control when "
                     "using the Engineer Mode.\n"
                     "Orvane LMR, Inc. does not have any responsibility for the defected radio "
                     "by using Engineer Mode."));
    QCOMPARE(LoadResourceString(IDS_MANUFACTURE_MODE),
             QString("There may be possibility to have fatal damage to the radio control when "
                     "using the Manufacture Mode.\n"
                     "Orvane LMR, Inc. does not have any responsibility for the defected radio "
                     "by using Manufacture Mode."));
}

// Compares the hash file the program finds by default with its source byte for byte, so an
// outdated copy fails, and then checks which modes it serves.
void TestAccessMode::deliveredHashFileIsBesideTheProgram()
{
    QFile source(QStringLiteral(VOCATA_ACCESS_HASH_SOURCE));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile beside(CAccessPasswords::DefaultFilePath());
    QVERIFY(beside.open(QIODevice::ReadOnly));
    QCOMPARE(beside.readAll(), source.readAll());

    CAccessPasswords passwords;
    QVERIFY(passwords.Load(CAccessPasswords::DefaultFilePath()));
    // Mode 0 is the normal mode, which is entered without a password.
    QVERIFY(!passwords.HasPassword(0));
    QVERIFY(passwords.HasPassword(1));
    QVERIFY(passwords.HasPassword(2));
    QVERIFY(passwords.HasPassword(3));
}

void TestAccessMode::hashToolMakesAFileTheCheckAccepts()
{
    const QString strInput = m_dir.filePath("passwords.txt");
    const QString strOutput = m_dir.filePath("made.hash");
    QFile input(strInput);
    QVERIFY(input.open(QIODevice::WriteOnly));
    // Besides the three passwords the input holds a comment line and a blank line, which the tool
    // has to pass over.
    input.write("# test passwords\n1 " + g_strEngineer.toUtf8() + "\n\n2 " +
                g_strManufacture.toUtf8() + "\n3 " + g_strShip.toUtf8() + "\n");
    // The tool reads the file from another process, so the text must be written out before it
    // starts.
    input.close();

    QProcess tool;
    tool.start(QStringLiteral(VOCATA_ACCESS_HASH_TOOL), {strInput, strOutput});
    // The value -1 switches off the default limit of 30 seconds, since hashing with the full
    // iteration count can be slow.
    QVERIFY(tool.waitForFinished(-1));
    QCOMPARE(tool.exitCode(), 0);

    QFile output(strOutput);
    QVERIFY(output.open(QIODevice::ReadOnly));
    const QByteArray hashText = output.readAll();
    CAccessPasswords passwords;
    QVERIFY(passwords.Load(strOutput));
    // Each check derives a key with the full iteration count: one per mode,
    // and one with another mode's password.
    const QStringList typed{g_strEngineer, g_strManufacture, g_strShip};
    for (int nMode = 1; nMode <= 3; ++nMode) {
        // The list counts from 0 and the modes from 1, so mode 2 takes typed[1], the manufacture
        // password.
        const QString& strPassword = typed[nMode - 1];
        // The output must not contain a password in clear text.
        QVERIFY(!hashText.contains(strPassword.toUtf8()));
        QVERIFY(passwords.IsPassword(nMode, strPassword));
    }
    QVERIFY(!passwords.IsPassword(1, g_strShip));
}

// The tool exits with 2 when called with too few arguments and with 1 when the passwords file is
// missing or has a bad line.
void TestAccessMode::hashToolRefuses_data()
{
    QTest::addColumn<QByteArray>("passwords"); // empty: no passwords file
    QTest::addColumn<int>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("one argument") << QByteArray("1 a\n") << 1 << 2;
    QTest::newRow("missing passwords file") << QByteArray() << 2 << 1;
    // The good second line does not help: one bad line makes the tool refuse the whole file,
    // whereas CAccessPasswords::Load passes over bad lines.
    QTest::newRow("line without a password") << QByteArray("2\n1 a\n") << 2 << 1;
    QTest::newRow("mode not a number") << QByteArray("eng a\n") << 2 << 1;
}

void TestAccessMode::hashToolRefuses()
{
    QFETCH(QByteArray, passwords);
    QFETCH(int, arguments);
    const QString strInput = m_dir.filePath("refused.txt");
    const QString strOutput = m_dir.filePath("refused.hash");
    // The rows share one file name, so the input of an earlier row has to go, or the row without a
    // passwords file would find it.
    QFile::remove(strInput);
    if (!passwords.isEmpty()) {
        // The file lives in this block so that its destructor closes it, and writes it out, before
        // the tool starts.
        QFile input(strInput);
        QVERIFY(input.open(QIODevice::WriteOnly));
        input.write(passwords);
    }

    QProcess tool;
    // With arguments at 1, mid(0, 1) leaves the input path alone; with 2, both paths are passed.
    tool.start(QStringLiteral(VOCATA_ACCESS_HASH_TOOL),
               QStringList{strInput, strOutput}.mid(0, arguments));
    QVERIFY(tool.waitForFinished(-1));
    QTEST(tool.exitCode(), "exitCode");
    QVERIFY(!tool.readAllStandardError().isEmpty());
    // A refused run must leave no output file behind, not even an empty one.
    QVERIFY(!QFile::exists(strOutput));
}

QTEST_GUILESS_MAIN(TestAccessMode)
#include "tst_accessmode.moc"
