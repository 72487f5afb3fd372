/*
 * Tests how the window takes files that reach it as a program argument, through OpenDataFile() or
 * by a drop. The window tests write their files under m_pDir, queue an answer on m_pPrompt where a
 * question will come up, act, and then compare the phrases, the messages and the file path with
 * what is expected. Drops are imitated by sending the drag and drop events straight to a widget:
 * Drop() wraps paths as file URLs and DropMime() delivers them. The queueing has to come before
 * the action, because the questions are asked while it runs.
 */
#include "WindowTestBase.h"

#include "app/VocataApp.h"
#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/RowClipboard.h"
#include "mainwnd/VocataDlg.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// Files from outside the window: a data file named on the command line or
// dropped on the window opens as the Open command opens it, and sound files
// dropped from a file manager on a data row fill that row and those after it.
class TestDesktop : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dataFileArgument_data();
    void dataFileArgument();
    void openFromOutsideActsAsOpen_data();
    void openFromOutsideActsAsOpen();
    void openFromOutsideAsksToSaveChangesFirst();
    void dropOfOneSound_data();
    void dropOfOneSound();
    void dropOfSeveralSoundsSkipsBadOnes();
    void dropOfSoundsStopsAtTheLastRow();
    void dropOfADataFileOpensIt_data();
    void dropOfADataFileOpensIt();
    void dropOfOtherFilesIsRefused();
    void rowsDraggedInsideTheGridStayTheGrids();

private:
    QString Path(const QString& strName) const { return m_pDir->filePath(strName); }
    // Returns an empty path when the file cannot be written.
    QString WriteBadWave(const QString& strName) const;
    // A data file of three phrases, "one", "two" and "three".
    QString WriteDataFile(const QString& strName) const;
    CPhrase* Phrase(int nPhrase) const { return m_pDlg->GetData()->GetPhrase(nPhrase); }
    // Drags files over the grid's row of phrase nPhrase (or over the window
    // when nPhrase is -1) and drops them there; true when the drop was taken.
    bool Drop(const QStringList& files, int nPhrase);
    // Takes ownership of pData, so callers pass a new object and do not delete it.
    bool DropMime(QMimeData* pData, int nPhrase);
};

void TestDesktop::init()
{
    StartWindowTest();
    // A failed check inside StartWindowTest() only leaves that function, so without this test
    // init() would go on to build a window on a setup that is not complete.
    if (QTest::currentTestFailed())
        return;
    m_pDlg = std::make_unique<CVocataDlg>(m_pProfile.get());
    m_pDlg->show();
    // DropMime() works out its drop point from column and row positions, which calls for a window
    // that is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
    QCoreApplication::sendPostedEvents();
}

void TestDesktop::cleanup()
{
    EndWindowTest();
}

QString TestDesktop::WriteBadWave(const QString& strName) const
{
    // The channel count is the only thing wrong with this file: the error text the tests expect
    // gives its 8 bits and 8000 Hz just as it gives the needed ones.
    CWaveBuilder::Format stereo;
    stereo.nChannels = 2;
    const QString strPath = Path(strName);
    return WriteFile(strPath, CWaveBuilder().Fmt(stereo).Data(QByteArray(100, 'x')).Image())
               ? strPath
               : QString();
}

QString TestDesktop::WriteDataFile(const QString& strName) const
{
    CD857Data set;
    const char* const texts[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        // The sounds are 300, 600 and 900 samples long, so a phrase that ended up in the wrong row
        // would show in a comparison of sounds.
        const QByteArray image = CWaveBuilder::Standard(QByteArray(300 * (i + 1), '\xa0'));
        CPhrase* pPhrase = set.GetPhrase(i);
        // A failed parse here, like a failed write at the end, gives the caller an empty path.
        if (!pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()))
            return QString();
        pPhrase->CommitRawSound();
        pPhrase->SetText(QString::fromLatin1(texts[i]));
    }
    const QString strPath = Path(strName);
    return set.WriteDataFile(strPath) ? strPath : QString();
}

bool TestDesktop::Drop(const QStringList& files, int nPhrase)
{
    auto* pData = new QMimeData;
    QList<QUrl> urls;
    for (const QString& strPath : files)
        urls.append(QUrl::fromLocalFile(strPath));
    pData->setUrls(urls);
    return DropMime(pData, nPhrase);
}

bool TestDesktop::DropMime(QMimeData* pData, int nPhrase)
{
    // Frees the data on both ways out, the refused one included, and not before the posted work
    // has run.
    std::unique_ptr<QMimeData> pOwned(pData);
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    QWidget* pTarget = m_pDlg.get();
    // With nPhrase at -1 the events go to the window itself, near its corner, and not to the grid.
    QPoint pos(5, 5);
    if (nPhrase >= 0) {
        // Scrolling comes first because it changes the positions read below, and a row far down,
        // such as the last one, would otherwise lie outside the viewport. Model rows start at the
        // first phrase, whereas GetCellText() also counts the header row.
        pGrid->scrollTo(pGrid->model()->index(nPhrase, CVocataDlg::COLUMN_PATH));
        // An item view receives its drag and drop events through its viewport, and the positions
        // below are relative to it.
        pTarget = pGrid->viewport();
        // A point inside the cell: 4 pixels in from the column's left edge and halfway down the
        // row, so a row at 100 that is 20 high gives 110.
        pos = QPoint(pGrid->columnViewportPosition(CVocataDlg::COLUMN_PATH) + 4,
                     pGrid->rowViewportPosition(nPhrase) + pGrid->rowHeight(nPhrase) / 2);
    }
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, pData, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &enter);
    // Qt delivers no drop to a widget that refused the drag, so the imitation stops here as well.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, pData, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &drop);
    // What a drop starts runs once the drop has returned to the file manager.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    return drop.isAccepted();
}

void TestDesktop::dataFileArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Relative arguments are expected back as absolute paths under the current folder, with the
    // case of the extension kept.
    const QString strCurrent = QDir::currentPath();
    QTest::newRow("none") << QStringList{"vocata"} << QString();
    QTest::newRow("access switch only") << QStringList{"vocata", "/eng"} << QString();
    QTest::newRow("absolute data file")
        << QStringList{"vocata", "/tmp/set.D857"} << QString("/tmp/set.D857");
    QTest::newRow("relative, lower case")
        << QStringList{"vocata", "sub/set.d857"} << strCurrent + "/sub/set.d857";
    QTest::newRow("legacy beside a switch")
        << QStringList{"vocata", "-kaiha", "old.D604"} << strCurrent + "/old.D604";
    // "D85" is the start of a real extension, so a comparison that went by the first letters would
    // wrongly accept it.
    QTest::newRow("other files are no data files")
        << QStringList{"vocata", "sound.wav", "notes.D85"} << QString();
    // The first entry is the program's own path and must be skipped even when it ends like a data
    // file.
    QTest::newRow("the program's own name is no argument")
        << QStringList{"/opt/x.D857"} << QString();
}

void TestDesktop::dataFileArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // The test creates none of these files, so the choice has to rest on the names alone.
    QCOMPARE(CVocataApp::DataFileArgument(arguments), expected);
}

void TestDesktop::openFromOutsideActsAsOpen_data()
{
    QTest::addColumn<QString>("strFile");
    QTest::addColumn<int>("nPhrase");
    QTest::addColumn<QString>("strOpened"); // phrase nPhrase's text once open
    QTest::addColumn<int>("nMessages");
    QTest::newRow("current kind") << QString("set.D857") << 2 << QString("three") << 0;
    QTest::newRow("lower-case extension") << QString("set.d857") << 2 << QString("three") << 0;
    QTest::newRow("legacy kind") << QString("text-growth.D604") << 1 << QString("b") << 0;
    // An empty strOpened stands for a file that does not open at all: the path stays empty, the
    // title does not name the file, and no message appears.
    QTest::newRow("not readable") << QString("failed-open.D857") << 0 << QString() << 0;
    // Unlike the unreadable file, a shortened one still counts as opened. Its path is taken over,
    // one message is shown, and phrase 0 reads "<Sound Only>" where the full file has "one".
    QTest::newRow("cut short") << QString("cut.D857") << 0 << QString("<Sound Only>") << 1;
    QTest::newRow("missing") << QString("missing.D857") << 0 << QString() << 0;
}

// Opening from outside gives what Open gives once its dialog has chosen the
// same file: the same set, caption path and messages.
void TestDesktop::openFromOutsideActsAsOpen()
{
    QFETCH(QString, strFile);
    QFETCH(int, nPhrase);
    QFETCH(QString, strOpened);
    QFETCH(int, nMessages);
    const QString strSet = WriteDataFile("set.D857");
    QVERIFY(!strSet.isEmpty());
    // This needs a file system that tells upper and lower case apart. Elsewhere set.d857 would
    // already exist, and QFile::copy() does not overwrite.
    QVERIFY(QFile::copy(strSet, Path("set.d857")));
    QVERIFY(WriteFile(Path("cut.D857"), ReadFile(strSet).left(1200)));
    for (const char* pszFixture : {"text-growth.D604", "failed-open.D857"}) {
        const QString strFixture =
            QFINDTESTDATA(QStringLiteral("../data/fixtures/") + QString::fromLatin1(pszFixture));
        QVERIFY(!strFixture.isEmpty());
        // The tests open the copies under m_pDir, so the fixtures themselves are not touched.
        QVERIFY(QFile::copy(strFixture, Path(QString::fromLatin1(pszFixture))));
    }
    const QString strPath = Path(strFile);

    // The yardstick: a separate set opens the same file through the Open command, with the queued
    // path standing in for the dialog's choice.
    CD857Data byHand;
    m_pPrompt->QueueFile(strPath);
    byHand.OnFileOpen();
    const auto messagesByHand = m_pPrompt->m_messages;
    // Both openings report to the same prompt, so the list is emptied to count the window's
    // messages from zero.
    m_pPrompt->m_messages.clear();

    m_pDlg->OpenDataFile(strPath);
    QCoreApplication::sendPostedEvents();

    CD857Data* pData = m_pDlg->GetData();
    QCOMPARE(m_pPrompt->m_messages.size(), nMessages);
    QCOMPARE(messagesByHand.size(), nMessages);
    for (int i = 0; i < nMessages; ++i)
        QCOMPARE(m_pPrompt->m_messages[i].strText, messagesByHand[i].strText);
    QCOMPARE(pData->GetFilePath(), byHand.GetFilePath());
    QCOMPARE(pData->GetFilePath(), strOpened.isEmpty() ? QString() : strPath);
    QVERIFY(!pData->IsModified());
    QCOMPARE(m_pPrompt->m_nUnscripted, 0);
    QCOMPARE(Phrase(nPhrase)->GetText(), strOpened);
    // Every phrase is compared, also when the file did not open; both sets must then have been
    // left with the same sounds.
    for (int i = 0; i < pData->GetCount(); ++i)
        QCOMPARE(Phrase(i)->GetSound(), byHand.GetPhrase(i)->GetSound());
    QCOMPARE(m_pDlg->windowTitle().contains(QFileInfo(strPath).fileName()), !strOpened.isEmpty());
}

void TestDesktop::openFromOutsideAsksToSaveChangesFirst()
{
    const QString strSet = WriteDataFile("set.D857");
    // Marking the set as changed is enough to bring up the question, with no phrase edited.
    m_pDlg->GetData()->SetModified(true);
    m_pPrompt->QueueAnswer(IDCANCEL);
    m_pDlg->OpenDataFile(strSet);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::QuestionYesNoCancel);
    // Cancel stops the opening before anything is loaded: no path is taken and phrase 0 stays
    // empty.
    QCOMPARE(m_pDlg->GetData()->GetFilePath(), QString());
    QVERIFY(Phrase(0)->HasNoSound());

    // Yes on an untitled set asks for a name in the real Save dialog, never
    // with the file being opened.
    m_pPrompt->QueueAnswer(IDYES);
    // Answers are queued in the order the prompts appear: Yes to the question, then Cancel in the
    // Save dialog. Cancelling there must stop the opening too, or the unsaved changes would be
    // lost.
    m_pPrompt->QueueFileCancel();
    m_pDlg->OpenDataFile(strSet);
    QCOMPARE(m_pPrompt->m_requests.size(), 1);
    QVERIFY(!m_pPrompt->m_requests[0].bOpen);
    QCOMPARE(m_pDlg->GetData()->GetFilePath(), QString());

    // The set still counts as changed after two abandoned tries, so the question comes a third
    // time. No gives up the changes and lets the file open.
    m_pPrompt->QueueAnswer(IDNO);
    m_pDlg->OpenDataFile(strSet);
    QCOMPARE(m_pDlg->GetData()->GetFilePath(), strSet);
    QCOMPARE(Phrase(1)->GetText(), QString("two"));
}

void TestDesktop::dropOfOneSound_data()
{
    QTest::addColumn<bool>("good");
    QTest::newRow("good sound") << true;
    QTest::newRow("wrong format") << false;
}

// One file is imported as the Open cell imports the file its dialog chose.
void TestDesktop::dropOfOneSound()
{
    QFETCH(bool, good);
    // The row is filled beforehand with 700 samples, so that the drop has something to ask about
    // and a failed import has something to leave alone.
    const QByteArray kept = CWaveBuilder::Standard(QByteArray(700, '\x90'));
    QVERIFY(Phrase(5)->ParseWave(reinterpret_cast<const quint8*>(kept.constData()), kept.size()));
    Phrase(5)->CommitRawSound();
    Phrase(5)->SetText("before.wav");
    const QString strFile =
        good ? WriteWave("good.wav", QByteArray(1456, 'x')) : WriteBadWave("stereo.wav");

    m_pPrompt->QueueAnswer(IDYES);
    // The drop is taken in both cases: a wrong format is reported as a message afterwards and not
    // by refusing the drag.
    QVERIFY(Drop({strFile}, 5));

    QCOMPARE(m_pPrompt->m_requests.size(), 0);
    QCOMPARE(m_pDlg->GetData()->GetCurrent(), 5);
    // Row 5 holds a phrase: the drop asked first.
    QCOMPARE(m_pPrompt->m_messages.first().strText,
             QStringLiteral("Replace the phrase in 1 filled row (5)?"));
    // With the question removed, what is left in the list comes from the import itself.
    m_pPrompt->m_messages.removeFirst();
    if (good) {
        QCOMPARE(m_pPrompt->m_messages.size(), 0);
        QCOMPARE(Phrase(5)->GetText(), strFile);
        // A single good sound is played once after the import, so exactly one output is created.
        // The wrong format below creates none.
        QCOMPARE(m_pSound->m_nOutputsCreated, 1);
        QVERIFY(m_pDlg->GetData()->IsModified());
        // Grid row 6 shows phrase 5, because the header takes row 0.
        QCOMPARE(m_pDlg->GetGrid()->GetCellText(6, CVocataDlg::COLUMN_PATH), strFile);
        // The panel's chain goes to the row dropped on, as a click on its
        // Open cell gives it, and to no other row.
        QVERIFY(Phrase(5)->GetRulesLength() > 0);
        QVERIFY(!Phrase(0)->GetOptimizer());
    } else {
        QCOMPARE(m_pPrompt->m_messages.size(), 1);
        QCOMPARE(m_pPrompt->m_messages[0].strText,
                 QString("Wav Format Error: 8-bit, 2 channels, 8000 Hz (needs PCM, 8-bit, 1 "
                         "channel, 8000 Hz)"));
        // Even after Yes to the replacement, a file that cannot be used leaves the old text and
        // all 700 samples in place.
        QCOMPARE(Phrase(5)->GetText(), QString("before.wav"));
        QCOMPARE(Phrase(5)->GetSound().size(), 700);
        QCOMPARE(m_pSound->m_nOutputsCreated, 0);
        QVERIFY(!m_pDlg->GetData()->IsModified());
    }
}

// Several files fill the rows in the order given; the bad one is skipped
// and named once at the end, and nothing is played.
void TestDesktop::dropOfSeveralSoundsSkipsBadOnes()
{
    const QString strFirst = WriteWave("b-first.wav", QByteArray(400, 'x'));
    const QString strBad = WriteBadWave("a-bad.wav");
    const QString strLast = WriteWave("c-last.wav", QByteArray(600, 'x'));
    // Marks the third row from the target, which the last file would reach if the bad one used up
    // a row.
    Phrase(12)->SetText("untouched");

    QVERIFY(Drop({strFirst, strBad, strLast}, 10));

    QCOMPARE(Phrase(10)->GetText(), strFirst);
    QCOMPARE(Phrase(10)->GetSound().size(), 400);
    // The bad file takes no row, so the third file lands in row 11 and not in row 12.
    QCOMPARE(Phrase(11)->GetText(), strLast);
    QCOMPARE(Phrase(11)->GetSound().size(), 600);
    QCOMPARE(Phrase(12)->GetText(), QString("untouched"));
    QVERIFY(Phrase(12)->HasNoSound());
    // Rows 10 and 11 were empty, so no question about replacing comes first and the one message is
    // the error.
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages[0].strText,
             QString("Wav Format Error\na-bad.wav: 8-bit, 2 channels, 8000 Hz (needs PCM, 8-bit, 1 "
                     "channel, 8000 Hz)"));
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::ErrorOk);
    QCOMPARE(m_pSound->m_nOutputsCreated, 0);
    QVERIFY(m_pDlg->GetData()->IsModified());
    // After a drop of several files the current phrase is the first row filled, not the last.
    QCOMPARE(m_pDlg->GetData()->GetCurrent(), 10);
    // Grid row 12 is phrase 11, one further down for the header.
    QCOMPARE(m_pDlg->GetGrid()->GetCellText(12, CVocataDlg::COLUMN_PATH), strLast);
}

void TestDesktop::dropOfSoundsStopsAtTheLastRow()
{
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files.append(WriteWave(QStringLiteral("s%1.wav").arg(i), QByteArray(100 + i, 'x')));
    const int nLast = CDData::PHRASE_COUNT - 1;

    // Dropped on the last row but one, the four files find two rows: s0 and s1 go in, s2 and s3
    // are left over.
    QVERIFY(Drop(files, nLast - 1));

    QCOMPARE(Phrase(nLast - 1)->GetText(), files[0]);
    QCOMPARE(Phrase(nLast)->GetText(), files[1]);
    // Files that do not fit must not be moved up into rows above the one dropped on.
    QVERIFY(Phrase(nLast - 2)->HasNoSound());
    // The files left over are named, not dropped unsaid.
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages[0].strText,
             QString("There is no row left after the last one for these files, so they were "
                     "not imported:\ns2.wav\ns3.wav"));
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::ErrorOk);
}

void TestDesktop::dropOfADataFileOpensIt_data()
{
    QTest::addColumn<int>("nPhrase");
    QTest::newRow("on the window") << -1;
    QTest::newRow("on a grid row") << 4;
}

void TestDesktop::dropOfADataFileOpensIt()
{
    QFETCH(int, nPhrase);
    const QString strSet = WriteDataFile("set.D857");
    QVERIFY(Drop({strSet}, nPhrase));
    QCOMPARE(m_pDlg->GetData()->GetFilePath(), strSet);
    // Also for a drop on row 4 the whole set is replaced: its third phrase is in row 2, and the
    // file is not imported as a sound into the row.
    QCOMPARE(Phrase(2)->GetText(), QString("three"));
    QCOMPARE(m_pPrompt->m_requests.size(), 0);
}

void TestDesktop::dropOfOtherFilesIsRefused()
{
    const QString strSound = WriteWave("good.wav", QByteArray(100, 'x'));
    QVERIFY(WriteFile(Path("notes.txt"), "text"));
    // A sound needs a row to go to, so it is refused on the window outside the grid although a
    // data file is taken there.
    QVERIFY(!Drop({strSound}, -1));
    QVERIFY(!Drop({Path("notes.txt")}, 3));
    auto* pRemote = new QMimeData;
    // The name ends in .wav but the URL is not a local file, so there is nothing on disk to
    // import.
    pRemote->setUrls({QUrl("https://example.org/a.wav")});
    QVERIFY(!DropMime(pRemote, 3));
    QVERIFY(Phrase(3)->HasNoSound());
    QCOMPARE(m_pPrompt->m_messages.size(), 0);
}

void TestDesktop::rowsDraggedInsideTheGridStayTheGrids()
{
    auto* pRows = new QMimeData;
    // This data carries grid rows and no file URLs. The drop must still be accepted, and without
    // any message about files.
    CRowClipboard::SetRows(pRows, "2,");
    QVERIFY(DropMime(pRows, 5));
    QCOMPARE(m_pPrompt->m_messages.size(), 0);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
