// The preview pane of the main window: the current phrase as its chain would
// make it, without changing it, and a cursor that follows playback.
#include "support/QuietVoice.h"
#include "support/ScriptedPrompt.h"
#include "support/ScriptedSoundDevice.h"
#include "support/SpeechSounds.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "controls/WaveformView.h"
#include "data/D857Data.h"
#include "mainwnd/PhrasePreviewPane.h"
#include "mainwnd/PhraseWarnings.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QTest>

namespace {

// Only the three switches are set; the rest of the settings keep their defaults, on which the
// sample positions in the tables below depend. The chain is passed on by unique_ptr to
// SetOptimizer().
std::unique_ptr<COptimizer> Chain(bool bLevel, bool bTop, bool bEnd)
{
    OptimizeSettings settings;
    settings.bSoundLevel = bLevel;
    settings.bTopCut = bTop;
    settings.bEndCut = bEnd;
    return CreateOptimizerChain(settings);
}

void Load(CPhrase& phrase, const QByteArray& sound)
{
    // The samples are wrapped as a .wav image and parsed, which leaves them as the raw sound only:
    // there is no processed sound until Reoptimize() or CommitRawSound().
    const QByteArray image = CWaveBuilder::Standard(sound);
    QVERIFY(phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
}

using Stretches = QList<CWaveformView::Stretch>;

} // namespace

// Lets the test tables hold lists of stretches in addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Stretches)

class TestPhrasePreviewPane : public QObject
{
    Q_OBJECT

private:
    // Plain pointers, created in init() and deleted in cleanup(), because the order of deletion
    // matters there.
    CScriptedSoundFactory* m_pFactory = nullptr;
    CScriptedPrompt* m_pPrompt = nullptr;
    CD857Data* m_pData = nullptr;
    CPhrasePreviewPane* m_pPane = nullptr;

    CWaveformView* View() const
    {
        // The view and the labels are reached by object name, so the pane needs no accessors for
        // the tests. A changed name gives null here.
        return m_pPane->findChild<CWaveformView*>(QStringLiteral("phraseWaveform"));
    }
    QString Lengths() const
    {
        return m_pPane->findChild<QLabel*>(QStringLiteral("phraseLengths"))->text();
    }
    // Call this only while the current index is a real phrase; phraseWithoutSoundClearsThePane()
    // uses it before it moves the index to -1 or 47.
    CPhrase* Current() const { return m_pData->GetPhrase(m_pData->GetCurrent()); }

private slots:
    void init()
    {
        // The factory and the prompt exist before the data and the pane are built and are deleted
        // after them.
        m_pFactory = new CScriptedSoundFactory;
        m_pPrompt = new CScriptedPrompt;
        m_pData = new CD857Data;
        m_pData->SetCurrent(3);
        m_pPane = new CPhrasePreviewPane(nullptr, m_pData);
        // The width decides how many samples share one pixel column, so the colour checks depend
        // on the pane being laid out and shown.
        m_pPane->resize(500, 120);
        m_pPane->show();
    }

    void cleanup()
    {
        // The pane was given the pointer to the data, so it goes first. Events still posted are
        // then delivered while the factory and prompt are alive.
        delete m_pPane;
        delete m_pData;
        QCoreApplication::sendPostedEvents();
        delete m_pPrompt;
        delete m_pFactory;
    }

    void showsTheChainOnACopy_data()
    {
        QTest::addColumn<bool>("bLevel");
        QTest::addColumn<bool>("bTop");
        QTest::addColumn<bool>("bEnd");
        // Shaded stretches are sample positions in the raw sound, with the end exclusive: {0, 597}
        // and {2010, 2500} leave 597 to 2009.
        QTest::addColumn<Stretches>("shaded");
        QTest::addColumn<qsizetype>("nProcessed");

        // The raw sound has 2500 samples. With the leading trim 2500 - 597 = 1903 are left. The
        // trailing trim keeps 16 more than the unshaded part: 2026 against 2010, and with both
        // trims 1429 against 1413.
        QTest::newRow("all three")
            << true << true << true << Stretches{{0, 597}, {2010, 2500}} << qsizetype(1429);
        QTest::newRow("leading trim")
            << false << true << false << Stretches{{0, 597}} << qsizetype(1903);
        QTest::newRow("trailing trim")
            << false << false << true << Stretches{{2010, 2500}} << qsizetype(2026);
        QTest::newRow("level only") << true << false << false << Stretches{} << qsizetype(2500);
    }

    void showsTheChainOnACopy()
    {
        QFETCH(bool, bLevel);
        QFETCH(bool, bTop);
        QFETCH(bool, bEnd);
        QFETCH(Stretches, shaded);
        QFETCH(qsizetype, nProcessed);

        CPhrase* pPhrase = Current();
        // Loaded but not optimised, so whatever the pane shows must come from its own run of the
        // chain.
        Load(*pPhrase, QuietVoice());
        pPhrase->SetOptimizer(Chain(bLevel, bTop, bEnd));
        m_pPane->Refresh();

        // The phrase keeps its raw sound and has no processed one yet.
        QCOMPARE(pPhrase->GetRawSound(), QuietVoice());
        QVERIFY(pPhrase->GetSound().isEmpty());
        QCOMPARE(pPhrase->GetRulesLength(), 0);

        QCOMPARE(View()->GetSamples(), QuietVoice());
        QCOMPARE(View()->GetShaded(), shaded);
        // The overlay starts where the leading trim ends, 597 for the first two rows. With only
        // the trailing trim the first stretch begins at 2010, not 0, so the offset is 0.
        QCOMPARE(View()->GetOverlayOffset(), shaded.isEmpty() || shaded.first().nBegin != 0
                                                 ? qsizetype(0)
                                                 : shaded.first().nEnd);
        // What the phrase itself makes of it when optimised.
        pPhrase->Reoptimize();
        QCOMPARE(View()->GetOverlay(), pPhrase->GetSound());
        QCOMPARE(View()->GetOverlay().size(), nProcessed);
        QCOMPARE(Lengths(), m_pPane->GetPreview().Summary());
        QVERIFY(Lengths().startsWith(QStringLiteral("0.31 s, 2500 bytes \u2192 ")));
    }

    void followsTheCurrentPhraseAndItsNewChain()
    {
        Load(*m_pData->GetPhrase(3), QuietVoice());
        m_pData->GetPhrase(3)->SetOptimizer(Chain(false, true, true));
        // 800 samples at 128, the middle of the 8-bit range, are silence put before the same
        // voice. Every position moves by 800: 597 becomes 1397, 2010 becomes 2810 and 2500 becomes
        // 3300.
        Load(*m_pData->GetPhrase(4), Level(800, 128) + QuietVoice());
        m_pData->GetPhrase(4)->SetOptimizer(Chain(false, true, false));
        m_pPane->Refresh();
        QCOMPARE(View()->GetShaded(), (Stretches{{0, 597}, {2010, 2500}}));

        m_pData->SetCurrent(4);
        m_pPane->Refresh();
        QCOMPARE(View()->GetShaded(), (Stretches{{0, 1397}}));

        // The panel gives the phrase a new chain on every change.
        m_pData->GetPhrase(4)->SetOptimizer(Chain(false, false, true));
        m_pPane->Refresh();
        QCOMPARE(View()->GetShaded(), (Stretches{{2810, 3300}}));
    }

    void phraseWithoutSoundClearsThePane_data()
    {
        QTest::addColumn<int>("nCurrent");
        QTest::newRow("phrase without sound") << 5;
        QTest::newRow("no current phrase") << -1;
        // Phrases are numbered 0 to 46, so 47 is the first number past the end.
        QTest::newRow("past the last phrase") << 47;
    }

    void phraseWithoutSoundClearsThePane()
    {
        QFETCH(int, nCurrent);
        Load(*Current(), QuietVoice());
        m_pPane->Refresh();
        // Proves that the pane showed something before; otherwise the empty checks below would
        // also pass for a pane that never drew anything.
        QVERIFY(!View()->GetSamples().isEmpty());

        m_pData->SetCurrent(nCurrent);
        m_pPane->Refresh();
        QVERIFY(View()->GetSamples().isEmpty());
        QVERIFY(View()->GetShaded().isEmpty());
        QCOMPARE(Lengths(), QStringLiteral("No sound"));
        QVERIFY(m_pPane->GetPreview().IsEmpty());
    }

    // A phrase read from a data file has its stored sound alone. Its chain
    // runs on the .wav file it came from, as playing it would, while that
    // file exists; otherwise the stored sound is shown as it is.
    void storedSoundUsesItsFileWhileThereIsOne_data()
    {
        QTest::addColumn<QString>("strText");
        QTest::addColumn<bool>("bFromFile");
        QTest::newRow("file present") << "take.wav" << true;
        QTest::newRow("file gone") << "gone.wav" << false;
        QTest::newRow("sound only") << "<Sound Only>" << false;
    }

    void storedSoundUsesItsFileWhileThereIsOne()
    {
        QFETCH(QString, strText);
        QFETCH(bool, bFromFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file is written for every case. "gone.wav" merely names another file in the same
        // folder, and "<Sound Only>" is no path.
        QFile file(dir.filePath(QStringLiteral("take.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(CWaveBuilder::Standard(QuietVoice()));
        // Closed before Refresh(), so all of its bytes are on disk when the pane reads it.
        file.close();

        CPhrase* pPhrase = Current();
        // Stored: already trimmed, 100 samples shorter than the file.
        Load(*pPhrase, QuietVoice().mid(100));
        // Turns the raw sound into the stored one and leaves no raw sound, the state the checks
        // below confirm.
        pPhrase->CommitRawSound();
        pPhrase->SetText(strText.startsWith(QLatin1Char('<')) ? strText : dir.filePath(strText));
        pPhrase->SetOptimizer(Chain(false, true, true));
        m_pPane->Refresh();

        // Even when the pane read the file, the phrase must not have taken over those samples.
        QVERIFY(pPhrase->GetRawSound().isEmpty());
        QCOMPARE(pPhrase->GetSound(), QuietVoice().mid(100));
        if (bFromFile) {
            QCOMPARE(View()->GetSamples(), QuietVoice());
            QCOMPARE(View()->GetShaded(), (Stretches{{0, 597}, {2010, 2500}}));
            // 2400 bytes make 0.30 s, which is 8000 samples a second. The seconds are cut and not
            // rounded: 1429 / 8000 = 0.178 shows as 0.17.
            QCOMPARE(Lengths(), QStringLiteral("0.31 s, 2500 bytes → 0.17 s, 1429 bytes"));
        } else {
            QCOMPARE(View()->GetSamples(), QuietVoice().mid(100));
            // The chain has both trims on, yet nothing is shaded: a sound shown as stored does not
            // go through the chain again.
            QVERIFY(View()->GetShaded().isEmpty());
            QCOMPARE(Lengths(),
                     QStringLiteral("0.30 s, 2400 bytes → 0.30 s, 2400 bytes (as stored)"));
        }
    }

    void cursorFollowsPlayback()
    {
        CPhrase* pPhrase = Current();
        Load(*pPhrase, QuietVoice());
        pPhrase->SetOptimizer(Chain(false, true, true));
        pPhrase->Reoptimize();
        m_pPane->Refresh();
        // -1 stands for no cursor, as long as nothing plays.
        QCOMPARE(View()->GetCursor(), qsizetype(-1));

        QCOMPARE(pPhrase->Play(), 1);
        m_pPane->Refresh();
        // The device plays the trimmed sound, but the view draws the raw one, so the cursor starts
        // at the end of the leading cut. Later positions add up the same way: 597 + 500 = 1097 and
        // 597 + 1200 = 1797.
        QCOMPARE(View()->GetCursor(), qsizetype(597));
        // The pane's timer moves the cursor on as the device plays.
        m_pFactory->m_pOutput->SetPosition(500);
        // QTRY_COMPARE runs the event loop while it waits, which gives the pane's timer the chance
        // to fire; a plain QCOMPARE would see the old position.
        QTRY_COMPARE(View()->GetCursor(), qsizetype(1097));
        m_pFactory->m_pOutput->SetPosition(1200);
        QTRY_COMPARE(View()->GetCursor(), qsizetype(1797));

        // The output pointer is tested on each pass because it may be cleared once playback ends.
        // Posted events are delivered after each buffer so that the phrase can react to it.
        while (m_pFactory->m_pOutput && m_pFactory->m_pOutput->CompleteNext())
            QCoreApplication::sendPostedEvents();
        QVERIFY(!pPhrase->IsPlaying());
        QTRY_COMPARE(View()->GetCursor(), qsizetype(-1));
    }

    // A quiet "f" before the vowel: the default trims cut it as silence.
    void speechCutIsMarkedAndSaid()
    {
        // Lengths are in seconds and levels in dB. The hiss at -32 is the soft consonant, and the
        // vowel at -3 is loud enough to survive the trims.
        const QByteArray onset =
            CSoundMaker().Silence(0.6).Hiss(0.15, -32).Vowel(0.5, -3).Silence(0.6).EightBit();
        CPhrase* pPhrase = Current();
        Load(*pPhrase, onset);
        pPhrase->SetOptimizer(Chain(false, true, true));
        m_pPane->Refresh();

        const QString strCut = QStringLiteral("The trims cut 0.09 s of speech at the start. ") +
                               PhraseWarnings::FitAdvice();
        // The label exists whether or not there is a warning; only its visibility tells.
        auto* pWarning = m_pPane->findChild<QLabel*>(QStringLiteral("phraseWarning"));
        QVERIFY(!pWarning->isHidden());
        QCOMPARE(pWarning->text(), strCut);
        // Screen readers hear it with what the trims keep.
        const QString strWords = m_pPane->GetPreview().KeptInWords() + QLatin1Char(' ') + strCut;
        QCOMPARE(m_pPane->accessibleDescription(), strWords);
        QCOMPARE(
            m_pPane->findChild<QLabel*>(QStringLiteral("phraseLengths"))->accessibleDescription(),
            strWords);

        // The speech cut has its own colour, apart from the shaded silence.
        const SpeechSpan speech = m_pPane->GetPreview().GetSpeech();
        // The marked stretch starts where the speech was found to start, so the cut silence before
        // it stays outside.
        QCOMPARE(View()->GetMarked().size(), 1);
        QCOMPARE(View()->GetMarked().first().nBegin, speech.nBegin);
        const QImage image = View()->grab().toImage();
        const auto colourAt = [&](qsizetype nSample) {
            // One pixel of border on each side is left out of the width, and the 1 added below
            // steps over the left one. Row 2 lies near the top edge, inside the border.
            const int nWidth = View()->width() - 2;
            return image.pixelColor(1 + CWaveformView::ColumnOf(nSample, onset.size(), nWidth), 2);
        };
        const CWaveformView::Stretch marked = View()->GetMarked().first();
        // Both probes sit in the middle of their stretch, so a boundary that rounds to the next
        // pixel column does not change the colour found.
        QCOMPARE(colourAt((marked.nBegin + marked.nEnd) / 2), CWaveformView::MarkColor());
        QCOMPARE(colourAt(speech.nBegin / 2), CWaveformView::ShadeColor());

        // Without a chain nothing is cut, so the warning and the mark have to go on the next
        // Refresh().
        pPhrase->SetOptimizer(nullptr);
        m_pPane->Refresh();
        QVERIFY(pWarning->isHidden());
        QVERIFY(View()->GetMarked().isEmpty());
    }

    void levelApartFromTheSetIsSaid_data()
    {
        QTest::addColumn<QByteArray>("sound");
        QTest::addColumn<bool>("bLevel");
        QTest::addColumn<QString>("strWhere"); // empty: nothing said

        // The rest of the set speaks at the same moderate level.
        const QByteArray quiet = CSoundMaker().Silence(0.2).Vowel(0.8, -12).EightBit();
        QTest::newRow("raised above the set") << quiet << true << QStringLiteral("above");
        QTest::newRow("as it came, level off") << quiet << false << QString();
        // A click at full scale keeps the level from raising the speech.
        QTest::newRow("held below the set")
            << CSoundMaker().Click(0).Silence(0.2).Vowel(0.8, -24).EightBit() << true
            << QStringLiteral("below");
    }

    void levelApartFromTheSetIsSaid()
    {
        QFETCH(QByteArray, sound);
        QFETCH(bool, bLevel);
        QFETCH(QString, strWhere);
        // Phrases 0 to 2 form the set to compare with; the current phrase is 3. They are optimised
        // so that each has a processed sound, while the current one is only loaded.
        for (int i = 0; i < 3; ++i) {
            Load(*m_pData->GetPhrase(i), CSoundMaker().Silence(0.2).Vowel(0.8, -12).EightBit());
            m_pData->GetPhrase(i)->Reoptimize();
        }
        Load(*Current(), sound);
        Current()->SetOptimizer(Chain(bLevel, false, false));
        m_pPane->Refresh();

        auto* pWarning = m_pPane->findChild<QLabel*>(QStringLiteral("phraseWarning"));
        QCOMPARE(pWarning->isHidden(), strWhere.isEmpty());
        if (strWhere.isEmpty())
            return;
        // The exact figure is left open, with one decimal, so that a small change in the loudness
        // sums does not break the test; the direction is not left open.
        const QRegularExpression line(
            QStringLiteral("^Level puts this phrase \\d+\\.\\d LU %1 the set's median loudness\\.$")
                .arg(strWhere));
        QVERIFY2(line.match(pWarning->text()).hasMatch(), qPrintable(pWarning->text()));
        // The description starts with what the trims keep, so the warning is looked for at its
        // end.
        QVERIFY(m_pPane->accessibleDescription().endsWith(pWarning->text()));
    }
};

QTEST_MAIN(TestPhrasePreviewPane)
#include "tst_phrasepreviewpane.moc"
