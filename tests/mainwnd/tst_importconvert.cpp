/*
 * Runs the import-and-convert command from the choice of a source to the written wave file. The
 * scripted prompt is not passed to the command but must exist before it runs; it answers the
 * dialogs from a queue, source first and target second, and keeps each request and message. The
 * tests then compare the outcome, the returned paths, the messages and the files on disk. One
 * source sound, made by sox at the start, serves most of them, and without sox every test is
 * skipped.
 */
#include "support/ScriptedPrompt.h"
#include "support/SoxFixtures.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "mainwnd/ImportConvertCommand.h"

#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using Outcome = ImportConversion::Outcome;

// "Import and Convert..." with its dialogs answered by a script.
class TestImportConvert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void convertsToOfferedName();
    void cancelledDialogsWriteNothing_data();
    void cancelledDialogsWriteNothing();
    void refusesUnusableTarget_data();
    void refusesUnusableTarget();
    void reportsNonSoundSource();
    void warnsAboutSoundTooLongForSlot();
    void offeredName_data();
    void offeredName();

private:
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }
    // A 16-bit stereo 44.1 kHz tone of dSeconds in the scratch folder.
    QString MakeSource(const QString& strName, double dSeconds);

    QTemporaryDir m_dir;
    QWidget m_owner;
    QString m_strSource;
};

void TestImportConvert::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without sox the path stays empty and init() skips the tests. If sox is there but fails, the
    // path is empty too, and init() fails them instead.
    if (!SoxProgram().isEmpty())
        m_strSource = MakeSource(QStringLiteral("take.flac"), 1.0);
}

void TestImportConvert::init()
{
    if (SoxProgram().isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    QVERIFY(!m_strSource.isEmpty());
    // Tests share the folder, and a conversion leaves take-8k.wav behind. Removing it lets the
    // cancel tests tell a newly written file from an old one.
    QFile::remove(DefaultConvertedPath(m_strSource));
}

QString TestImportConvert::MakeSource(const QString& strName, double dSeconds)
{
    const QString strPath = Path(strName);
    // With -n sox reads no input and synthesises the tone. It picks the format from the target's
    // extension, so the same call makes .flac and .wav files.
    const QString strFault = RunSox({"-n", "-r", "44100", "-c", "2", "-b", "16", strPath, "synth",
                                     QString::number(dSeconds), "sine", "440", "vol", "0.5"});
    if (!strFault.isEmpty())
        qWarning("%s", qPrintable(strFault));
    // An empty path tells the caller that the sound could not be made; the reason goes to the test
    // log.
    return strFault.isEmpty() ? strPath : QString();
}

void TestImportConvert::convertsToOfferedName()
{
    CScriptedPrompt prompt;
    prompt.QueueFile(m_strSource);
    const QString strTarget = Path(QStringLiteral("take-8k.wav"));
    prompt.QueueFile(strTarget);

    // The second argument is a path to a file, and the source dialog must open in that file's
    // folder: "older/phrase.wav" leads to "older/".
    const ImportConversion result =
        RunImportConvert(&m_owner, Path(QStringLiteral("older/phrase.wav")));
    QCOMPARE(result.outcome, Outcome::Written);
    QCOMPARE(result.wavePaths, QStringList{strTarget});
    QVERIFY(prompt.m_messages.isEmpty());
    // The command asked for nothing beyond the two queued answers.
    QCOMPARE(prompt.m_nUnscripted, 0);

    QCOMPARE(prompt.m_requests.size(), 2);
    const FileDialogRequest& source = prompt.m_requests[0];
    QVERIFY(source.bOpen);
    QVERIFY(source.strFilter.contains(QLatin1String("*.flac")));
    QVERIFY(source.strFilter.contains(QLatin1String("*.wav")));
    // libsndfile knows MPEG audio as "m1a"; the files are called otherwise.
    for (const char* pszPattern : {"*.mp3", "*.mp2", "*.aif", "*.ogg"})
        QVERIFY2(source.strFilter.contains(QLatin1String(pszPattern)), pszPattern);
    QCOMPARE(source.strFolder, Path(QStringLiteral("older/")));
    // The target is offered beside the source, and replacing a file is asked first.
    const FileDialogRequest& target = prompt.m_requests[1];
    QVERIFY(!target.bOpen);
    QVERIFY(target.bOverwritePrompt);
    QCOMPARE(target.strFileName, QStringLiteral("take-8k.wav"));
    // Compared as QDir, so a trailing slash makes no difference.
    QCOMPARE(QDir(target.strFolder), QDir(m_dir.path()));
    QCOMPARE(target.strDefaultExt, QStringLiteral("wav"));

    // The Open cell's own loader takes the result.
    CPhrase phrase;
    QVERIFY(phrase.LoadWaveFile(result.wavePaths.value(0), LoadNotice::Silent));
    // One second at 8000 samples a second, give or take one sample for rounding when 44100 Hz is
    // resampled.
    QVERIFY(std::abs(phrase.GetRawSound().size() - 8000) <= 1);
}

void TestImportConvert::cancelledDialogsWriteNothing_data()
{
    QTest::addColumn<bool>("chooseSource");
    // Empty means that no file is put there beforehand.
    QTest::addColumn<QByteArray>("existing"); // what the offered target held before

    QTest::newRow("source dialog cancelled") << false << QByteArray();
    QTest::newRow("target dialog cancelled") << true << QByteArray();
    // Declining to replace a file in the save dialog cancels it.
    QTest::newRow("overwrite declined") << true << QByteArray("earlier conversion");
}

void TestImportConvert::cancelledDialogsWriteNothing()
{
    QFETCH(bool, chooseSource);
    QFETCH(QByteArray, existing);
    const QString strTarget = DefaultConvertedPath(m_strSource);
    if (!existing.isEmpty())
        QVERIFY(WriteFile(strTarget, existing));

    CScriptedPrompt prompt;
    if (chooseSource)
        prompt.QueueFile(m_strSource);
    else
        prompt.QueueFileCancel();
    // Queued even when the source dialog is cancelled. A command that went on to ask for a target
    // would get this answer, and the request count of 1 would show it.
    prompt.QueueFileCancel();

    const ImportConversion result = RunImportConvert(&m_owner, QString());
    QCOMPARE(result.outcome, Outcome::Cancelled);
    QVERIFY(result.wavePaths.isEmpty());
    QCOMPARE(prompt.m_requests.size(), chooseSource ? 2 : 1);
    QVERIFY(prompt.m_messages.isEmpty());
    // The target exists afterwards only if it did before, and then with the same bytes.
    QCOMPARE(QFile::exists(strTarget), !existing.isEmpty());
    if (!existing.isEmpty())
        QCOMPARE(ReadFile(strTarget), existing);
}

void TestImportConvert::refusesUnusableTarget_data()
{
    QTest::addColumn<QString>("target"); // "SOURCE": the source itself
    QTest::addColumn<bool>("readOnly");
    // A fragment the error text must contain, not the whole message.
    QTest::addColumn<QString>("message");

    QTest::newRow("the source itself") << "SOURCE" << false << "cannot replace its source";
    QTest::newRow("read-only file") << "locked.wav" << true << "Read_Only";
    QTest::newRow("missing folder") << "nowhere/take.wav" << false << "Cannot write";
}

void TestImportConvert::refusesUnusableTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, readOnly);
    QFETCH(QString, message);
    const QString strTarget = target == QLatin1String("SOURCE") ? m_strSource : Path(target);
    // Read before the locked file is written, which is why the last check uses "kept" for that
    // row.
    const QByteArray before = ReadFile(strTarget);
    if (readOnly) {
        QVERIFY(WriteFile(strTarget, QByteArray("kept")));
        QVERIFY(QFile::setPermissions(strTarget, QFileDevice::ReadOwner));
        if (QFileInfo(strTarget).isWritable())
            QSKIP("the tests run as root, who may write a read-only file");
    }

    CScriptedPrompt prompt;
    prompt.QueueFile(m_strSource);
    prompt.QueueFile(strTarget);
    const ImportConversion result = RunImportConvert(&m_owner, QString());
    // Unlocked before the checks, because a failing check returns at once and would leave the file
    // read-only.
    if (readOnly)
        QFile::setPermissions(strTarget, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QCOMPARE(result.outcome, Outcome::Failed);
    QCOMPARE(prompt.m_messages.size(), 1);
    QCOMPARE(prompt.m_messages[0].style, PromptStyle::ErrorOk);
    QVERIFY2(prompt.m_messages[0].strText.contains(message),
             qPrintable(prompt.m_messages[0].strText));
    QVERIFY2(prompt.m_messages[0].strText.contains(strTarget),
             qPrintable(prompt.m_messages[0].strText));
    // The caller gets the same text the user was shown, and it names the target.
    QCOMPARE(result.strReason, prompt.m_messages[0].strText);
    QCOMPARE(ReadFile(strTarget), readOnly ? QByteArray("kept") : before);
}

void TestImportConvert::reportsNonSoundSource()
{
    // The name ends in .wav but the content is text, so the refusal must come from reading the
    // file and not from its extension.
    const QString strSource = Path(QStringLiteral("readme.wav"));
    QVERIFY(WriteFile(strSource, QByteArray("plain text, not a sound\n")));
    CScriptedPrompt prompt;
    prompt.QueueFile(strSource);
    prompt.QueueFile(Path(QStringLiteral("readme-8k.wav")));

    const ImportConversion result = RunImportConvert(&m_owner, QString());
    QCOMPARE(result.outcome, Outcome::Failed);
    QCOMPARE(prompt.m_messages.size(), 1);
    const QString strText = prompt.m_messages[0].strText;
    QVERIFY2(strText.contains(strSource) && strText.contains(QLatin1String("not recognised")),
             qPrintable(strText));
    // A source that cannot be read must not leave an empty or partial target behind.
    QVERIFY(!QFile::exists(Path(QStringLiteral("readme-8k.wav"))));
}

void TestImportConvert::warnsAboutSoundTooLongForSlot()
{
    // Imported all the same, as the Open cell imports a long .wav file.
    const QString strSource = MakeSource(QStringLiteral("speech.wav"), 12.5);
    QVERIFY(!strSource.isEmpty());
    CScriptedPrompt prompt;
    prompt.QueueFile(strSource);
    prompt.QueueFile(DefaultConvertedPath(strSource));

    const ImportConversion result = RunImportConvert(&m_owner, QString());
    QCOMPARE(result.outcome, Outcome::Written);
    QCOMPARE(prompt.m_messages.size(), 1);
    // A warning and not an error: the file is written and the outcome stays Written.
    QCOMPARE(prompt.m_messages[0].style, PromptStyle::WarningOk);
    QVERIFY2(prompt.m_messages[0].strText.contains(QLatin1String("lasts 12.50 sec.")) &&
                 prompt.m_messages[0].strText.contains(QLatin1String("at most 9.99 seconds")),
             qPrintable(prompt.m_messages[0].strText));
    CPhrase phrase;
    QVERIFY(phrase.LoadWaveFile(result.wavePaths.value(0), LoadNotice::Silent));
    // 12.5 seconds at 8000 samples a second make 100000, so the sound was not cut to the 9.99
    // seconds of the warning.
    QCOMPARE(phrase.GetRawSound().size(), 100000);
}

// Only the last extension is replaced, so "voice.final.ogg" keeps its first dot. A .wav source
// gets the suffix too, which keeps the offered name different from the source. The paths need not
// exist, as only the names are worked on.
void TestImportConvert::offeredName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("offered");

    QTest::newRow("flac") << "/a/b/take.flac"
                          << "/a/b/take-8k.wav";
    QTest::newRow("two dots") << "/a/voice.final.ogg"
                              << "/a/voice.final-8k.wav";
    QTest::newRow("no extension") << "/a/take"
                                  << "/a/take-8k.wav";
    QTest::newRow("wav") << "/a/take.wav"
                         << "/a/take-8k.wav";
}

void TestImportConvert::offeredName()
{
    QFETCH(QString, source);
    QFETCH(QString, offered);
    QCOMPARE(DefaultConvertedPath(source), offered);
}

QTEST_MAIN(TestImportConvert)
#include "tst_importconvert.moc"
