// The recording dialog on scripted devices and scripted file dialogs.
#include "MessageLog.h"
#include "support/ScriptedPrompt.h"
#include "support/ScriptedSoundDevice.h"

#include "audio/widgets/RecordingDlg.h"
#include "controls/LevelMeter.h"
#include "controls/ScreenReaderNotice.h"
#include "controls/WaveformView.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// The scripted microphone's own rate: two of its samples make one of the
// phrase's.
constexpr int kMicRate = 16000;
// 20 ms of the microphone, in bytes: one buffer of the recorder.
constexpr int kMicBuffer = 640;

// nLength samples of a phrase's sound, as the dialog's conversion makes them
// from MicTake(nLength).
QByteArray MakeTake(int nLength)
{
    QByteArray take(nLength, Qt::Uninitialized);
    for (int i = 0; i < nLength; ++i)
        take[i] = static_cast<char>(128 + ((i / 4) % 2 ? 50 : -50));
    return take;
}

// The 16-bit microphone samples of MakeTake(nLength): each of its samples,
// twice, at 256 times the level.
QByteArray MicTake(int nLength)
{
    const QByteArray phrase = MakeTake(nLength);
    QByteArray mic(nLength * 4, Qt::Uninitialized);
    for (int i = 0; i < nLength; ++i) {
        const auto nValue = qint16((quint8(phrase[i]) - 128) * 256);
        qToLittleEndian<qint16>(nValue, mic.data() + 4 * i);
        qToLittleEndian<qint16>(nValue, mic.data() + 4 * i + 2);
    }
    return mic;
}

// A conversion that undoes MicTake: every second sample, its high byte made
// unsigned. It refuses a take whose first sample is the lowest there is.
bool ConvertTake(const QByteArray& image, QByteArray& samples, QString& strFault)
{
    if (image.size() < 48 || !image.startsWith("RIFF"))
        return false;
    if (qFromLittleEndian<qint16>(image.constData() + 44) == -32768) {
        strFault = QStringLiteral("the take cannot be converted");
        return false;
    }
    samples.clear();
    for (qsizetype i = 44; i + 1 < image.size(); i += 4)
        samples.append(char(qFromLittleEndian<qint16>(image.constData() + i) / 256 + 128));
    return true;
}

} // namespace

class TestRecordingDlg : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    CScriptedSoundFactory* m_pFactory = nullptr;
    CScriptedPrompt* m_pPrompt = nullptr;
    CRecordingDlg* m_pDlg = nullptr;

    QString Text(const char* pszName) const
    {
        return m_pDlg->findChild<QLabel*>(QString::fromLatin1(pszName))->text();
    }
    QLabel* Status() const { return m_pDlg->findChild<QLabel*>(QStringLiteral("status")); }
    QPushButton* Button(const char* pszName) const
    {
        return m_pDlg->findChild<QPushButton*>(QString::fromLatin1(pszName));
    }
    QSlider* TrackBar() const { return m_pDlg->findChild<QSlider*>(QStringLiteral("trackBar")); }
    CLevelMeter* Meter() const
    {
        return m_pDlg->findChild<CLevelMeter*>(QStringLiteral("levelMeter"));
    }
    CWaveformView* TakeView() const
    {
        return m_pDlg->findChild<CWaveformView*>(QStringLiteral("takeWaveform"));
    }

    // Which of play, record, stop and OK are enabled, as "PRSO" with "-" for off.
    QString Buttons() const
    {
        QString strState;
        const char* aNames[] = {"play", "record", "stop", "ok"};
        const char aLetters[] = {'P', 'R', 'S', 'O'};
        for (int i = 0; i < 4; ++i)
            strState +=
                Button(aNames[i])->isEnabled() ? QLatin1Char(aLetters[i]) : QLatin1Char('-');
        return strState;
    }

    // The microphone gives bytes, a buffer at a time as the dialog takes them.
    void Speak(const QByteArray& mic)
    {
        for (qsizetype nDone = 0; nDone < mic.size() && m_pFactory->m_pInput; nDone += kMicBuffer) {
            m_pFactory->m_pInput->Feed(mic.mid(nDone, kMicBuffer));
            DrainMessages();
        }
    }

    // Records a take that becomes nLength samples of the phrase (a multiple
    // of 160, whole buffers) and stops (unless the limit stopped the take
    // already).
    void Record(int nLength)
    {
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QVERIFY(m_pFactory->m_pInput);
        Speak(MicTake(nLength));
        if (Button("stop")->isEnabled())
            QTest::mouseClick(Button("stop"), Qt::LeftButton);
        DrainMessages();
        QVERIFY(!Button("stop")->isEnabled());
    }

    // Presses a key on the widget with the focus.
    void Key(Qt::Key key)
    {
        QWidget* pFocus = QApplication::focusWidget();
        QTest::keyClick(pFocus ? pFocus : m_pDlg, key);
        DrainMessages();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_pFactory = new CScriptedSoundFactory;
        m_pPrompt = new CScriptedPrompt;
        m_pDlg =
            new CRecordingDlg(nullptr, m_dir.filePath(QStringLiteral("last.wav")), ConvertTake);
        m_pDlg->show();
        QApplication::setActiveWindow(m_pDlg);
        DrainMessages();
    }

    void cleanup()
    {
        delete m_pDlg;
        DrainMessages();
        delete m_pPrompt;
        delete m_pFactory;
    }

    void opensIdleWithAnEmptySound()
    {
        QCOMPARE(m_pDlg->windowTitle(), QStringLiteral("Recording"));
        QCOMPARE(Text("position"), QStringLiteral("  0.00 sec."));
        QCOMPARE(Text("length"), QStringLiteral("  0.00 sec."));
        QCOMPARE(Text("size"), QStringLiteral("    44 bytes"));
        // OK saves a take: there is none yet.
        QCOMPARE(Buttons(), QStringLiteral("-R--"));
        QVERIFY(TrackBar()->isEnabled());
        QCOMPARE(TrackBar()->maximum(), 0);
        for (const char* pszName : {"play", "record", "stop"})
            QCOMPARE(Button(pszName)->icon().actualSize(QSize(24, 24)), QSize(24, 24));
        QVERIFY(Status()->isHidden());
        QCOMPARE(QApplication::focusWidget(), Button("record"));
    }

    // The microphone is open before Record: the meter moves from the start,
    // and the take holds what comes after the press, not before.
    void microphoneListensBeforeTheTake()
    {
        QVERIFY(m_pFactory->m_pInput);
        QCOMPARE(m_pFactory->m_pInput->m_format.wBitsPerSample, quint16(16));
        QVERIFY(m_pFactory->m_pInput->m_bStarted);
        Speak(MicTake(800).mid(0, kMicBuffer));
        QCOMPARE(Meter()->GetPeak(), 50);
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QByteArray mic(kMicBuffer * 3, '\0');
        Speak(mic);
        QTest::mouseClick(Button("stop"), Qt::LeftButton);
        QCOMPARE(TakeView()->GetSamples(), QByteArray(kMicBuffer * 3 / 4, char(128)));
    }

    void recordingShowsTheGrowingTake()
    {
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QCOMPARE(Text("length"), QStringLiteral(" --.-- sec."));
        QCOMPARE(Text("size"), QStringLiteral("    44 bytes"));
        QCOMPARE(Buttons(), QStringLiteral("--S-"));
        QVERIFY(!TrackBar()->isEnabled());
        QCOMPARE(TrackBar()->maximum(), 79960); // the limit, 79,964, to a multiple of 8

        // The readouts move with the first buffer.
        const QByteArray mic = MicTake(4960);
        Speak(mic.left(kMicBuffer));
        QCOMPARE(Text("size"), QStringLiteral("   204 bytes"));
        Speak(mic.mid(kMicBuffer, kMicBuffer * 12));
        QCOMPARE(Text("size"), QStringLiteral("  2124 bytes"));
        QCOMPARE(Text("position"), QStringLiteral("  0.26 sec."));
        Speak(mic.mid(kMicBuffer * 13));
        QCOMPARE(Text("size"), QStringLiteral("  5004 bytes"));

        QTest::mouseClick(Button("stop"), Qt::LeftButton);
        QCOMPARE(Buttons(), QStringLiteral("PR-O"));
        QCOMPARE(Text("length"), QStringLiteral("  0.62 sec."));
        QCOMPARE(Text("size"), QStringLiteral("  5004 bytes"));
        QCOMPARE(Text("position"), QStringLiteral("  0.00 sec."));
        QVERIFY(TrackBar()->isEnabled());
        QCOMPARE(TrackBar()->maximum(), 4960);
    }

    // The meter shows the peak of the latest 16-bit buffer on its scale of
    // 128; the clip mark, once lit by full scale, stays until the next take.
    void meterFollowsEachBuffer_data()
    {
        QTest::addColumn<QList<int>>("swings");
        QTest::addColumn<QList<int>>("peaks");
        QTest::addColumn<QList<bool>>("clips");

        QTest::newRow("rising") << QList<int>{2560, 15360, 32256} << QList<int>{10, 60, 126}
                                << QList<bool>{false, false, false};
        QTest::newRow("reaches full scale")
            << QList<int>{32767, 7680} << QList<int>{128, 30} << QList<bool>{true, true};
        QTest::newRow("silence") << QList<int>{0} << QList<int>{0} << QList<bool>{false};
    }

    void meterFollowsEachBuffer()
    {
        QFETCH(QList<int>, swings);
        QFETCH(QList<int>, peaks);
        QFETCH(QList<bool>, clips);
        QVERIFY(Meter());
        Meter()->ShowPeak(100, true);
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QCOMPARE(Meter()->GetPeak(), 0);
        QVERIFY(!Meter()->IsClipped());
        for (qsizetype i = 0; i < swings.size(); ++i) {
            QByteArray buffer(kMicBuffer, Qt::Uninitialized);
            for (int n = 0; n < kMicBuffer / 2; ++n)
                qToLittleEndian<qint16>(qint16(n % 2 ? swings[i] : -swings[i]),
                                        buffer.data() + 2 * n);
            Speak(buffer);
            QCOMPARE(Meter()->GetPeak(), peaks[i]);
            QCOMPARE(Meter()->IsClipped(), clips[i]);
        }
        QTest::mouseClick(Button("stop"), Qt::LeftButton);
        DrainMessages();
        QCOMPARE(Meter()->IsClipped(), clips.last());
    }

    // Once recorded, the take's waveform shows under the seek bar with the
    // seek position marked; a new recording clears it.
    void takeWaveformFollowsTheSeekBar()
    {
        CWaveformView* pView = TakeView();
        QVERIFY(pView);
        QVERIFY(pView->GetSamples().isEmpty());
        QVERIFY(pView->geometry().top() > TrackBar()->geometry().bottom());
        QVERIFY(pView->geometry().bottom() < Button("play")->geometry().top());

        Record(6080);
        QCOMPARE(pView->GetSamples(), MakeTake(6080));
        QCOMPARE(pView->GetCursor(), qsizetype(0));
        TrackBar()->setValue(4500);
        QCOMPARE(pView->GetCursor(), qsizetype(4500));

        QTest::mouseClick(Button("play"), Qt::LeftButton);
        DrainMessages();
        QCOMPARE(pView->GetCursor(), qsizetype(TrackBar()->value()));

        QTest::mouseClick(Button("stop"), Qt::LeftButton);
        DrainMessages();
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QVERIFY(pView->GetSamples().isEmpty());
        QCOMPARE(pView->GetCursor(), qsizetype(-1));
    }

    // The take stops where it makes 79,964 samples, the longest sound a data
    // file holds.
    void recordingStopsAtTheLongestSound()
    {
        Record(90000);
        QCOMPARE(Text("length"), QStringLiteral("  9.99 sec."));
        QCOMPARE(Text("size"), QStringLiteral(" 80008 bytes"));
        QCOMPARE(Buttons(), QStringLiteral("PR-O"));
    }

    void playingStartsAtTheTrackBarAndReturnsToZero()
    {
        Record(6080);
        TrackBar()->setValue(2000);
        QCOMPARE(Text("position"), QStringLiteral("  0.25 sec."));
        QTest::mouseClick(Button("play"), Qt::LeftButton);
        QCOMPARE(Buttons(), QStringLiteral("--S-"));
        QCOMPARE(m_pFactory->m_pOutput->m_written, MakeTake(6080).mid(2000, 4000));
        DrainMessages();
        QCOMPARE(Text("position"), QStringLiteral("  0.75 sec."));

        while (m_pFactory->m_pOutput && m_pFactory->m_pOutput->CompleteNext())
            DrainMessages();
        QCOMPARE(Buttons(), QStringLiteral("PR-O"));
        QCOMPARE(Text("position"), QStringLiteral("  0.00 sec."));
        QCOMPARE(TrackBar()->value(), 0);
    }

    void stopWhilePlayingGoesIdle()
    {
        Record(6080);
        QTest::mouseClick(Button("play"), Qt::LeftButton);
        QTest::mouseClick(Button("stop"), Qt::LeftButton);
        DrainMessages();
        QVERIFY(!m_pFactory->m_pOutput);
        QCOMPARE(Buttons(), QStringLiteral("PR-O"));
        QCOMPARE(Text("position"), QStringLiteral("  0.00 sec."));
    }

    // A microphone that cannot open is said on the dialog, and in a message
    // when Record is pressed; the dialog stays idle.
    void deviceErrorLeavesTheDialogIdle()
    {
        delete m_pDlg;
        m_pFactory->m_nInputOpenError = SOUND_ALLOCATED;
        m_pDlg =
            new CRecordingDlg(nullptr, m_dir.filePath(QStringLiteral("last.wav")), ConvertTake);
        m_pDlg->show();
        DrainMessages();
        QCOMPARE(Status()->text(),
                 QStringLiteral("The microphone cannot be used: Scripted input error 4"));
        QCoreApplication::processEvents();
        QCOMPARE(CScreenReaderNotice::Of(m_pDlg)->GetMessage(),
                 Status()->text() + QLatin1Char('.'));
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QCOMPARE(m_pPrompt->m_messages.size(), 1);
        QCOMPARE(m_pPrompt->m_messages.first().strText, QStringLiteral("Scripted input error 4"));
        QCOMPARE(Buttons(), QStringLiteral("-R--"));
    }

    void microphoneThatDeliversNothingIsSaid()
    {
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QTRY_COMPARE(Status()->text(), QStringLiteral("The microphone delivers nothing."));
        QVERIFY(Status()->isVisible());
        Speak(MicTake(800));
        QVERIFY(Status()->isHidden());
    }

    void silentTakeIsSaid_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("silent");
        QTest::newRow("digital silence") << 0 << true;
        QTest::newRow("hiss at -60 dBFS") << 33 << true;
        QTest::newRow("a voice") << 12000 << false;
    }

    void silentTakeIsSaid()
    {
        QFETCH(int, level);
        QFETCH(bool, silent);
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        // Half a second of quiet, then half a second at the level, as a
        // word would come.
        QByteArray mic(kMicRate * 2, '\0');
        for (int i = kMicRate / 2; i < kMicRate; ++i)
            qToLittleEndian<qint16>(qint16(i % 8 < 4 ? level : -level), mic.data() + 2 * i);
        Speak(mic);
        QTest::mouseClick(Button("stop"), Qt::LeftButton);
        QCOMPARE(Status()->isVisible(), silent);
        if (silent)
            QCOMPARE(Status()->text(),
                     QStringLiteral("This take is silent: nothing was heard above the noise."));
        // The take is kept all the same: the user decides.
        QCOMPARE(Buttons(), QStringLiteral("PR-O"));
    }

    void conversionThatFailsSaysWhy()
    {
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QByteArray mic(kMicBuffer, '\0');
        qToLittleEndian<qint16>(qint16(-32768), mic.data());
        Speak(mic);
        QTest::mouseClick(Button("stop"), Qt::LeftButton);
        QCOMPARE(m_pPrompt->m_messages.size(), 1);
        QCOMPARE(m_pPrompt->m_messages.first().strText,
                 QStringLiteral("the take cannot be converted"));
        QCOMPARE(Buttons(), QStringLiteral("-R--"));
    }

    void okSavesTheTake_data()
    {
        QTest::addColumn<int>("nLength");
        QTest::newRow("a short take") << 160;
        QTest::newRow("a longer take") << 3040;
    }

    void okSavesTheTake()
    {
        QFETCH(int, nLength);
        Record(nLength);
        const QString strPath = m_dir.filePath(QStringLiteral("take.wav"));
        m_pPrompt->QueueFile(strPath);
        QTest::mouseClick(Button("ok"), Qt::LeftButton);

        QCOMPARE(m_pDlg->result(), int(IDOK));
        QVERIFY(!m_pDlg->isVisible());
        QCOMPARE(m_pDlg->GetPath(), strPath);
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray image = file.readAll();
        QCOMPARE(image.size(), 44 + nLength);
        QCOMPARE(image.mid(44), MakeTake(nLength));

        QCOMPARE(m_pPrompt->m_requests.size(), 1);
        const FileDialogRequest& request = m_pPrompt->m_requests.first();
        QVERIFY(!request.bOpen);
        QCOMPARE(request.strDefaultExt, QStringLiteral("wav"));
        QVERIFY(request.strFileName.isEmpty());
        QCOMPARE(request.strFilter, QStringLiteral("Sounds (*.wav)|*.wav||"));
        QVERIFY(request.bOverwritePrompt);
        QCOMPARE(request.strFolder, m_dir.path() + QLatin1Char('/'));
    }

    void okWithoutASaveKeepsTheTake_data()
    {
        QTest::addColumn<bool>("bConfirm");
        QTest::newRow("save dialog cancelled") << false;
        QTest::newRow("target cannot be created") << true;
    }

    // The take is not lost: the dialog stays open, says why when the file
    // could not be written, and a second OK saves it elsewhere.
    void okWithoutASaveKeepsTheTake()
    {
        QFETCH(bool, bConfirm);
        Record(3040);
        const QString strStart = m_pDlg->GetPath();
        const QString strPath = m_dir.filePath(QStringLiteral("missing/take.wav"));
        if (bConfirm)
            m_pPrompt->QueueFile(strPath);
        else
            m_pPrompt->QueueFileCancel();

        QTest::mouseClick(Button("ok"), Qt::LeftButton);
        QVERIFY(m_pDlg->isVisible());
        QVERIFY(!QFileInfo::exists(strPath));
        if (bConfirm) {
            QCOMPARE(m_pPrompt->m_messages.size(), 1);
            QVERIFY2(m_pPrompt->m_messages.first().strText.startsWith(
                         "Problem writing to file.\nFile Name = " + strPath + ": "),
                     qPrintable(m_pPrompt->m_messages.first().strText));
        } else {
            QCOMPARE(m_pDlg->GetPath(), strStart);
            QVERIFY(m_pPrompt->m_messages.isEmpty());
        }

        const QString strGood = m_dir.filePath(QStringLiteral("take.wav"));
        m_pPrompt->QueueFile(strGood);
        QTest::mouseClick(Button("ok"), Qt::LeftButton);
        QCOMPARE(m_pDlg->result(), int(IDOK));
        QCOMPARE(m_pDlg->GetPath(), strGood);
        QCOMPARE(QFileInfo(strGood).size(), 44 + 3040);
    }

    // A take made with the keyboard alone: the key that starts it on Record
    // leaves the focus on Stop, the next stops it and leaves the focus on
    // OK, and the third saves it.
    void keyboardTake_data()
    {
        QTest::addColumn<int>("nStart");
        QTest::addColumn<int>("nStop");
        QTest::addColumn<int>("nSave");
        QTest::newRow("enter, enter, enter")
            << int(Qt::Key_Return) << int(Qt::Key_Return) << int(Qt::Key_Return);
        QTest::newRow("space, space, space")
            << int(Qt::Key_Space) << int(Qt::Key_Space) << int(Qt::Key_Space);
        QTest::newRow("space, escape, enter")
            << int(Qt::Key_Space) << int(Qt::Key_Escape) << int(Qt::Key_Enter);
    }

    void keyboardTake()
    {
        QFETCH(int, nStart);
        QFETCH(int, nStop);
        QFETCH(int, nSave);
        Key(static_cast<Qt::Key>(nStart));
        QCOMPARE(Buttons(), QStringLiteral("--S-"));
        QCOMPARE(QApplication::focusWidget(), Button("stop"));
        Speak(MicTake(1600));
        Key(static_cast<Qt::Key>(nStop));
        QVERIFY(m_pDlg->isVisible());
        QCOMPARE(Buttons(), QStringLiteral("PR-O"));
        QCOMPARE(QApplication::focusWidget(), Button("ok"));
        const QString strTake = m_dir.filePath(QStringLiteral("keys.wav"));
        m_pPrompt->QueueFile(strTake);
        Key(static_cast<Qt::Key>(nSave));
        QCOMPARE(m_pDlg->result(), int(IDOK));
        QCOMPARE(QFileInfo(strTake).size(), 44 + 1600);
    }

    // Cancel and Escape ask before an unsaved take is thrown away, with No
    // the default; without a take they close at once.
    void discardAsksFirst_data()
    {
        QTest::addColumn<bool>("bTake");
        QTest::addColumn<bool>("bEscape");
        QTest::addColumn<int>("nAnswer");
        QTest::addColumn<bool>("bClosed");
        QTest::newRow("cancel, no take") << false << false << 0 << true;
        QTest::newRow("escape, no take") << false << true << 0 << true;
        QTest::newRow("cancel, take kept") << true << false << int(IDNO) << false;
        QTest::newRow("escape, take kept") << true << true << int(IDNO) << false;
        QTest::newRow("escape, take thrown away") << true << true << int(IDYES) << true;
        QTest::newRow("escape, nothing answered") << true << true << 0 << false;
    }

    void discardAsksFirst()
    {
        QFETCH(bool, bTake);
        QFETCH(bool, bEscape);
        QFETCH(int, nAnswer);
        QFETCH(bool, bClosed);
        if (bTake)
            Record(1600);
        if (nAnswer != 0)
            m_pPrompt->QueueAnswer(nAnswer);
        if (bEscape)
            Key(Qt::Key_Escape);
        else
            QTest::mouseClick(Button("cancel"), Qt::LeftButton);
        QCOMPARE(m_pDlg->isVisible(), !bClosed);
        if (bClosed)
            QCOMPARE(m_pDlg->result(), int(IDCANCEL));
        QCOMPARE(m_pPrompt->m_messages.size(), bTake ? 1 : 0);
        if (bTake) {
            QCOMPARE(m_pPrompt->m_messages.first().strText, QStringLiteral("Discard this take?"));
            QCOMPARE(m_pPrompt->m_messages.first().style, PromptStyle::QuestionYesNo);
        }
    }

    // Enter away from the buttons means OK, and only once there is a take.
    void enterOutsideTheButtons_data()
    {
        QTest::addColumn<int>("nTake");
        QTest::addColumn<bool>("bSaved");
        QTest::newRow("without a take") << 0 << false;
        QTest::newRow("after a take") << 1600 << true;
    }

    void enterOutsideTheButtons()
    {
        QFETCH(int, nTake);
        QFETCH(bool, bSaved);
        if (nTake > 0)
            Record(nTake);
        TrackBar()->setFocus();
        const QString strTake = m_dir.filePath(QStringLiteral("enter.wav"));
        if (bSaved)
            m_pPrompt->QueueFile(strTake);
        Key(Qt::Key_Return);
        QCOMPARE(m_pDlg->isVisible(), !bSaved);
        QCOMPARE(QFileInfo::exists(strTake), bSaved);
    }

    void trackBarIsNamed()
    {
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(TrackBar());
        QVERIFY(pAccessible);
        QCOMPARE(pAccessible->role(), QAccessible::Slider);
        QCOMPARE(pAccessible->text(QAccessible::Name), QStringLiteral("Position"));
    }

    void valuesAreLabelledByTheirCaptions_data()
    {
        QTest::addColumn<QString>("strValue");
        QTest::addColumn<QString>("strCaption");
        QTest::newRow("position") << "position"
                                  << " Position";
        QTest::newRow("length") << "length"
                                << " Length";
        QTest::newRow("size") << "size"
                              << " Wave Data Size ";
    }

    void valuesAreLabelledByTheirCaptions()
    {
        QFETCH(QString, strValue);
        QFETCH(QString, strCaption);
        // A screen reader reads the value as the label's name and finds
        // what it is through the label relation.
        auto* pValue = m_pDlg->findChild<QLabel*>(strValue);
        QVERIFY(pValue);
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pValue);
        QCOMPARE(pAccessible->text(QAccessible::Name), pValue->text());
        QStringList captions;
        for (const auto& [pOther, relation] : pAccessible->relations(QAccessible::Label))
            captions.append(pOther->text(QAccessible::Name));
        QCOMPARE(captions, QStringList{strCaption});
    }
};

QTEST_MAIN(TestRecordingDlg)
#include "tst_recordingdlg.moc"
