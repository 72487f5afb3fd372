#include "support/FileSizeLimit.h"
#include "support/TinyFileSystem.h"

#include "share/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

// The whole-file writer and reader say why they failed, in the system's
// words, and a failed write leaves the old file whole.
class TestSafeFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& strName) const { return m_dir.filePath(strName); }

    static QByteArray ReadAll(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void write_data();
    void write();
    void readOnlyTargets_data();
    void readOnlyTargets();
    void read_data();
    void read();
};

void TestSafeFile::write_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<int>("nSizeLimit"); // 0 for none
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("strError");

    QTest::newRow("done") << "done.bin" << 0 << int(WholeFileWrite::Done) << "";
    QTest::newRow("missing folder")
        << "none/x.bin" << 0 << int(WholeFileWrite::CannotCreate) << "No such file or directory";
    // The limit cuts the first part short: the reason comes from the
    // attempt at its rest.
    QTest::newRow("file-size limit in a part")
        << "limited.bin" << 3000 << int(WholeFileWrite::Failed) << "File too large";
    QTest::newRow("file-size limit between parts")
        << "between.bin" << 4096 << int(WholeFileWrite::Failed) << "File too large";
}

void TestSafeFile::write()
{
    QFETCH(QString, strName);
    QFETCH(int, nSizeLimit);
    QFETCH(int, outcome);
    QFETCH(QString, strError);

    const QString strPath = Path(strName);
    const QByteArray old("the old content");
    if (QDir(m_dir.path()).exists(QFileInfo(strName).path())) {
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    const QByteArray first(4096, 'a');
    const QByteArray second(100, 'b');
    WholeFileWrite written;
    {
        std::unique_ptr<CFileSizeLimit> pLimit;
        if (nSizeLimit > 0)
            pLimit = std::make_unique<CFileSizeLimit>(nSizeLimit);
        written = WriteWholeFile(strPath, {first, second});
    }
    QCOMPARE(int(written.outcome), outcome);
    QCOMPARE(written.IsDone(), outcome == WholeFileWrite::Done);
    QCOMPARE(written.strError, strError);
    if (written.IsDone())
        QCOMPARE(ReadAll(strPath), first + second);
    else if (outcome == WholeFileWrite::Failed)
        QCOMPARE(ReadAll(strPath), old);
    // No temporary file is left behind either way.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(strName).size(),
             outcome == WholeFileWrite::CannotCreate ? 0 : 1);
}

void TestSafeFile::readOnlyTargets_data()
{
    QTest::addColumn<bool>("bMount");     // else a folder without write permission
    QTest::addColumn<QString>("strName"); // "old.bin" exists
    QTest::addColumn<QString>("strError");
    QTest::newRow("new file, read-only file system") << true << "new.bin"
                                                     << "Read-only file system";
    QTest::newRow("existing file, read-only file system") << true << "old.bin"
                                                          << "Read-only file system";
    QTest::newRow("new file, folder without write permission") << false << "new.bin"
                                                               << "Permission denied";
    QTest::newRow("existing file, folder without write permission") << false << "old.bin"
                                                                    << "Permission denied";
}

// A target that cannot be replaced is refused with the system's reason, not a
// text of the save file's own, and the old file stays.
void TestSafeFile::readOnlyTargets()
{
    QFETCH(bool, bMount);
    QFETCH(QString, strName);
    QFETCH(QString, strError);
    const QString strFolder = Path(QStringLiteral("locked-%1").arg(QTest::currentDataTag()));
    std::unique_ptr<CTinyFileSystem> pMount;
    // The folder is given back its permission, so that it can be removed.
    const auto restore = qScopeGuard([&strFolder] {
        QFile::setPermissions(strFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
    });
    if (bMount) {
        pMount = std::make_unique<CTinyFileSystem>(strFolder, QStringList{"old.bin"},
                                                   CTinyFileSystem::ReadOnly);
        if (!pMount->IsMounted())
            QSKIP("only a process that may mount gets a read-only file system");
    } else {
        QVERIFY(QDir().mkpath(strFolder));
        QFile old(strFolder + "/old.bin");
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QVERIFY(QFile::setPermissions(strFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (QFileInfo(strFolder).isWritable())
            QSKIP("root may write into any folder");
    }
    const WholeFileWrite written = WriteWholeFile(strFolder + '/' + strName, {"new"});
    QCOMPARE(int(written.outcome), int(WholeFileWrite::CannotCreate));
    QCOMPARE(written.strError, strError);
    QCOMPARE(ReadAll(strFolder + "/old.bin"), QByteArray("old"));
    QCOMPARE(QDir(strFolder).entryList(QDir::Files), QStringList{"old.bin"});
}

void TestSafeFile::read_data()
{
    QTest::addColumn<QString>("strPath"); // '@' is the test folder
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("strError");
    QTest::addColumn<qint64>("nSize");

    // Where mapping is allowed, files that end inside a page are mapped, the others read.
    QTest::newRow("ends inside a page")
        << "@ten.bin" << int(WholeFileRead::Done) << "" << qint64(10);
    QTest::newRow("fills its last page")
        << "@page.bin" << int(WholeFileRead::Done) << "" << qint64(4096);
    QTest::newRow("at the most taken")
        << "@most.bin" << int(WholeFileRead::Done) << "" << qint64(5000);
    QTest::newRow("empty") << "@empty.bin" << int(WholeFileRead::Done) << "" << qint64(0);
    QTest::newRow("too large") << "@over.bin" << int(WholeFileRead::TooLarge) << "" << qint64(5001);
    QTest::newRow("missing") << "@none.bin" << int(WholeFileRead::CannotOpen)
                             << "No such file or directory" << qint64(0);
    QTest::newRow("folder") << "@" << int(WholeFileRead::CannotOpen) << "it is a folder"
                            << qint64(0);
    // Its size says 0, yet it has bytes.
    QTest::newRow("not what its size says")
        << "/proc/self/stat" << int(WholeFileRead::Failed)
        << "the file does not hold the 0 bytes its size says" << qint64(0);
}

void TestSafeFile::read()
{
    QFETCH(QString, strPath);
    QFETCH(int, outcome);
    QFETCH(QString, strError);
    QFETCH(qint64, nSize);

    // Every file starts with the same letters; content ends up the longest.
    QByteArray content;
    for (const auto& [pszName, nBytes] :
         {std::pair{"ten.bin", 10}, std::pair{"page.bin", 4096}, std::pair{"most.bin", 5000},
          std::pair{"empty.bin", 0}, std::pair{"over.bin", 5001}}) {
        content.resize(nBytes);
        for (int i = 0; i < nBytes; ++i)
            content[i] = char('a' + i % 26);
        QFile file(Path(pszName));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == nBytes);
    }
    strPath.replace(QLatin1Char('@'), m_dir.path() + QLatin1Char('/'));

    // Read, and mapped where mapping is allowed: the same bytes either way.
    for (const bool bMap : {false, true}) {
        CFileImage::SetMappingAllowed(bMap);
        CFileImage image;
        // A second load replaces the first.
        QVERIFY(image.Load(Path("most.bin"), 5000).IsDone());
        const WholeFileRead read = image.Load(strPath, 5000);
        CFileImage::SetMappingAllowed(false);
        QCOMPARE(int(read.outcome), outcome);
        QCOMPARE(read.IsDone(), outcome == WholeFileRead::Done);
        QCOMPARE(read.strError, strError);
        QCOMPARE(read.nSize, nSize);
        if (!read.IsDone()) {
            QCOMPARE(image.Size(), 0);
            continue;
        }
        QCOMPARE(image.Size(), nSize);
        QCOMPARE(image.Bytes(), QByteArrayView(content.left(nSize)));
        QCOMPARE(image.RawBytes(), content.left(nSize));
        // A text running to the end of the file ends there.
        QCOMPARE(image.Data()[nSize], quint8(0));
    }
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
