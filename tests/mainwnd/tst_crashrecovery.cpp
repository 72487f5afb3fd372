// The window's recovery copy: written as the set changes (at once when a
// dialog takes the focus), gone once the work is saved or given up, and
// offered back at the next start: Recover, Discard, Decide Later, a damaged
// copy set aside, a later version's left alone, a running copy's not offered.
#include "WindowTestBase.h"

#include "audio/Phrase.h"
#include "controls/ScreenReaderNotice.h"
#include "data/D857Data.h"
#include "data/RecoveryCopy.h"
#include "data/RecoveryKeeper.h"
#include "mainwnd/CrashRecovery.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/VocataDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

// The tests come at the copy from two sides. Some change the window's set through ImportInto() and
// read the keeper's file back with CopiedText(); others plant a file with LeaveCopy() and call
// OfferLeftCopies() as a start would. Answers to questions are queued on m_pPrompt before the step
// that asks them.
class TestCrashRecovery : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copyFollowsTheWorkUntilSaved();
    void dialogTakingTheFocusWritesAtOnce();
    void normalCloseLeavesNoCopy();
    void leftCopyIsOffered_data();
    void leftCopyIsOffered();
    void unreadableCopiesAreNotGuessedAt();
    void runningCopysCopyIsNotOffered();

private:
    CRecoveryKeeper* Keeper() const { return m_pDlg->GetCrashRecovery()->GetKeeper(); }
    // LeaveCopy() plants its files here, and copyFollowsTheWorkUntilSaved() checks that the
    // keeper's own path lies here too, so planted and live copies share one folder.
    QString Folder() const { return m_pDir->filePath(QStringLiteral("state/vocata")); }
    // The text of phrase nPhrase in the copy at strPath; empty when the copy
    // cannot be read whole.
    static QString CopiedText(const QString& strPath, int nPhrase, QString* pDataFile = nullptr);
    // A copy left by a run that is gone, of a set whose phrase 5 is
    // "left.wav", belonging to strDataFile; its path.
    QString LeaveCopy(const QString& strDataFile, const QDateTime& changedAt,
                      const QString& strName = QStringLiteral("open-set-999999-x.recovery"));
    void ImportInto(int nPhrase);
};

void TestCrashRecovery::init()
{
    StartWindowTest();
    OpenWindow();
}

void TestCrashRecovery::cleanup()
{
    EndWindowTest();
}

QString TestCrashRecovery::CopiedText(const QString& strPath, int nPhrase, QString* pDataFile)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Decoded into a set of its own, so that looking at a copy leaves the window's set as it is.
    CD857Data copied;
    const RecoveryCopy::Decoded decoded = RecoveryCopy::Decode(file.readAll(), copied);
    if (decoded.result != RecoveryCopy::Decoded::Result::Done)
        return QString();
    // Written only after a whole decode; on an earlier return the caller's string keeps its old
    // value.
    if (pDataFile)
        *pDataFile = decoded.strDataFile;
    return copied.GetPhrase(nPhrase)->GetText();
}

// The number in strName stands where runningCopysCopyIsNotOffered() puts its own process ID, so
// the default must not be the number of a live process.
QString TestCrashRecovery::LeaveCopy(const QString& strDataFile, const QDateTime& changedAt,
                                     const QString& strName)
{
    CD857Data set;
    const QByteArray image = CWaveBuilder::Standard(Speech(30));
    CPhrase* pPhrase = set.GetPhrase(5);
    pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
    pPhrase->CommitRawSound();
    pPhrase->SetText(QStringLiteral("left.wav"));
    // The window may not have written a copy yet, and opening a file for writing does not create
    // its folder.
    QDir().mkpath(Folder());
    const QString strPath = Folder() + QLatin1Char('/') + strName;
    WriteFile(strPath, RecoveryCopy::Encode(set, strDataFile, changedAt));
    return strPath;
}

void TestCrashRecovery::ImportInto(int nPhrase)
{
    // The file is named after the row, so row 3 gets new3.wav, and the tests look for that path as
    // the phrase's text.
    m_pDlg->ImportSoundFiles(nPhrase,
                             {WriteWave(QStringLiteral("new%1.wav").arg(nPhrase), Speech(40))});
    QCoreApplication::processEvents();
    QVERIFY(m_pDlg->GetData()->IsModified());
}

void TestCrashRecovery::copyFollowsTheWorkUntilSaved()
{
    // The spy has to be in place before the import, or a signal sent early would go uncounted.
    QSignalSpy written(Keeper(), &CRecoveryKeeper::copyWritten);
    ImportInto(3);
    // Returns as soon as the signal comes and gives up after three coalescing periods. There is no
    // Flush() here, so the copy has to come by itself.
    QVERIFY(written.wait(3 * CRecoveryKeeper::kCoalesceMs));
    const QString strCopy = Keeper()->GetPath();
    QVERIFY2(strCopy.startsWith(Folder() + QLatin1Char('/')), qPrintable(strCopy));
    // Starts as "?" so that the empty value expected below can only have come from the decoded
    // copy. It is empty because this set has never been saved to a file.
    QString strDataFile = QStringLiteral("?");
    QCOMPARE(CopiedText(strCopy, 3, &strDataFile), m_pDir->filePath(QStringLiteral("new3.wav")));
    QCOMPARE(strDataFile, QString());
    // Nothing is written beside the user's files.
    QCOMPARE(QDir(m_pDir->path()).entryList({QStringLiteral("*.recovery")}, QDir::Files),
             QStringList());

    // Undo is a change as well.
    m_pDlg->GetUndoAction()->trigger();
    QCoreApplication::processEvents();
    // Flush() brings on the pending update without sitting out the delay, and WaitForWriter()
    // holds the test until the file work is done. Without both, the check for the file would race
    // the writer.
    Keeper()->Flush();
    Keeper()->WaitForWriter();
    // Undoing the only change leaves nothing to recover, so the copy goes. The redo below must
    // write it again at the same path.
    QVERIFY(!QFile::exists(strCopy));

    m_pDlg->GetRedoAction()->trigger();
    QCoreApplication::processEvents();
    Keeper()->Flush();
    Keeper()->WaitForWriter();
    QCOMPARE(CopiedText(strCopy, 3), m_pDir->filePath(QStringLiteral("new3.wav")));

    // A failed save keeps the copy; a good one ends it.
    m_pPrompt->QueueFile(m_pDir->filePath(QStringLiteral("none/Fleet.D857")));
    // The folder "none" does not exist, so the save has nowhere to write and the changes are still
    // only in memory.
    QTest::keyClick(m_pDlg.get(), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    Keeper()->WaitForWriter();
    QVERIFY(QFile::exists(strCopy));
    m_pPrompt->QueueFile(m_pDir->filePath(QStringLiteral("Fleet.D857")));
    QTest::keyClick(m_pDlg.get(), Qt::Key_S, Qt::ControlModifier);
    // Shows that the save itself worked, so that the copy's absence below follows from a good
    // save.
    QVERIFY(!m_pDlg->GetData()->IsModified());
    QCoreApplication::processEvents();
    Keeper()->WaitForWriter();
    QVERIFY(!QFile::exists(strCopy));
}

void TestCrashRecovery::dialogTakingTheFocusWritesAtOnce()
{
    ImportInto(4);
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent() runs the handler before it returns. With no Flush() in this test, the
    // deactivation itself has to start the write.
    QCoreApplication::sendEvent(m_pDlg.get(), &deactivate);
    Keeper()->WaitForWriter();
    QCOMPARE(CopiedText(Keeper()->GetPath(), 4), m_pDir->filePath(QStringLiteral("new4.wav")));
}

void TestCrashRecovery::normalCloseLeavesNoCopy()
{
    ImportInto(4);
    Keeper()->Flush();
    Keeper()->WaitForWriter();
    // The copy must be there first, or its absence after the close would prove nothing.
    QVERIFY(QFile::exists(Keeper()->GetPath()));
    const QString strCopy = Keeper()->GetPath();
    // "Save changes?" No: the work is given up.
    m_pPrompt->QueueAnswer(IDNO);
    // The question is asked inside close(), so its answer is queued by now. A true result means
    // the window accepted the close.
    QVERIFY(m_pDlg->close());
    QVERIFY(!QFile::exists(strCopy));
}

void TestCrashRecovery::leftCopyIsOffered_data()
{
    QTest::addColumn<int>("nAnswer");
    // The answers differ in where the work ends up: Yes moves it into this run's copy, No deletes
    // it, and Cancel leaves the file for another start.
    QTest::newRow("Recover") << int(IDYES);
    QTest::newRow("Discard") << int(IDNO);
    QTest::newRow("Decide Later") << int(IDCANCEL);
}

void TestCrashRecovery::leftCopyIsOffered()
{
    QFETCH(int, nAnswer);
    const QString strSet = m_pDir->filePath(QStringLiteral("Fleet.D857"));
    // Filler is enough here, because recovering reads the phrases from the copy. The bytes only
    // serve to show that the file stays unchanged.
    QVERIFY(WriteFile(strSet, QByteArray(300, 'k')));
    // Going back 60 seconds always lands in another minute, so a question that named the present
    // time would not match the HH:mm text.
    const QDateTime changedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QString strLeft = LeaveCopy(strSet, changedAt);

    m_pPrompt->QueueAnswer(nAnswer);
    m_pDlg->GetCrashRecovery()->OfferLeftCopies();
    QCoreApplication::sendPostedEvents();

    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages.first().style, PromptStyle::RecoverQuestion);
    // The copy is given its time in UTC while the question shows local time, and it names the data
    // file without its folder.
    QCOMPARE(m_pPrompt->m_messages.first().strText,
             QStringLiteral("Vocata closed without saving the changes to Fleet.D857 made at %1. "
                            "Recover them?")
                 .arg(changedAt.toLocalTime().toString(QStringLiteral("HH:mm"))));
    // The data file is never touched by the question.
    QCOMPARE(ReadFile(strSet), QByteArray(300, 'k'));
    const CD857Data& data = *m_pDlg->GetData();
    if (nAnswer != IDYES) {
        // One check for two answers: after IDNO the right side is false and the file must be gone,
        // after IDCANCEL it is true and the file must remain.
        QCOMPARE(QFile::exists(strLeft), nAnswer == IDCANCEL);
        QVERIFY(data.GetPhrase(5)->HasNoSound());
        QVERIFY(!data.IsModified());
        return;
    }
    QCOMPARE(data.GetPhrase(5)->GetText(), QStringLiteral("left.wav"));
    // The recovered set still belongs to the file it came from, yet counts as modified, because
    // that file does not hold the recovered phrases.
    QCOMPARE(data.GetFilePath(), strSet);
    QVERIFY(data.IsModified());
    QVERIFY(m_pDlg->windowTitle().startsWith(strSet));
    QCoreApplication::processEvents();
    QCOMPARE(CScreenReaderNotice::Of(m_pDlg.get())->GetMessage(),
             QStringLiteral("Recovered the changes to Fleet.D857. Save to keep them."));
    // The work lives on in this run's copy, the old one went.
    QVERIFY(!QFile::exists(strLeft));
    QCOMPARE(CopiedText(Keeper()->GetPath(), 5), QStringLiteral("left.wav"));
    // No undo makes it count as saved.
    ImportInto(6);
    m_pDlg->GetUndoAction()->trigger();
    // The undo leads back to the state just after the recovery, which the data file does not hold.
    // Were it taken as unmodified, closing could lose the work without a question.
    QVERIFY(m_pDlg->GetData()->IsModified());
}

void TestCrashRecovery::unreadableCopiesAreNotGuessedAt()
{
    const QString strDamaged = LeaveCopy(QString(), QDateTime::currentDateTimeUtc(),
                                         QStringLiteral("open-set-999998-a.recovery"));
    QByteArray bytes = ReadFile(strDamaged);
    // Losing a single byte at the end must be enough for the copy to be refused as a whole.
    bytes.chop(1);
    QVERIFY(WriteFile(strDamaged, bytes));
    const QString strNewer = LeaveCopy(QString(), QDateTime::currentDateTimeUtc(),
                                       QStringLiteral("open-set-999997-b.recovery"));
    bytes = ReadFile(strNewer);
    // Changing this one byte makes the reader take the copy for a later version's, which is the
    // message expected below.
    bytes[16] = 9;
    QVERIFY(WriteFile(strNewer, bytes));

    m_pDlg->GetCrashRecovery()->OfferLeftCopies();
    QCOMPARE(m_pPrompt->m_messages.size(), 2);
    QStringList texts;
    for (const auto& message : m_pPrompt->m_messages) {
        QCOMPARE(message.style, PromptStyle::WarningOk);
        texts.append(message.strText);
    }
    // The test does not depend on which file is met first: sorting gives each message a fixed
    // place.
    texts.sort();
    QVERIFY2(texts.last().contains(QStringLiteral("could not be read: cut short or damaged.")) &&
                 texts.last().contains(QStringLiteral("It was kept as ") + strDamaged +
                                       QStringLiteral(".damaged.")),
             qPrintable(texts.last()));
    QVERIFY2(texts.first().contains(QStringLiteral("written by a later version")),
             qPrintable(texts.first()));
    // The damaged copy only changes its name and the newer one keeps its own, so neither is lost.
    // Phrase 5 stays empty because nothing is loaded from either.
    QVERIFY(!QFile::exists(strDamaged));
    QVERIFY(QFile::exists(strDamaged + QStringLiteral(".damaged")));
    QVERIFY(QFile::exists(strNewer));
    QVERIFY(m_pDlg->GetData()->GetPhrase(5)->HasNoSound());
}

void TestCrashRecovery::runningCopysCopyIsNotOffered()
{
    // This test runs as the program that wrote it would: its copy is in use.
    const QString strName =
        QStringLiteral("open-set-%1-c.recovery").arg(QCoreApplication::applicationPid());
    // This copy is whole and readable like the one in leftCopyIsOffered(); the process number in
    // its name is what keeps it from being offered.
    const QString strLive = LeaveCopy(QString(), QDateTime::currentDateTimeUtc(), strName);
    m_pDlg->GetCrashRecovery()->OfferLeftCopies();
    QCOMPARE(m_pPrompt->m_messages.size(), 0);
    // It must also stay on disk, since the program that owns it still relies on it.
    QVERIFY(QFile::exists(strLive));
}

QTEST_MAIN(TestCrashRecovery)
#include "tst_crashrecovery.moc"
