/*
 * Runs the set's file commands (New, Open, Save, Save As) and its size, failure and folder
 * handling against real files in a temporary folder, with no window. Before each test, init builds
 * a new folder, recorder, prompt and set; the profile stays. A test queues its answers and file
 * names in the scripted prompt first, then calls the command, since the command asks while it
 * runs. Afterwards it checks what was asked, the state of the set, the files on disk and the
 * messages posted to the recorder. The data-driven tests take their rows from the function of the
 * same name ending in _data.
 */
#include "DataTestSupport.h"

#include "data/D857Data.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/Profile.h"
#include "share/WindowMessages.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompt.h"
#include "support/TinyFileSystem.h"

#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace DataTest;

namespace {

// Where dialogs start when nothing else is known; never the program's folder.
QString Home()
{
    // homePath() gives no slash at the end, while the set's folders carry one, so it is added here
    // for the comparisons.
    return QDir::homePath() + '/';
}

// Settings kept in memory, keyed "section/entry".
class CMemoryProfile : public IProfile
{
public:
    int GetProfileInt(const QString& strSection, const QString& strEntry, int nDefault) override
    {
        // Numbers are kept as text, so one map serves both kinds of entry. A stored text that is
        // no number reads as 0, not as nDefault.
        return m_values.value(strSection + '/' + strEntry, QString::number(nDefault)).toInt();
    }
    QString GetProfileString(const QString& strSection, const QString& strEntry,
                             const QString& strDefault) override
    {
        return m_values.value(strSection + '/' + strEntry, strDefault);
    }
    bool WriteProfileInt(const QString& strSection, const QString& strEntry, int nValue) override
    {
        m_values[strSection + '/' + strEntry] = QString::number(nValue);
        return true;
    }
    bool WriteProfileString(const QString& strSection, const QString& strEntry,
                            const QString& strValue) override
    {
        m_values[strSection + '/' + strEntry] = strValue;
        return true;
    }

    // Open to the tests, which look at what SaveFolders wrote and clear the entries to get a first
    // run.
    QMap<QString, QString> m_values;
};

// Stands in for the main window: records the data-changed messages it gets.
class CMessageRecorder : public QObject
{
public:
    // Delivers the messages still waiting for this object, as no event loop runs during a test,
    // then hands over the list and leaves it empty. Each check therefore sees just the messages
    // since the one before.
    QList<qintptr> TakeDataChanged()
    {
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(m_params, {});
    }

protected:
    bool event(QEvent* pEvent) override
    {
        // The type must be tested before the cast, because WParam() exists only on a
        // CWindowMessage; other events go on to QObject.
        if (pEvent->type() == static_cast<QEvent::Type>(WM_DATA_CHANGED)) {
            m_params.append(static_cast<CWindowMessage*>(pEvent)->WParam());
            return true;
        }
        return QObject::event(pEvent);
    }

private:
    QList<qintptr> m_params;
};

} // namespace

class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction();
    void newWithoutChanges();
    void saveChangesAnswers_data();
    void saveChangesAnswers();
    void openReadsFile();
    void openOfUnreadableFileChangesNothing();
    void failedOpenKeepsEveryPhrase_data();
    void failedOpenKeepsEveryPhrase();
    void openOfDamagedFileWarns();
    void saveUntitledAsksForName();
    void saveTitledWritesInPlace();
    void saveOfLegacySetAsksForName();
    void saveAsDialog();
    void sizeCheck_data();
    void sizeCheck();
    void overCapacityText_data();
    void overCapacityText();
    void tooLongSoundLeavesState();
    void failedSaveSaysWhy_data();
    void failedSaveSaysWhy();
    void queryYesSavesTitledSet();
    void folders();
    void phraseFolderOfOpenSet();
    void spokenFolderKeptPerSet();
    void ownerGone();

private:
    QString Path(const QString& strName) const { return m_pDir->filePath(strName); }
    // Gives slot 4 a sound and a text but does not set the modified flag: newWithoutChanges relies
    // on no question being asked after it. Tests that want the question call SetModified(true) as
    // well.
    void Modify() { Fill(*m_pSet->GetPhrase(4), Samples(50), QStringLiteral("four")); }

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<CMessageRecorder> m_pOwner;
    std::unique_ptr<CScriptedPrompt> m_pPrompt;
    // Lives as long as the test object, so entries stay from one test to the next. A test that
    // calls LoadFolders has to write or clear the entries it depends on.
    CMemoryProfile m_profile;
    std::unique_ptr<CD857Data> m_pSet;
};

// Qt Test calls this before each test function and again before each data row, so rows do not see
// each other's files or prompts. The set is given bare pointers to the recorder and the profile,
// so the recorder has to be made before it.
void TestDataSet::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    m_pOwner = std::make_unique<CMessageRecorder>();
    m_pPrompt = std::make_unique<CScriptedPrompt>();
    m_pSet = std::make_unique<CD857Data>(m_pOwner.get(), &m_profile);
}

void TestDataSet::cleanup()
{
    // Fails a test whose commands asked more than was queued. On failure QCOMPARE returns at once,
    // and the old objects are then replaced by the next init instead of being released here.
    QCOMPARE(m_pPrompt->m_nUnscripted, 0);
    // The set goes first, while the recorder it points to still exists.
    m_pSet.reset();
    m_pPrompt.reset();
    m_pOwner.reset();
    m_pDir.reset();
}

void TestDataSet::construction()
{
    QCOMPARE(m_pSet->GetCount(), 47);
    // Slots run from 0 to 46; a number on either side gives a null pointer.
    QVERIFY(!m_pSet->GetPhrase(-1));
    QVERIFY(!m_pSet->GetPhrase(47));
    for (int i = 0; i < 47; ++i) {
        QVERIFY(m_pSet->GetPhrase(i)->HasNoSound());
        QCOMPARE(m_pSet->GetPhrase(i)->GetOwner(), m_pOwner.get());
    }
    QVERIFY(m_pSet->GetFilePath().isEmpty());
    QVERIFY(!m_pSet->IsModified());
    QCOMPARE(m_pSet->GetCurrent(), 0);
    QCOMPARE(m_pSet->GetDataPath(), Home());
    QCOMPARE(m_pSet->GetPhrasePath(), Home());
    QCOMPARE(m_pSet->GetHeaderSize(), 256);
    // An empty set counts its header alone; slots without sound add nothing.
    QCOMPARE(m_pSet->GetDataSize(), 256);
    // The limit equals 256 + 47 * (80,000 + 44): the header, and 80,000 samples with 44 further
    // bytes in each slot.
    QCOMPARE(m_pSet->GetMaxDataSize(), 3762324);

    m_pSet->NotifyChanged();
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{0});
}

void TestDataSet::newWithoutChanges()
{
    Modify();
    m_pSet->SetFilePath(Path("a.D857"));
    m_pSet->OnFileNew();
    // No question appears although slot 4 was filled, because the modified flag decides and not
    // the contents.
    QVERIFY(m_pPrompt->m_messages.isEmpty());
    QVERIFY(m_pSet->GetPhrase(4)->HasNoSound());
    QVERIFY(m_pSet->GetPhrase(4)->GetText().isEmpty());
    QVERIFY(m_pSet->GetFilePath().isEmpty());
    // New sends 1 with its message; Open, Save, Save As and NotifyChanged send 0.
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{1});
}

void TestDataSet::saveChangesAnswers_data()
{
    QTest::addColumn<int>("nAnswer");
    QTest::addColumn<bool>("bGoesOn");
    // The set has no path, so Yes leads to the save dialog. Cancelling that dialog stops the whole
    // command, just as Cancel does.
    QTest::newRow("yes, save dialog cancelled") << int(IDYES) << false;
    QTest::newRow("no") << int(IDNO) << true;
    QTest::newRow("cancel") << int(IDCANCEL) << false;
}

// New and Open ask about a modified set; only when the user goes on do they
// act, but the window is told to refresh in every case.
void TestDataSet::saveChangesAnswers()
{
    QFETCH(int, nAnswer);
    QFETCH(bool, bGoesOn);
    Modify();
    m_pSet->SetModified(true);
    m_pPrompt->QueueAnswer(nAnswer);
    if (nAnswer == IDYES)
        m_pPrompt->QueueFileCancel();
    m_pSet->OnFileNew();
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages[0].strText, QStringLiteral("Save changes to Untitled?"));
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::QuestionYesNoCancel);
    // HasNoSound() returns a number, so the expected bool is turned into 1 or 0 for QCOMPARE.
    QCOMPARE(m_pSet->GetPhrase(4)->HasNoSound(), bGoesOn ? 1 : 0);
    QCOMPARE(m_pSet->IsModified(), !bGoesOn);
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{1});

    // Where New went on, it emptied the set and cleared the flag, so both are put back before Open
    // is tried.
    Modify();
    m_pSet->SetModified(true);
    m_pPrompt->QueueAnswer(nAnswer);
    // Yes needs a cancel for the save dialog and No one for the Open dialog; Cancel brings up no
    // dialog, and a queued entry would be left over.
    if (nAnswer == IDYES)
        m_pPrompt->QueueFileCancel();
    else if (bGoesOn)
        m_pPrompt->QueueFileCancel(); // the Open dialog
    m_pSet->OnFileOpen();
    // No row picks a file, so the set stays as it was. This holds for the answer No as well:
    // refusing to save does not clear the modified flag until a file has really been opened.
    QCOMPARE(m_pSet->GetPhrase(4)->HasNoSound(), 0);
    QVERIFY(m_pSet->IsModified());
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{0});
}

void TestDataSet::openReadsFile()
{
    CD857Data source;
    Fill(*source.GetPhrase(1), Samples(80), QStringLiteral("one"), LevelRecord());
    QVERIFY(source.WriteDataFile(Path("in.D857")));

    m_pPrompt->QueueFile(Path("in.D857"));
    m_pSet->OnFileOpen();
    QCOMPARE(m_pPrompt->m_requests.size(), 1);
    // Refers into m_requests, which grows with the next dialog, so it must not be used after the
    // second OnFileOpen below.
    const FileDialogRequest& request = m_pPrompt->m_requests[0];
    QVERIFY(request.bOpen);
    QVERIFY(request.bFileMustExist);
    QCOMPARE(request.strDefaultExt, QStringLiteral("D857"));
    QVERIFY(request.strFileName.isEmpty());
    // Pairs of label and pattern separated by bars, with a double bar at the end. Open offers both
    // kinds of file, while Save As offers the current one alone.
    QCOMPARE(request.strFilter, QStringLiteral("RQ857 Announcement Files(*.D857)|*.D857|"
                                               "RQ604 Announcement Files(*.D604)|*.D604||"));
    QCOMPARE(request.strFolder, Home());

    ComparePhrases(*m_pSet, source);
    QCOMPARE(m_pSet->GetFilePath(), Path("in.D857"));
    // The data path now holds the whole file path; the folder is cut out of it when the next
    // dialog is shown.
    QCOMPARE(m_pSet->GetDataPath(), Path("in.D857"));
    QVERIFY(!m_pSet->IsModified());
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{0});

    // The next dialog starts in the folder of the file just opened.
    m_pPrompt->QueueFileCancel();
    m_pSet->OnFileOpen();
    QCOMPARE(m_pPrompt->m_requests[1].strFolder, m_pDir->path() + '/');
}

void TestDataSet::openOfUnreadableFileChangesNothing()
{
    // 100 bytes are fewer than the 256 of the header, so this cannot be read as a set.
    QVERIFY(WriteFile(Path("junk.D857"), QByteArray(100, 'j')));
    m_pSet->SetFilePath(Path("kept.D857"));
    m_pSet->SetModified(true);
    // The answer No lets the command reach the dialog. As the file then cannot be read, path, flag
    // and data path must all keep their old values, and the flag must not be lost to that No.
    m_pPrompt->QueueAnswer(IDNO);
    m_pPrompt->QueueFile(Path("junk.D857"));
    m_pSet->OnFileOpen();
    QCOMPARE(m_pPrompt->m_messages.size(), 1); // the save-changes question only
    QCOMPARE(m_pSet->GetFilePath(), Path("kept.D857"));
    QVERIFY(m_pSet->IsModified());
    QCOMPARE(m_pSet->GetDataPath(), Home());
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{0});
}

void TestDataSet::failedOpenKeepsEveryPhrase_data()
{
    QTest::addColumn<QString>("strFixture");
    // A block that fails to parse after the phrase it was meant for had
    // already been touched, and a legacy index that takes no slot.
    QTest::newRow("current kind") << "failed-open.D857";
    QTest::newRow("legacy kind") << "failed-open.D604";
}

// A failed Open leaves the set exactly as it was: an empty sound stays, and
// so do every text and rule record, so the next save loses nothing.
void TestDataSet::failedOpenKeepsEveryPhrase()
{
    QFETCH(QString, strFixture);
    // QFINDTESTDATA gives an empty string when the fixture is not found, and the check below
    // reports that before an empty path reaches Open.
    const QString strInput = QFINDTESTDATA(QStringLiteral("fixtures/") + strFixture);
    QVERIFY(!strInput.isEmpty());
    // A sound of zero length is still a sound: IsEmptySound() tells it apart from a slot that has
    // none. A failed Open that merely cleared and refilled the slots could lose this difference.
    Fill(*m_pSet->GetPhrase(0), QByteArray(), QStringLiteral("silence"), LevelRecord());
    Fill(*m_pSet->GetPhrase(1), Samples(60), QStringLiteral("one"), CutRecord(2, 1, 15, 80));
    // A twin filled by the same calls, to compare with after the failed Open.
    CD857Data before;
    Fill(*before.GetPhrase(0), QByteArray(), QStringLiteral("silence"), LevelRecord());
    Fill(*before.GetPhrase(1), Samples(60), QStringLiteral("one"), CutRecord(2, 1, 15, 80));

    m_pPrompt->QueueFile(strInput);
    m_pSet->OnFileOpen();
    QCOMPARE(m_pSet->GetFilePath(), QString());
    ComparePhrases(*m_pSet, before);
    QVERIFY(m_pSet->GetPhrase(0)->IsEmptySound());
    QCOMPARE(m_pSet->GetDataSize(), before.GetDataSize());
    // Writing both sets and comparing the files byte for byte shows that the next save is
    // unaffected, including anything that reaches the file beyond what ComparePhrases looks at.
    QVERIFY(m_pSet->WriteDataFile(Path("after.D857")));
    QVERIFY(before.WriteDataFile(Path("before.D857")));
    QCOMPARE(ReadFile(Path("after.D857")), ReadFile(Path("before.D857")));
    QCOMPARE(m_pPrompt->m_messages.size(), 0);
}

// What a damaged file could not give back is said when it is opened, before
// anyone saves over it.
void TestDataSet::openOfDamagedFileWarns()
{
    CD857Data source;
    for (int i = 0; i < 3; ++i)
        Fill(*source.GetPhrase(i), Samples(5000, i), QStringLiteral("p%1").arg(i));
    QVERIFY(source.WriteDataFile(Path("whole.D857")));
    // Counted as GetDataSize does, header and two sounds take 256 + 2 * 5,044 = 10,344 bytes and
    // the third would end at 15,388. The cut at 12,000 therefore leaves No. 1 its sound and takes
    // that of No. 2.
    QVERIFY(WriteFile(Path("cut.D857"), ReadFile(Path("whole.D857")).left(12000)));

    m_pPrompt->QueueFile(Path("cut.D857"));
    m_pSet->OnFileOpen();
    QCOMPARE(m_pSet->GetFilePath(), Path("cut.D857"));
    QCOMPARE(m_pSet->GetPhrase(1)->GetSound(), Samples(5000, 1));
    QVERIFY(m_pSet->GetPhrase(2)->HasNoSound());
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    // No. 1 is listed although its sound came back whole, so being named does not mean that the
    // sound is lost.
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::WarningOk);
    QCOMPARE(m_pPrompt->m_messages[0].strText,
             LoadResourceString(IDS_FILE_DAMAGED) + QStringLiteral("\nNo. 0\nNo. 1\nNo. 2"));

    // The damaged set counts as unmodified, so no question comes first. Reading a whole file
    // clears the earlier warning, and the message count stays at 1.
    m_pPrompt->QueueFile(Path("whole.D857"));
    m_pSet->OnFileOpen();
    QCOMPARE(m_pSet->GetReadWarning(), QString());
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
}

void TestDataSet::saveUntitledAsksForName()
{
    Modify();
    m_pSet->SetModified(true);
    m_pPrompt->QueueFileCancel();
    m_pSet->OnFileSave();
    QCOMPARE(m_pPrompt->m_requests.size(), 1);
    // A set without a path proposes this name; one with a path proposes the full path.
    QCOMPARE(m_pPrompt->m_requests[0].strFileName, QStringLiteral("Untitled"));
    QVERIFY(m_pSet->GetFilePath().isEmpty());
    QVERIFY(m_pSet->IsModified());
    // The window is told to refresh even though the dialog was cancelled and nothing was saved.
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{0});

    m_pPrompt->QueueFile(Path("named.D857"));
    m_pSet->OnFileSave();
    QCOMPARE(m_pSet->GetFilePath(), Path("named.D857"));
    QCOMPARE(m_pSet->GetDataPath(), Path("named.D857"));
    QVERIFY(!m_pSet->IsModified());
    QVERIFY(QFile::exists(Path("named.D857")));
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{0});
}

void TestDataSet::saveTitledWritesInPlace()
{
    Modify();
    // A path is all it takes for Save to skip the dialog; the file need not exist yet.
    m_pSet->SetFilePath(Path("set.D857"));
    m_pSet->SetModified(true);
    m_pSet->OnFileSave();
    QVERIFY(m_pPrompt->m_requests.isEmpty());
    QVERIFY(!m_pSet->IsModified());
    CD857Data read;
    QCOMPARE(read.ReadDataFile(Path("set.D857")), 1);
    ComparePhrases(read, *m_pSet);
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{0});
}

// A legacy file is never written over: Save turns into Save As, and the file
// written is of the current kind.
void TestDataSet::saveOfLegacySetAsksForName()
{
    // Builds the smallest legacy file the test needs. The first two little-endian numbers are 44 +
    // 16 = 60 apart, the length of the wave made from 16 samples, which is put at offset 128. The
    // wave replaces exactly 60 bytes, so the buffer keeps its length and the texts still begin at
    // 0x1C000.
    QByteArray legacy(0x1C000, '\0');
    qToLittleEndian<quint32>(0x6B080, legacy.data());
    qToLittleEndian<quint32>(0x6B080 + 44 + 16, legacy.data() + 4);
    legacy.replace(128, 60, CWaveBuilder::Standard(Samples(16)));
    // The length 4 is given so that the zero byte ending the text is kept; without it QByteArray
    // would stop at three bytes.
    QVERIFY(WriteFile(Path("old.D604"), legacy + QByteArray("old\0", 4)));

    m_pPrompt->QueueFile(Path("old.D604"));
    m_pSet->OnFileOpen();
    QCOMPARE(m_pSet->GetFilePath(), Path("old.D604"));
    QCOMPARE(m_pSet->GetPhrase(0)->GetText(), QStringLiteral("old"));

    m_pSet->SetModified(true);
    m_pPrompt->QueueAnswer(IDYES);
    m_pPrompt->QueueFileCancel();
    // Yes turned into Save As, and cancelling that makes the question return 0, which tells the
    // caller not to go on. The message shows the bare file name, while the dialog is offered the
    // full path.
    QCOMPARE(m_pSet->QuerySaveChanges(), 0);
    QCOMPARE(m_pPrompt->m_messages.last().strText, QStringLiteral("Save changes to old.D604?"));
    QCOMPARE(m_pPrompt->m_requests.last().strFileName, Path("old.D604"));

    m_pPrompt->QueueFile(Path("new.D857"));
    m_pSet->OnFileSave();
    // One request for Open, one for the cancelled save after the question, and one for this Save.
    QCOMPARE(m_pPrompt->m_requests.size(), 3);
    QCOMPARE(m_pSet->GetFilePath(), Path("new.D857"));
    QVERIFY(!m_pSet->IsModified());
    CD857Data read;
    QCOMPARE(read.ReadDataFile(Path("new.D857")), 1);
    ComparePhrases(read, *m_pSet);
}

void TestDataSet::saveAsDialog()
{
    m_pSet->SetFilePath(Path("set.D857"));
    m_pPrompt->QueueFile(Path("copy.D857"));
    m_pSet->OnFileSaveAs();
    // value(0) returns a copy, kept alive by the reference, and gives a default request if no
    // dialog came up, so the checks below fail cleanly instead of reading past the end.
    const FileDialogRequest& request = m_pPrompt->m_requests.value(0);
    QVERIFY(!request.bOpen);
    QVERIFY(request.bOverwritePrompt);
    QCOMPARE(request.strDefaultExt, QStringLiteral("D857"));
    QCOMPARE(request.strFileName, Path("set.D857"));
    QCOMPARE(request.strFilter, QStringLiteral("RQ857 Announcement Files(*.D857)|*.D857||"));
    QCOMPARE(m_pSet->GetFilePath(), Path("copy.D857"));
    QVERIFY(QFile::exists(Path("copy.D857")));
    // Save As writes to the chosen name alone and leaves the former path untouched.
    QVERIFY(!QFile::exists(Path("set.D857")));
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{0});
}

void TestDataSet::sizeCheck_data()
{
    QTest::addColumn<int>("nExtra");
    QTest::newRow("exactly the maximum") << 0;
    QTest::newRow("one byte more") << 1;
}

// Only a phrase too long for a block can bring a set to the maximum, so the
// maximum passes the size check and meets the length check instead.
void TestDataSet::sizeCheck()
{
    QFETCH(int, nExtra);
    const int nPerPhrase = 79964;
    for (int i = 0; i < 46; ++i)
        Fill(*m_pSet->GetPhrase(i), Samples(nPerPhrase), QStringLiteral("p"));
    // What is left for slot 46 once the header and 46 phrases of 79,964 + 44 = 80,008 bytes are
    // taken off: 3,762,324 - 256 - 3,680,368 - 44 = 81,656 samples, plus the extra byte of the
    // second row.
    const int nLast = 3762324 - 256 - 46 * (nPerPhrase + 44) - 44 + nExtra;
    Fill(*m_pSet->GetPhrase(46), Samples(nLast), QStringLiteral("last"));
    QCOMPARE(m_pSet->GetDataSize(), 3762324 + nExtra);

    QString strPath = Path("max.D857");
    QCOMPARE(m_pSet->SaveToFile(strPath, CDData::SaveName::Keep), 0);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    const QString strMessage = m_pPrompt->m_messages[0].strText;
    // One byte over stops at the size check, which lists slot 46 with 81,657 + 44 = 81,701 bytes.
    // At the exact maximum the length check answers instead: 81,656 samples at 8,000 a second are
    // 10.207 seconds, shown as 10.20 because the rest is cut off, not rounded.
    if (nExtra)
        QCOMPARE(strMessage,
                 QStringLiteral("Over Maximum Size\n3,762,325 of 3,762,324 bytes: 1 byte too many."
                                "\nLargest: No. 46 (81,701 bytes), No. 0 (80,008 bytes), No. 1 "
                                "(80,008 bytes)."));
    else
        QVERIFY2(strMessage.endsWith(QStringLiteral("No. 46: 10.20 seconds")),
                 qPrintable(strMessage));
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::ErrorOk);
    QVERIFY(!QFile::exists(strPath));
}

namespace {

using SlotSamples = QList<QPair<int, int>>; // slot, samples

} // namespace

void TestDataSet::overCapacityText_data()
{
    QTest::addColumn<SlotSamples>("phrases");
    QTest::addColumn<QString>("strText");

    const int nRoom = 3762324 - 256 - 44; // samples of one phrase filling the set
    QTest::newRow("empty set") << SlotSamples{} << "";
    QTest::newRow("exactly the capacity") << SlotSamples{{9, nRoom}} << "";
    // The total is 256 + 44 + 3,762,025 = 3,762,325. A single phrase gives a list of one, and one
    // byte is written in the singular.
    QTest::newRow("one phrase, one byte over")
        << SlotSamples{{9, nRoom + 1}}
        << "Over Maximum Size\n3,762,325 of 3,762,324 bytes: 1 byte too many.\n"
           "Largest: No. 9 (3,762,069 bytes).";
    // Given with the smaller phrase first, to show that the list goes by size and not by the order
    // of filling. The total is 256 + 1,800,044 + 2,000,044 = 3,800,344.
    QTest::newRow("two phrases")
        << SlotSamples{{40, 1800000}, {1, 2000000}}
        << "Over Maximum Size\n3,800,344 of 3,762,324 bytes: 38,020 bytes too many.\n"
           "Largest: No. 1 (2,000,044 bytes), No. 40 (1,800,044 bytes).";
    // Every slot full, one of them 2,000 samples longer; equal sizes in slot
    // order.
    SlotSamples full;
    // 46 phrases of 80,008 bytes, one of 82,008 and the header make 3,762,632, which is 308 over.
    // Three phrases are named however many there are, and among the equal ones the lowest slots
    // come first.
    for (int i = 0; i < 47; ++i)
        full.append({i, i == 20 ? 81964 : 79964});
    QTest::newRow("every slot")
        << full
        << "Over Maximum Size\n3,762,632 of 3,762,324 bytes: 308 bytes too many.\n"
           "Largest: No. 20 (82,008 bytes), No. 0 (80,008 bytes), No. 1 (80,008 bytes).";
}

// The text Save refuses an over-large set with, and the window shows when an
// import takes the set over: the numbers that say how far over and where the
// bytes went.
void TestDataSet::overCapacityText()
{
    // The alias is needed here: the comma in QPair<int, int> would split the type into two macro
    // arguments.
    QFETCH(SlotSamples, phrases);
    QFETCH(QString, strText);
    for (const auto& [nSlot, nSamples] : phrases)
        Fill(*m_pSet->GetPhrase(nSlot), Samples(nSamples), QStringLiteral("p"));
    QCOMPARE(m_pSet->OverCapacityText(), strText);

    QString strPath = Path("set.D857");
    m_pSet->SaveToFile(strPath, CDData::SaveName::Keep);
    // Rows within the capacity end here, and the outcome of their save is not checked. The phrase
    // that fills the set exactly is far too long for a block, so its save meets the length check.
    if (strText.isEmpty())
        return;
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages[0].strText, strText);
    // The refusal is also kept in the set, so a caller can read the reason after the message is
    // gone.
    QCOMPARE(m_pSet->GetFailure(), strText);
    QVERIFY(!QFile::exists(strPath));
}

void TestDataSet::tooLongSoundLeavesState()
{
    // 80,000 samples are 10.00 seconds and already too long, although the whole set counts just
    // 256 + 80,044 = 80,300 bytes. A refused save must change neither path nor flag and must leave
    // no file behind.
    Fill(*m_pSet->GetPhrase(7), Samples(80000), QStringLiteral("long"));
    m_pSet->SetFilePath(Path("set.D857"));
    m_pSet->SetModified(true);
    m_pSet->OnFileSave();
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QVERIFY(m_pPrompt->m_messages[0].strText.endsWith(QStringLiteral("No. 7: 10.00 seconds")));
    QCOMPARE(m_pSet->GetFilePath(), Path("set.D857"));
    QVERIFY(m_pSet->IsModified());
    QVERIFY(!QFile::exists(Path("set.D857")));
}

namespace {

// What stands in the way of a save.
enum SaveObstacle
{
    MissingFolder,
    LockedFolder,      // a folder without write permission, "@locked"
    ReadOnlyMount,     // a read-only file system, "@ro"
    FullMount,         // a file system with 16 KiB, "@full"
    FileSizeLimit,     // the process may write 1,000 bytes
    ReadOnlyAttribute, // the file "@locked.D857" has no write permission
};

} // namespace

void TestDataSet::failedSaveSaysWhy_data()
{
    QTest::addColumn<int>("nObstacle");
    QTest::addColumn<QString>("strTarget"); // '@' is the test folder; "old.D857" exists
    QTest::addColumn<QString>("strMessage");

    const QString strProblem = QStringLiteral("Problem writing to file.\nFile Name = ");
    QTest::newRow("missing folder") << int(MissingFolder) << "@none/set.D857"
                                    << strProblem + "@none/set.D857: No such file or directory";
    QTest::newRow("folder without write permission")
        << int(LockedFolder) << "@locked/set.D857"
        << strProblem + "@locked/set.D857: Permission denied";
    // The old file has its write permission and the folder alone stands in the way, yet the save
    // is refused just as for a new file. Saving thus depends on the rights to the folder, even
    // when the name exists.
    QTest::newRow("existing file, folder without write permission")
        << int(LockedFolder) << "@locked/old.D857"
        << strProblem + "@locked/old.D857: Permission denied";
    QTest::newRow("read-only file system") << int(ReadOnlyMount) << "@ro/set.D857"
                                           << strProblem + "@ro/set.D857: Read-only file system";
    QTest::newRow("existing file, read-only file system")
        << int(ReadOnlyMount) << "@ro/old.D857"
        << strProblem + "@ro/old.D857: Read-only file system";
    // The set counts 256 + 20,000 + 44 = 20,300 bytes, more than the 16,384 of this file system.
    // The old file must survive a save that runs out of room.
    QTest::newRow("full file system") << int(FullMount) << "@full/old.D857"
                                      << strProblem + "@full/old.D857: No space left on device";
    QTest::newRow("file-size limit")
        << int(FileSizeLimit) << "@old.D857" << strProblem + "@old.D857: File too large";
    QTest::newRow("read-only file")
        << int(ReadOnlyAttribute) << "@locked.D857"
        << "The File's attribute is Read_Only.\nFile Name = @locked.D857";
}

// Save As into a place that cannot take the file shows the program's message
// and the system's reason, and leaves the set and any old file as they were.
void TestDataSet::failedSaveSaysWhy()
{
    QFETCH(int, nObstacle);
    QFETCH(QString, strTarget);
    QFETCH(QString, strMessage);
    const QString strFolder = m_pDir->path() + '/';
    // The temporary folder has a new name on each run, so the rows write '@' for it, and it is
    // filled in for both the target and the expected message.
    strTarget.replace('@', strFolder);
    strMessage.replace('@', strFolder);
    QVERIFY(WriteFile(Path("old.D857"), "old"));
    QVERIFY(WriteFile(Path("locked.D857"), "old"));
    QVERIFY(QDir().mkpath(Path("locked")));
    QVERIFY(WriteFile(Path("locked/old.D857"), "old"));
    // Without write permission on the folder, the temporary directory could not remove the file
    // inside it. The guard also runs when a failed check or a skip leaves the function early.
    const auto restore = qScopeGuard([this] {
        QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    });

    // Both objects are released on any way out of the function, and so before cleanup removes the
    // folder they work on.
    std::unique_ptr<CTinyFileSystem> pMounted;
    std::unique_ptr<CFileSizeLimit> pLimit;
    // MissingFolder has no case because it needs no preparation: the folder "none" is never made.
    switch (nObstacle) {
    case LockedFolder:
        QVERIFY(
            QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Permissions do not bind root, so the save would succeed and the row would prove nothing.
        // The check asks the system instead of looking at the user.
        if (QFileInfo(Path("locked")).isWritable())
            QSKIP("root may write into any folder");
        break;
    case ReadOnlyMount:
    case FullMount:
        pMounted = std::make_unique<CTinyFileSystem>(
            Path(nObstacle == ReadOnlyMount ? "ro" : "full"), QStringList{"old.D857"},
            nObstacle == ReadOnlyMount ? CTinyFileSystem::ReadOnly : CTinyFileSystem::Writable);
        if (!pMounted->IsMounted())
            QSKIP("only a process that may mount gets a file system of its own");
        break;
    case FileSizeLimit:
        pLimit = std::make_unique<CFileSizeLimit>(1000);
        break;
    case ReadOnlyAttribute:
        QVERIFY(QFile::setPermissions(Path("locked.D857"), QFileDevice::ReadOwner));
        if (QFileInfo(Path("locked.D857")).isWritable())
            QSKIP("root may write to a read-only file");
        break;
    }

    // Larger than the whole of the small file system.
    Fill(*m_pSet->GetPhrase(4), Samples(20000), QStringLiteral("four"));
    // Differs from the target of each row, so an unchanged path shows that the failed Save As did
    // not take over the new name.
    m_pSet->SetFilePath(Path("set.D857"));
    m_pSet->SetModified(true);
    m_pPrompt->QueueFile(strTarget);
    m_pSet->OnFileSaveAs();
    // The limit holds for the whole process, so it is lifted as soon as the save is done, before
    // anything else has to write.
    pLimit.reset();

    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages[0].strText, strMessage);
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::ErrorOk);
    QCOMPARE(m_pSet->GetFailure(), strMessage);
    QCOMPARE(m_pSet->GetFilePath(), Path("set.D857"));
    QVERIFY(m_pSet->IsModified());
    // Where an old file stood, it must still hold "old". Where none stood, the target may be
    // absent, but a file cut off halfway would fail here too.
    if (QFileInfo::exists(strTarget))
        QCOMPARE(ReadFile(strTarget), QByteArray("old"));
    QCOMPARE(m_pOwner->TakeDataChanged(), QList<qintptr>{0});
}

void TestDataSet::queryYesSavesTitledSet()
{
    Modify();
    // The dot in the folder name and the small letters of the extension check that the question
    // shows the part after the last slash, exactly as it was given.
    m_pSet->SetFilePath(Path("sub.dir/set.d857"));
    QVERIFY(QDir(m_pDir->path()).mkdir(QStringLiteral("sub.dir")));
    m_pSet->SetModified(true);
    m_pPrompt->QueueAnswer(IDYES);
    QCOMPARE(m_pSet->QuerySaveChanges(), 1);
    QCOMPARE(m_pPrompt->m_messages[0].strText, QStringLiteral("Save changes to set.d857?"));
    QVERIFY(m_pPrompt->m_requests.isEmpty());
    QVERIFY(QFile::exists(Path("sub.dir/set.d857")));
    // The question only saves; the caller decides what happens to the set.
    QVERIFY(m_pSet->IsModified());

    // With the flag clear the question is skipped, and the result is the same 1 that tells the
    // caller to go on.
    m_pSet->SetModified(false);
    QCOMPARE(m_pSet->QuerySaveChanges(), 1);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
}

void TestDataSet::folders()
{
    // Both entries hold file paths, not folders. LoadFolders keeps the folder part, and falls back
    // to the home folder for "gone", which does not exist.
    m_profile.WriteProfileString(QStringLiteral("Vocata"), QStringLiteral("CurrentDat"),
                                 Path("x.D857"));
    m_profile.WriteProfileString(QStringLiteral("Vocata"), QStringLiteral("CurrentPhrase"),
                                 Path("gone/x.wav"));
    m_pSet->LoadFolders();
    QCOMPARE(m_pSet->GetDataPath(), m_pDir->path() + '/');
    QCOMPARE(m_pSet->GetPhrasePath(), Home());

    m_pSet->SetPhrasePath(Path("voice.wav"));
    m_pPrompt->QueueFileCancel();
    m_pSet->OnFileSaveAs();
    QCOMPARE(m_pPrompt->m_requests[0].strFolder, m_pDir->path() + '/');

    // The phrase path was set to a file, but its folder is what gets stored.
    m_pSet->SaveFolders();
    QCOMPARE(m_profile.m_values.value(QStringLiteral("Vocata/CurrentDat")), m_pDir->path() + '/');
    QCOMPARE(m_profile.m_values.value(QStringLiteral("Vocata/CurrentPhrase")),
             m_pDir->path() + '/');

    m_profile.m_values.clear();
    m_pSet->LoadFolders();
    QCOMPARE(m_pSet->GetDataPath(), Home());
}

void TestDataSet::phraseFolderOfOpenSet()
{
    m_profile.WriteProfileString(QStringLiteral("Vocata"), QStringLiteral("CurrentPhrase"),
                                 Path("kept.wav"));
    m_pSet->LoadFolders();
    QCOMPARE(m_pSet->GetPhrasePath(), m_pDir->path() + '/');

    // A folder other than the remembered one, so the check after Open can tell which of the two
    // the phrase path came from.
    QVERIFY(QDir(m_pDir->path()).mkdir("sets"));
    CD857Data source;
    Fill(*source.GetPhrase(1), Samples(80), QStringLiteral("one"));
    QVERIFY(source.WriteDataFile(Path("sets/in.D857")));
    m_pPrompt->QueueFile(Path("sets/in.D857"));
    QVERIFY(m_pSet->OnFileOpen());
    QCOMPARE(m_pSet->GetPhrasePath(), Path("sets/"));

    m_pSet->SetPhrasePath(Path("voice.wav"));
    QCOMPARE(m_pSet->GetPhrasePath(), Path("voice.wav"));
    // The folder used is kept for the next run, not the data file's.
    m_pSet->SaveFolders();
    QCOMPARE(m_profile.m_values.value(QStringLiteral("Vocata/CurrentPhrase")),
             m_pDir->path() + '/');
}

void TestDataSet::spokenFolderKeptPerSet()
{
    m_pSet->SetSpokenFolder(Path("spoken"));
    // With the flag clear, New goes ahead without a question.
    m_pSet->SetModified(false);
    QCOMPARE(m_pSet->GetSpokenFolder(), Path("spoken"));
    m_pSet->OnFileNew();
    QVERIFY(m_pSet->GetSpokenFolder().isEmpty());

    CD857Data source;
    Fill(*source.GetPhrase(1), Samples(80), QStringLiteral("one"));
    QVERIFY(source.WriteDataFile(Path("in.D857")));
    m_pSet->SetSpokenFolder(Path("spoken"));
    // A cancelled Open leaves the set in place and so keeps its folder; the successful one below
    // brings in another set and drops it.
    m_pPrompt->QueueFileCancel();
    m_pSet->OnFileOpen();
    QCOMPARE(m_pSet->GetSpokenFolder(), Path("spoken"));
    m_pPrompt->QueueFile(Path("in.D857"));
    QVERIFY(m_pSet->OnFileOpen());
    QVERIFY(m_pSet->GetSpokenFolder().isEmpty());
}

void TestDataSet::ownerGone()
{
    CD857Data set(m_pOwner.get());
    // The set still holds the pointer it was given, and its commands post to the window. Reaching
    // the end is the real check: neither a deleted owner nor none at all may bring the program
    // down, even once waiting events are handled.
    m_pOwner.reset();
    set.OnFileNew();
    set.NotifyChanged();
    CD857Data unowned;
    unowned.OnFileNew();
    QCoreApplication::processEvents();
    QVERIFY(set.GetFilePath().isEmpty());
}

// An application object without a screen is enough, as posted messages need just that and the
// dialogs are scripted.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
