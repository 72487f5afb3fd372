// The recording dialog on scripted devices and scripted file dialogs.
#include "MessageLog.h"
#include "support/ScriptedPrompt.h"
#include "support/ScriptedSoundDevice.h"

#include "audio/widgets/RecordingDlg.h"
#include "controls/LevelMeter.h"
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

namespace {

QByteArray MakeTake(int nLength)
{
    QByteArray take(nLength, Qt::Uninitialized);
    for (int i = 0; i < nLength; ++i)
        take[i] = static_cast<char>(128 + ((i / 4) % 2 ? 50 : -50));
    return take;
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

    // Records nLength bytes, buffer by buffer, and stops (unless the limit
    // stopped the take already).
    void Record(int nLength)
    {
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QVERIFY(m_pFactory->m_pInput);
        const QByteArray take = MakeTake(nLength);
        for (int nDone = 0; nDone < nLength && m_pFactory->m_pInput; nDone += 2000) {
            m_pFactory->m_pInput->Feed(take.mid(nDone, 2000));
            DrainMessages();
        }
        if (m_pFactory->m_pInput)
            QTest::mouseClick(Button("stop"), Qt::LeftButton);
        DrainMessages();
        QVERIFY(!m_pFactory->m_pInput);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_pFactory = new CScriptedSoundFactory;
        m_pPrompt = new CScriptedPrompt;
        m_pDlg = new CRecordingDlg(nullptr, m_dir.filePath(QStringLiteral("last.wav")));
        m_pDlg->show();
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
        QCOMPARE(m_pDlg->windowTitle(), QStringLiteral("Recoding"));
        QCOMPARE(Text("position"), QStringLiteral("  0.00 sec."));
        QCOMPARE(Text("length"), QStringLiteral("  0.00 sec."));
        QCOMPARE(Text("size"), QStringLiteral("    44 bytes"));
        // OK saves a take: there is none yet.
        QCOMPARE(Buttons(), QStringLiteral("-R--"));
        QVERIFY(TrackBar()->isEnabled());
        QCOMPARE(TrackBar()->maximum(), 0);
        for (const char* pszName : {"play", "record", "stop"})
            QCOMPARE(Button(pszName)->icon().actualSize(QSize(24, 24)), QSize(24, 24));
    }

    void recordingShowsTheGrowingTake()
    {
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QCOMPARE(Text("length"), QStringLiteral(" --.-- sec."));
        QCOMPARE(Text("size"), QStringLiteral("    44 bytes"));
        QCOMPARE(Buttons(), QStringLiteral("--S-"));
        QVERIFY(!TrackBar()->isEnabled());
        QCOMPARE(TrackBar()->maximum(), 79960); // the limit, 79,964, to a multiple of 8

        const QByteArray take = MakeTake(5000);
        m_pFactory->m_pInput->Feed(take.left(2000));
        DrainMessages();
        QCOMPARE(Text("size"), QStringLiteral("  2044 bytes"));
        QCOMPARE(Text("position"), QStringLiteral("  0.25 sec."));
        m_pFactory->m_pInput->Feed(take.mid(2000));
        DrainMessages();
        QCOMPARE(Text("size"), QStringLiteral("  4044 bytes"));

        // Stop keeps the dialog recording until the device has closed.
        QTest::mouseClick(Button("stop"), Qt::LeftButton);
        QCOMPARE(Buttons(), QStringLiteral("--S-"));
        DrainMessages();
        QCOMPARE(Buttons(), QStringLiteral("PR-O"));
        QCOMPARE(Text("length"), QStringLiteral("  0.62 sec."));
        QCOMPARE(Text("size"), QStringLiteral("  5044 bytes"));
        QCOMPARE(Text("position"), QStringLiteral("  0.00 sec."));
        QVERIFY(TrackBar()->isEnabled());
        QCOMPARE(TrackBar()->maximum(), 5000);
    }

    // The meter shows the peak of the latest buffer; the clip mark, once lit
    // by a buffer reaching 0 or 255, stays until the next recording.
    void meterFollowsEachBuffer_data()
    {
        QTest::addColumn<QList<int>>("swings");
        QTest::addColumn<QList<int>>("peaks");
        QTest::addColumn<QList<bool>>("clips");

        QTest::newRow("rising") << QList<int>{10, 60, 126} << QList<int>{10, 60, 126}
                                << QList<bool>{false, false, false};
        QTest::newRow("reaches 0 and 255")
            << QList<int>{128, 30} << QList<int>{128, 30} << QList<bool>{true, true};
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
            // A buffer swinging nSwing either side of 128 (clamped to 0..255).
            QByteArray buffer;
            for (int n = 0; n < 2000; ++n)
                buffer.append(
                    static_cast<char>(qBound(0, 128 + (n % 2 ? swings[i] : -swings[i]), 255)));
            m_pFactory->m_pInput->Feed(buffer);
            DrainMessages();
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

        Record(6000);
        QCOMPARE(pView->GetSamples(), MakeTake(6000));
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

    // The take stops at 79,964 bytes, the longest sound a data file holds.
    void recordingStopsAtTenSeconds()
    {
        Record(90000);
        QCOMPARE(Text("length"), QStringLiteral("  9.99 sec."));
        QCOMPARE(Text("size"), QStringLiteral(" 80008 bytes"));
        QCOMPARE(Buttons(), QStringLiteral("PR-O"));
    }

    void playingStartsAtTheTrackBarAndReturnsToZero()
    {
        Record(6000);
        TrackBar()->setValue(2000);
        QCOMPARE(Text("position"), QStringLiteral("  0.25 sec."));
        QTest::mouseClick(Button("play"), Qt::LeftButton);
        QCOMPARE(Buttons(), QStringLiteral("--S-"));
        QCOMPARE(m_pFactory->m_pOutput->m_written, MakeTake(6000).mid(2000));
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
        Record(6000);
        QTest::mouseClick(Button("play"), Qt::LeftButton);
        QTest::mouseClick(Button("stop"), Qt::LeftButton);
        DrainMessages();
        QVERIFY(!m_pFactory->m_pOutput);
        QCOMPARE(Buttons(), QStringLiteral("PR-O"));
        QCOMPARE(Text("position"), QStringLiteral("  0.00 sec."));
    }

    void deviceErrorLeavesTheDialogIdle()
    {
        m_pFactory->m_nInputOpenError = SOUND_ALLOCATED;
        QTest::mouseClick(Button("record"), Qt::LeftButton);
        QCOMPARE(m_pPrompt->m_messages.size(), 1);
        QCOMPARE(m_pPrompt->m_messages.first().strText, QStringLiteral("Scripted input error 4"));
        QCOMPARE(Buttons(), QStringLiteral("-R--"));
    }

    void okSavesTheTake_data()
    {
        QTest::addColumn<int>("nLength");
        QTest::newRow("a short take") << 8;
        QTest::newRow("a longer take") << 3000;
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
        Record(3000);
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
        QCOMPARE(QFileInfo(strGood).size(), 44 + 3000);
    }

    // Enter does what OK does, and only once there is a take; Escape cancels.
    void escapeAndEnter_data()
    {
        QTest::addColumn<int>("nKey");
        QTest::addColumn<int>("nTake");
        QTest::addColumn<int>("nResult");
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << int(IDCANCEL);
        QTest::newRow("escape after a take") << int(Qt::Key_Escape) << 3000 << int(IDCANCEL);
        QTest::newRow("enter without a take") << int(Qt::Key_Return) << 0 << -1;
        QTest::newRow("enter after a take") << int(Qt::Key_Return) << 3000 << int(IDOK);
    }

    void escapeAndEnter()
    {
        QFETCH(int, nKey);
        QFETCH(int, nTake);
        QFETCH(int, nResult);
        if (nTake > 0)
            Record(nTake);
        // Enter goes to OK whichever button has the focus.
        Button("record")->setFocus();
        const QString strStart = m_pDlg->GetPath();
        const QString strTake =
            m_dir.filePath(QStringLiteral("%1.wav").arg(QTest::currentDataTag()));
        if (nResult == IDOK)
            m_pPrompt->QueueFile(strTake);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_pDlg,
                        static_cast<Qt::Key>(nKey));
        QCOMPARE(m_pDlg->isVisible(), nResult == -1);
        if (nResult != -1)
            QCOMPARE(m_pDlg->result(), nResult);
        QCOMPARE(m_pDlg->GetPath(), nResult == IDOK ? strTake : strStart);
        QCOMPARE(QFileInfo::exists(strTake), nResult == IDOK);
    }

    void cancelButtonEndsWithCancel()
    {
        QTest::mouseClick(Button("cancel"), Qt::LeftButton);
        QCOMPARE(m_pDlg->result(), int(IDCANCEL));
        QVERIFY(!m_pDlg->isVisible());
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
