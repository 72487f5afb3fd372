// The preview of a chain: what it would remove, append and scale, worked out
// on a copy of the sound.
#include "optimize/ChainPreview.h"

#include "support/QuietVoice.h"
#include "support/SpeechSounds.h"

#include <QTest>

namespace {

// Leaves the thresholds and percentages at the defaults of OptimizeSettings, so a row picks just
// which of the three elements work.
OptimizeSettings Settings(bool bLevel, bool bTop, bool bEnd)
{
    OptimizeSettings settings;
    settings.bSoundLevel = bLevel;
    settings.bTopCut = bTop;
    settings.bEndCut = bEnd;
    return settings;
}

// Takes the sound by value: Optimize changes its argument in place, and the caller still needs the
// raw samples to compare with.
QByteArray Run(const COptimizer& chain, QByteArray sound)
{
    chain.Optimize(sound);
    return sound;
}

} // namespace

class TestChainPreview : public QObject
{
    Q_OBJECT

private slots:
    void stretchesMatchTheChain_data();
    void stretchesMatchTheChain();
    void withoutChainNothingChanges();
    void summaryGivesLengthsBeforeAndAfter();
    void keptInWords_data();
    void keptInWords();
    void speechCutIsMarkedAndSaid_data();
    void speechCutIsMarkedAndSaid();
};

// The lengths follow from 2500 samples. Voice is found at 997 and 400 samples are kept before it,
// so 997 - 400 = 597 go at the start; at the end 500 - 10 = 490 go. With both trims and the 16
// appended, 2500 - 597 - 490 + 16 = 1429 are left.
void TestChainPreview::stretchesMatchTheChain_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("bLevel");
    QTest::addColumn<bool>("bTop");
    QTest::addColumn<bool>("bEnd");
    QTest::addColumn<qsizetype>("nLeading");
    QTest::addColumn<qsizetype>("nTrailing");
    QTest::addColumn<qsizetype>("nAppended");

    // Voice from 1000 on: the leading trim keeps 400 samples before it; the
    // trailing trim ends 10 samples past it and appends 16.
    const QByteArray voice = QuietVoice();
    QTest::newRow("all three") << voice << true << true << true << qsizetype(597) << qsizetype(490)
                               << qsizetype(16);
    QTest::newRow("trims") << voice << false << true << true << qsizetype(597) << qsizetype(490)
                           << qsizetype(16);
    QTest::newRow("leading trim") << voice << false << true << false << qsizetype(597)
                                  << qsizetype(0) << qsizetype(0);
    QTest::newRow("trailing trim")
        << voice << false << false << true << qsizetype(0) << qsizetype(490) << qsizetype(16);
    // Scaling changes the values but not the number of samples, so each length stays 0.
    QTest::newRow("level") << voice << true << false << false << qsizetype(0) << qsizetype(0)
                           << qsizetype(0);
    // The leading trim runs first and removes the whole sound, so all 3000 samples count as
    // leading cut. The trailing trim is handed an empty sound: it cuts nothing and appends
    // nothing.
    QTest::newRow("silence only") << Level(3000, 128) << false << true << true << qsizetype(3000)
                                  << qsizetype(0) << qsizetype(0);
    // Too short for the trims to look for voice in, so the sound is dropped whole although it is
    // far from silent, and again the leading trim accounts for it.
    QTest::newRow("shorter than a window")
        << Level(50, 200) << true << true << true << qsizetype(50) << qsizetype(0) << qsizetype(0);
}

// Checks the preview in three ways: against the lengths in the row, against a plain run of the
// same chain, and against a second chain without the trailing trim. The last would show a row and
// a preview that are wrong alike.
void TestChainPreview::stretchesMatchTheChain()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, bLevel);
    QFETCH(bool, bTop);
    QFETCH(bool, bEnd);
    QFETCH(qsizetype, nLeading);
    QFETCH(qsizetype, nTrailing);
    QFETCH(qsizetype, nAppended);

    const QByteArray original = raw;
    const auto pChain = CreateOptimizerChain(Settings(bLevel, bTop, bEnd));
    CChainPreview preview;
    preview.Compute(raw, pChain.get());

    QCOMPARE(raw, original);
    QCOMPARE(preview.GetRaw(), original);
    QCOMPARE(preview.GetProcessed(), Run(*pChain, raw));
    QCOMPARE(preview.GetLeadingCut(), nLeading);
    QCOMPARE(preview.GetTrailingCut(), nTrailing);
    QCOMPARE(preview.GetAppended(), nAppended);
    QCOMPARE(preview.GetProcessedLength(),
             preview.GetRawLength() - nLeading - nTrailing + nAppended);

    // The lengths the chain gives with the trailing trim left off, and with
    // the leading trim alone, say where the two trims cut.
    const auto pWithoutEnd = CreateOptimizerChain(Settings(bLevel, bTop, false));
    // For the voice with both trims this is 1903: 2500 - 1903 = 597 were cut at the start, and
    // 1903 - (1429 - 16) = 490 at the end. The appended samples have to come off first, or the
    // trailing cut would seem 16 too small.
    const qsizetype nAfterTop = Run(*pWithoutEnd, raw).size();
    if (nAfterTop > 0) {
        QCOMPARE(preview.GetLeadingCut(), raw.size() - nAfterTop);
        QCOMPARE(preview.GetTrailingCut(),
                 nAfterTop - (preview.GetProcessedLength() - preview.GetAppended()));
    }
    // Kept samples are the raw ones from the end of the leading cut on.
    if (!bLevel) {
        // Appended samples stand behind the kept ones and have no counterpart in the raw sound, so
        // they are left out of the comparison. With the level on, the kept bytes are scaled and
        // cannot be compared at all.
        const qsizetype nKept = preview.GetProcessedLength() - nAppended;
        QCOMPARE(preview.GetProcessed().left(nKept), raw.mid(nLeading, nKept));
        QCOMPARE(preview.GetLevelFactor(), 1.0);
    }
}

// A null chain is a valid argument: the processed sound then equals the raw one, with no cuts and
// a factor of exactly 1.0. Clear has to drop the processed sound as well, not just the raw one.
void TestChainPreview::withoutChainNothingChanges()
{
    const QByteArray raw = QuietVoice();
    CChainPreview preview;
    preview.Compute(raw, nullptr);
    QCOMPARE(preview.GetProcessed(), raw);
    QCOMPARE(preview.GetLeadingCut(), qsizetype(0));
    QCOMPARE(preview.GetTrailingCut(), qsizetype(0));
    QCOMPARE(preview.GetLevelFactor(), 1.0);

    preview.Clear();
    QVERIFY(preview.IsEmpty());
    QCOMPARE(preview.GetProcessedLength(), qsizetype(0));
}

// Seconds are cut down to hundredths, not rounded: at 8000 samples a second, 1429 samples are
// 0.1786 s and read 0.17. The byte counts beside them are exact.
void TestChainPreview::summaryGivesLengthsBeforeAndAfter()
{
    const auto pChain = CreateOptimizerChain(Settings(true, true, true));
    CChainPreview preview;
    preview.Compute(QuietVoice(), pChain.get());
    // 158 is the highest sample: the excursions grow by 16129 / 31 / 128.
    QCOMPARE(preview.Summary(),
             QStringLiteral("0.31 s, 2500 bytes \u2192 0.17 s, 1429 bytes, level \u00d74.06"));
}

// The wording depends on which cuts are above zero; a cut of none is left out of the sentence.
// Times are cut down to hundredths one by one, so they need not add up: 0.17 + 0.07 + 0.06 is
// 0.30, not 0.31.
void TestChainPreview::keptInWords_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("bChain");
    QTest::addColumn<bool>("bTop");
    QTest::addColumn<bool>("bEnd");
    QTest::addColumn<QString>("strWords");

    // 2500 samples, 597 cut before the voice and 490 after it.
    const QByteArray voice = QuietVoice();
    QTest::newRow("both trims") << voice << true << true << true
                                << "The trims keep 0.17 s of the 0.31 s: they cut 0.07 s at the "
                                   "start and 0.06 s at the end.";
    QTest::newRow("leading trim")
        << voice << true << true << false
        << "The trims keep 0.23 s of the 0.31 s: they cut 0.07 s at the start.";
    QTest::newRow("trailing trim")
        << voice << true << false << true
        << "The trims keep 0.25 s of the 0.31 s: they cut 0.06 s at the end.";
    QTest::newRow("trims off") << voice << true << false << false
                               << "The trims keep all of the 0.31 s.";
    // Both trims are chosen here, yet the preview gets no chain, so the choices must have no
    // effect on the words.
    QTest::newRow("no chain") << voice << false << true << true
                              << "The trims keep all of the 0.31 s.";
    // 3000 samples are 0.375 s; the expected 0.37 shows that the time is not rounded up.
    QTest::newRow("silence only") << Level(3000, 128) << true << true << true
                                  << "The trims keep nothing of the 0.37 s.";
    // The leading trim keeps 403 samples of the silence before the voice:
    // of 460, it cuts too few for a hundredth.
    QTest::newRow("short cut")
        << Level(460, 128) + QuietVoice().mid(1000, 1000) << true << true << false
        << "The trims keep 0.17 s of the 0.18 s: they cut less than 0.01 s at the start.";
}

void TestChainPreview::keptInWords()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, bChain);
    QFETCH(bool, bTop);
    QFETCH(bool, bEnd);
    QFETCH(QString, strWords);

    // Built in every row, even where a null pointer is passed instead, and with the level off,
    // since scaling has no part in these words.
    const auto pChain = CreateOptimizerChain(Settings(false, bTop, bEnd));
    CChainPreview preview;
    preview.Compute(raw, bChain ? pChain.get() : nullptr);
    QCOMPARE(preview.KeptInWords(), strWords);
}

void TestChainPreview::speechCutIsMarkedAndSaid_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("bTrims");
    QTest::addColumn<QString>("strWords");

    // A quiet "f" before the vowel: the default trims take it for silence.
    const QByteArray onset =
        CSoundMaker().Silence(0.6).Hiss(0.15, -32).Vowel(0.5, -3).Silence(0.6).EightBit();
    QTest::newRow("quiet onset, default trims")
        << onset << true << QStringLiteral("The trims cut 0.09 s of speech at the start.");
    QTest::newRow("quiet onset, no trims") << onset << false << QString();
    // A vowel straight after the silence is found at its start, so the cut ends before the speech
    // and there is nothing to tell.
    QTest::newRow("loud word, default trims")
        << CSoundMaker().Silence(0.5).Vowel(0.5, -3).Silence(0.5).EightBit() << true << QString();
}

void TestChainPreview::speechCutIsMarkedAndSaid()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, bTrims);
    QFETCH(QString, strWords);
    CChainPreview preview;
    // The chain is a temporary that is gone after this statement. The calls below must therefore
    // work from results stored by Compute, not from the chain.
    preview.Compute(raw, CreateOptimizerChain(Settings(false, bTrims, bTrims)).get());
    QCOMPARE(preview.SpeechCutInWords(), strWords);
    const QList<SpeechSpan> stretches = preview.CutSpeechStretches();
    // Words and marks have to agree: an empty sentence means no marked stretch, and a sentence
    // about the start means exactly one.
    QCOMPARE(stretches.size(), strWords.isEmpty() ? 0 : 1);
    // The speech cut lies inside what the leading trim removes, from where
    // the speech begins.
    for (const SpeechSpan& stretch : stretches) {
        QCOMPARE(stretch.nBegin, preview.GetSpeech().nBegin);
        QVERIFY(stretch.nEnd <= preview.GetLeadingCut());
    }
    preview.Clear();
    QVERIFY(preview.SpeechCutInWords().isEmpty());
}

QTEST_APPLESS_MAIN(TestChainPreview)
#include "tst_chainpreview.moc"
