/*
 * Checks the helpers that take paths apart, choose the folder a dialog opens in and tell whether a
 * file itself forbids writing. The slots don't depend on each other: those that need files build
 * them in a QTemporaryDir of their own, which is removed when the slot returns. Expected folders
 * are taken from Qt's view of the running process, its application, home and current folder, and
 * not written out as fixed paths.
 */
#include "share/PathHelpers.h"
#include "share/UserPrompt.h"
#include "support/TinyFileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPathHelpers : public QObject
{
    Q_OBJECT
private slots:
    void moduleFolder();
    void lowerExtension_data();
    void lowerExtension();
    void existingFolder();
    void readOnly();
    void readOnlyFileSystem();
    void dialogFolderKeepsCurrentFolder();
};

void TestPathHelpers::moduleFolder()
{
    // The folder comes with its closing slash, so a file name can be appended directly, as
    // existingFolder() does.
    QCOMPARE(GetModuleFolder(), QCoreApplication::applicationDirPath() + "/");
    QCOMPARE(GetModuleBaseName(), QString("tst_pathhelpers"));
    QCOMPARE(GetOsVersionCode(), -1);
}

void TestPathHelpers::lowerExtension_data()
{
    QTest::addColumn<QString>("strPath");
    QTest::addColumn<QString>("strExpected");

    QTest::newRow("upper case") << "/data/x.D604"
                                << "d604";
    QTest::newRow("lower case") << "/data/x.d604"
                                << "d604";
    // The text after the last dot counts: D857, not tar.D857.
    QTest::newRow("two dots") << "/data/archive.tar.D857"
                              << "d857";
    QTest::newRow("no dot") << "/data/README"
                            << "";
    // A dot before the last slash belongs to the folder, so the answer is empty and not
    // "d857/name".
    QTest::newRow("dot only in the folder") << "/data.d857/name"
                                            << "";
    QTest::newRow("untitled") << ""
                              << "";
}

void TestPathHelpers::lowerExtension()
{
    QFETCH(QString, strPath);
    QFETCH(QString, strExpected);
    QCOMPARE(GetLowerExtension(strPath), strExpected);
}

void TestPathHelpers::existingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString strFolder = dir.path() + "/";
    QCOMPARE(GetExistingFolder(strFolder), strFolder);
    // set.D857 was never created; it is enough that its folder exists.
    QCOMPARE(GetExistingFolder(strFolder + "set.D857"), strFolder);
    // Nothing known: the user's home, never the program's own folder.
    const QString strHome = QDir::homePath() + "/";
    // The parent strFolder exists, yet the search does not climb to it from the missing "gone" but
    // goes to the home folder.
    QCOMPARE(GetExistingFolder(strFolder + "gone/set.D857"), strHome);
    QCOMPARE(GetExistingFolder(QString()), strHome);
    QCOMPARE(GetExistingFolder("relative.D857"), strHome);
    // The program's folder while it can be written, as in a build.
    QCOMPARE(GetExistingFolder(GetModuleFolder() + "set.D857"), GetModuleFolder());
}

void TestPathHelpers::readOnly()
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("a.wav");
    QVERIFY(!FileExists(strPath));
    // A missing file does not count as read-only, so saving under a new name is not taken for a
    // write to a protected file.
    QVERIFY(!IsReadOnlyFile(strPath));
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(FileExists(strPath));
    QVERIFY(!IsReadOnlyFile(strPath));
    QVERIFY(QFile::setPermissions(strPath, QFile::ReadOwner));
    // root may write to any file, and the check follows what the file system reports
    QCOMPARE(IsReadOnlyFile(strPath), !QFileInfo(strPath).isWritable());
}

// On a read-only file system it is not the file that forbids writing.
void TestPathHelpers::readOnlyFileSystem()
{
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it, while the folder around the mount point still
    // exists.
    CTinyFileSystem mounted(dir.filePath("ro"), {"a.wav"}, CTinyFileSystem::ReadOnly);
    if (!mounted.IsMounted())
        QSKIP("only a process that may mount gets a read-only file system");
    QVERIFY(FileExists(dir.filePath("ro/a.wav")));
    // Proves the setting: Qt calls the file not writable here, so a helper that merely negated
    // isWritable() would fail the next check.
    QVERIFY(!QFileInfo(dir.filePath("ro/a.wav")).isWritable());
    QVERIFY(!IsReadOnlyFile(dir.filePath("ro/a.wav")));
}

void TestPathHelpers::dialogFolderKeepsCurrentFolder()
{
    QTemporaryDir dir;
    // Taken before the call, because the helper may change only the request and not the current
    // folder of the process.
    const QString strCurrent = QDir::currentPath();
    FileDialogRequest request;
    SetDialogFolder(dir.path() + "/set.D857", request);
    QCOMPARE(request.strFolder, dir.path() + "/");
    QCOMPARE(QDir::currentPath(), strCurrent);
}

QTEST_GUILESS_MAIN(TestPathHelpers)
#include "tst_pathhelpers.moc"
