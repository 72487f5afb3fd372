/*
 * Tests the elements that trim and scale 8-bit sound, first one by one and then linked into
 * chains. An element owns the one it wraps, and the innermost works on the sound first, so a chain
 * is built from the inside out. The same chains are also written as rule records, built from
 * record bodies and read back as panel settings, and each form is compared with the others. Most
 * sounds are made by hand around the middle value 128, so that the expected lengths and bytes can
 * be worked out; the trace test uses random ones.
 */
#include "optimize/Optimizer.h"

#include <QtTest>

#include <algorithm>
#include <random>

namespace {

// 1000 samples alternating 68 and 188: loud against a mean of 128.
QByteArray Voice()
{
    // The excursion of 60 either way is well outside a silence band of 15, so each sample of this
    // sound counts as loud. As many samples lie above 128 as below, so silence at 128 put before
    // or after it leaves the mean at 128.
    QByteArray voice;
    for (int i = 0; i < 1000; ++i)
        voice.append(static_cast<char>(i % 2 ? 188 : 68));
    return voice;
}

QByteArray Level(int nCount, int nValue)
{
    return QByteArray(nCount, static_cast<char>(nValue));
}

// Works on its own copy, since Optimize trims or scales in place; the tests can pass the same
// sound again or compare with it.
QByteArray RunTrim(const COptimizer& optimizer, QByteArray sound)
{
    optimizer.Optimize(sound);
    return sound;
}

// Returns just the bytes written: the buffer starts at full capacity and is cut to the count
// WriteRules gives back. A small nCapacity shows what happens when the records do not fit.
QByteArray Rules(const COptimizer& chain, int nCapacity = 256)
{
    QByteArray buffer(nCapacity, '\0');
    int nRoom = nCapacity;
    buffer.truncate(chain.WriteRules(reinterpret_cast<quint8*>(buffer.data()), nRoom));
    return buffer;
}

// Builds the expected record by hand: the tag, a four-byte length with the low byte first, then
// the body. Without nEnabled the body is the kind alone, 9 bytes in all; with it the body has four
// bytes, 12 in all.
QByteArray Record(int nKind, int nEnabled = -1, int nThreshold = 0, int nPercent = 0)
{
    QByteArray record("OPT ");
    if (nEnabled < 0) {
        // The size is given because the length field contains zero bytes; without it the text
        // would end at the first of them and the field would be one byte long.
        record.append("\x01\x00\x00\x00", 4);
        record.append(static_cast<char>(nKind));
    } else {
        record.append("\x04\x00\x00\x00", 4);
        record.append(static_cast<char>(nKind));
        record.append(static_cast<char>(nEnabled));
        record.append(static_cast<char>(nThreshold));
        record.append(static_cast<char>(nPercent));
    }
    return record;
}

// Counts live elements so that chain ownership can be checked.
class CountedOptimizer : public COptimizer
{
public:
    // Holds a reference to the counter, so the counter has to outlive the chain the element is in.
    explicit CountedOptimizer(int& nLive) : m_nLive(nLive) { ++m_nLive; }
    ~CountedOptimizer() override { --m_nLive; }

private:
    int& m_nLive;
};

// A chain from element records, innermost first: "L" level, "T" leading
// trim, "E" trailing trim, all trims on with threshold 15 and their default
// reduction.
std::unique_ptr<COptimizer> ChainOf(const QByteArray& elements)
{
    // Starts from a plain element, as the panel's chains do. Each turn wraps the chain so far, so
    // the last letter becomes the outermost element and runs last: "LTE" scales, trims the start,
    // then trims the end.
    std::unique_ptr<COptimizer> pChain = std::make_unique<COptimizeDecorator>();
    for (const char c : elements) {
        const quint8 aLevel[] = {1};
        const quint8 aTop[] = {2, 1, 15, 80};
        const quint8 aEnd[] = {3, 1, 15, 40};
        // Any letter other than L or T gives a trailing trim, so a mistyped letter would go
        // unnoticed.
        const quint8* pBody = c == 'L' ? aLevel : c == 'T' ? aTop : aEnd;
        pChain = CreateFromRule(pBody, c == 'L' ? 1 : 4, std::move(pChain));
    }
    return pChain;
}

// Stretches of silence, hiss and voice of random lengths and levels, so that
// the trims find voice anywhere or nowhere.
QByteArray RandomSound(std::mt19937& random)
{
    // The count may be 0, which gives an empty sound, and a stretch may have length 0; the trims
    // have to cope with both.
    std::uniform_int_distribution<int> stretchCount(0, 6);
    std::uniform_int_distribution<int> stretchLength(0, 1500);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> amplitude(1, 127);
    QByteArray sound;
    const int nStretches = stretchCount(random);
    for (int s = 0; s < nStretches; ++s) {
        const int nLength = stretchLength(random);
        const int nKind = kind(random);
        // Silence has amplitude 0 and stays at 128; hiss stays within 4 of it, below the threshold
        // of 15. Voice may reach 127, which gives 1 to 255 and so still fits a byte.
        const int nAmplitude = nKind == 0 ? 0 : nKind == 1 ? 4 : amplitude(random);
        std::uniform_int_distribution<int> offset(-nAmplitude, nAmplitude);
        for (int i = 0; i < nLength; ++i)
            sound.append(static_cast<char>(std::clamp(128 + offset(random), 0, 255)));
    }
    return sound;
}

// A chain as a data file's rule records make it: from the bodies given,
// innermost first, on no plain element.
std::unique_ptr<COptimizer> ChainFromBodies(const QList<QByteArray>& bodies)
{
    // Starts from null, unlike ChainOf, so an empty list gives a null chain and the innermost
    // element has no component.
    std::unique_ptr<COptimizer> pChain;
    for (const QByteArray& body : bodies)
        pChain = CreateFromRule(reinterpret_cast<const quint8*>(body.constData()), int(body.size()),
                                std::move(pChain));
    return pChain;
}

// "level; top on 20 30; end -": what ReadChainSettings found, "-" for a trim
// the chain lacks.
QString Describe(const ChainContents& chain)
{
    const OptimizeSettings& s = chain.settings;
    // A trim the chain lacks must look different from one that is present but switched off: the
    // first gives "-", the second "off" with its values.
    const auto trim = [](bool bHas, bool bOn, int nThreshold, int nPercent) {
        return bHas ? QStringLiteral("%1 %2 %3")
                          .arg(bOn ? QStringLiteral("on") : QStringLiteral("off"))
                          .arg(nThreshold)
                          .arg(nPercent)
                    : QStringLiteral("-");
    };
    return QStringLiteral("%1; top %2; end %3")
        .arg(s.bSoundLevel ? QStringLiteral("level") : QStringLiteral("no level"),
             trim(chain.bHasTopCut, s.bTopCut, s.nTopThreshold, s.nTopPercent),
             trim(chain.bHasEndCut, s.bEndCut, s.nEndThreshold, s.nEndPercent));
}

} // namespace

// Makes the settings usable as a test data column. The macro specialises a global template, so it
// has to stand outside the unnamed namespace above.
Q_DECLARE_METATYPE(OptimizeSettings)

class TestOptimizer : public QObject
{
    Q_OBJECT
private slots:
    void topTrim_data();
    void topTrim();
    void endTrim_data();
    void endTrim();
    void trimTooShortOrDisabled();
    void silenceBandIsClamped_data();
    void silenceBandIsClamped();
    void normalize_data();
    void normalize();
    void normalizeScalesAroundTheMiddle();
    void normalizeNeverClips();
    void panelChainRunsInOrder();
    void panelChainRules();
    void ruleCorrections_data();
    void ruleCorrections();
    void shortRecordMakesNoElement();
    void rulesStopWhenFull();
    void deletingOutermostDeletesChain();
    void traceMatchesTheRun_data();
    void traceMatchesTheRun();
    void readsPanelChainBack_data();
    void readsPanelChainBack();
    void readsStoredChain_data();
    void readsStoredChain();
};

// The trim keeps 400 samples before the place where it finds voice. After 399 quiet samples that
// place lies before sample 400, so there is nothing to cut. After 1000 it is 997, so 997 - 400 =
// 597 go and 403 quiet samples stay. Where no voice is found, nothing is kept.
void TestOptimizer::topTrim_data()
{
    QTest::addColumn<QByteArray>("sound");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("voice from the start") << Voice() << Voice();
    QTest::newRow("399 quiet samples are kept")
        << Level(399, 128) + Voice() << Level(399, 128) + Voice();
    // Voice is found at sample 997, three steps short of it; 400 are kept before that.
    QTest::newRow("1000 quiet samples: first 597 removed")
        << Level(1000, 128) + Voice() << Level(403, 128) + Voice();
    QTest::newRow("silence throughout") << Level(2000, 128) << QByteArray();
}

void TestOptimizer::topTrim()
{
    QFETCH(QByteArray, sound);
    QFETCH(QByteArray, expected);
    // Trims are made without a component here, so the result is the work of this one element.
    const CTopCutOptimizer trim(nullptr, 1, 15, 0.8);
    QCOMPARE(RunTrim(trim, sound), expected);
}

// A long tail is cut 10 samples after the voice and 16 samples at the mean are appended, so 500
// quiet samples become 26. The mean here is 128, which makes the appended samples look like the
// silence they replace.
void TestOptimizer::endTrim_data()
{
    QTest::addColumn<QByteArray>("sound");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("voice to the end") << Voice() << Voice();
    // Tails this short come back as they were. Cutting after 10 samples and appending 16 would
    // turn a tail of 17 into one of 26, longer than before.
    for (int nTail : {10, 16, 17}) {
        QTest::addRow("tail of %d kept", nTail)
            << Voice() + Level(nTail, 128) << Voice() + Level(nTail, 128);
    }
    QTest::newRow("long tail cut to voice end + 16 at the mean")
        << Voice() + Level(500, 128) << Voice() + Level(26, 128);
    QTest::newRow("silence throughout") << Level(2000, 128) << QByteArray();
}

void TestOptimizer::endTrim()
{
    QFETCH(QByteArray, sound);
    QFETCH(QByteArray, expected);
    const CEndCutOptimizer trim(nullptr, 1, 15, 0.4);
    QCOMPARE(RunTrim(trim, sound), expected);
}

void TestOptimizer::trimTooShortOrDisabled()
{
    // 79 samples are loud throughout but too few for the trims to judge, so a trim that is on
    // returns nothing.
    const QByteArray shortVoice = Voice().left(79);
    QCOMPARE(RunTrim(CTopCutOptimizer(nullptr, 1, 15, 0.8), shortVoice), QByteArray());
    QCOMPARE(RunTrim(CEndCutOptimizer(nullptr, 1, 15, 0.4), shortVoice), QByteArray());
    // With the enabled flag at 0 the sound passes untouched, even where a working trim would
    // remove all of it: too short in this line, silent in the next.
    QCOMPARE(RunTrim(CTopCutOptimizer(nullptr, 0, 15, 0.8), shortVoice), shortVoice);
    QCOMPARE(RunTrim(CEndCutOptimizer(nullptr, 0, 15, 0.4), Level(2000, 128)), Level(2000, 128));
}

// At a level of 3 the band would run from -12 to 18; stored in a byte, -12 becomes 244, and no
// sample lies both above 244 and below 18. At 250 the upper end, 265, would become 9 in the same
// way. Held to 0..255, the band contains the level and the sound is silence.
void TestOptimizer::silenceBandIsClamped_data()
{
    QTest::addColumn<int>("nLevel");
    // A band of mean +- 15 that wrapped around would count these quiet
    // sounds as voice and keep them.
    QTest::newRow("near the bottom") << 3;
    QTest::newRow("near the top") << 250;
}

void TestOptimizer::silenceBandIsClamped()
{
    QFETCH(int, nLevel);
    QCOMPARE(RunTrim(CTopCutOptimizer(nullptr, 1, 15, 0.8), Level(2000, nLevel)), QByteArray());
    QCOMPARE(RunTrim(CEndCutOptimizer(nullptr, 1, 15, 0.4), Level(2000, nLevel)), QByteArray());
}

// Peaks are measured from 127 but samples are scaled around 128, and that difference of one
// decides the edge cases. The larger peak sets the factor k / 128. For a minimum of 76, k is 16129
// / 51, so 100 becomes 128 - 28 * 2.47, about 59 or 3b. A sound that already reaches 2 or 253 is
// left alone.
void TestOptimizer::normalize_data()
{
    QTest::addColumn<QByteArray>("sound");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray lowPeakAtBottom = QByteArray::fromHex("02808090");
    QTest::newRow("low peak already at 2") << lowPeakAtBottom << lowPeakAtBottom;
    const QByteArray highPeakAtTop = QByteArray::fromHex("70fd8080");
    QTest::newRow("high peak already at 253") << highPeakAtTop << highPeakAtTop;
    const QByteArray equalPeaks = QByteArray::fromHex("02fd80");
    QTest::newRow("equal peaks at the edges") << equalPeaks << equalPeaks;
    // Both peaks are 0 when measured from 127, so there is no factor to divide out and the sound
    // has to come back unchanged.
    QTest::newRow("all 127 (divisor 0)") << Level(50, 127) << Level(50, 127);
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // Below a minimum of 77 the low peak rules with k = 16129 / (127 - min).
    QTest::newRow("minimum 76: usual factor")
        << QByteArray::fromHex("4c6480") << QByteArray::fromHex("003b80");
    // From 77 up that factor would take the lowest samples below 0 and clip
    // them flat; k = 16384 / (128 - min) puts the minimum exactly on 0.
    QTest::newRow("minimum 77: minimum onto 0")
        << QByteArray::fromHex("4d6480") << QByteArray::fromHex("003a80");
    // Here the factor is 16384 / 7 / 128, about 18.29. So 122 goes to 128 - 109.7, which rounds to
    // 18 (12), and 133 to 128 + 91.4, which rounds to 219 (db).
    QTest::newRow("quiet tone 121..133 keeps its shape")
        << QByteArray::fromHex("797a7d8085") << QByteArray::fromHex("00124980db");
    QTest::newRow("minimum 126") << QByteArray::fromHex("7e7f80") << QByteArray::fromHex("004080");
    QTest::newRow("minimum 100") << QByteArray::fromHex("647880") << QByteArray::fromHex("005b80");
}

void TestOptimizer::normalize()
{
    QFETCH(QByteArray, sound);
    QFETCH(QByteArray, expected);
    CSoundLevelOptimizer::Normalize(sound);
    // Compared as hex so that a failure prints readable byte values.
    QCOMPARE(sound.toHex(), expected.toHex());
}

// The low peak is 127 - 50 = 77, the high one 200 - 127 = 73, so the low one sets the factor:
// 16129 / 77 / 128, about 1.64. Then 200 becomes 128 + 72 * 1.64, about 246, and 128 stays where
// it is.
void TestOptimizer::normalizeScalesAroundTheMiddle()
{
    QByteArray sound = QByteArray::fromHex("32c880"); // 50, 200, 128
    CSoundLevelOptimizer::Normalize(sound);
    QCOMPARE(static_cast<quint8>(sound[0]), quint8(0));
    QCOMPARE(static_cast<quint8>(sound[1]), quint8(246));
    QCOMPARE(static_cast<quint8>(sound[2]), quint8(128));
}

// Whatever the peaks, the scale is a straight line: every step between
// neighbouring sample values grows alike (within rounding), so no peak is cut
// flat at 0 or 255.
void TestOptimizer::normalizeNeverClips()
{
    // Minimum and maximum stay within 3 to 252, because a sound that reaches 2 or 253 is not
    // scaled. The maximum is at least two above the minimum, so that there are two steps to
    // compare.
    for (int nMin = 3; nMin < 253; ++nMin) {
        for (int nMax = nMin + 2; nMax < 253; ++nMax) {
            QByteArray sound;
            // A ramp through each value from minimum to maximum shows the whole scale at once: the
            // differences between neighbours are its slope.
            for (int b = nMin; b <= nMax; ++b)
                sound.append(static_cast<char>(b));
            CSoundLevelOptimizer::Normalize(sound);
            const auto* p = reinterpret_cast<const quint8*>(sound.constData());
            QList<int> steps;
            for (int i = 1; i < sound.size(); ++i)
                steps.append(p[i] - p[i - 1]);
            const auto [pLow, pHigh] = std::minmax_element(steps.cbegin(), steps.cend());
            // Rounding to whole values lets steps differ by one: a factor of 18.29 gives steps of
            // 18 and 19. Clipping would give steps of 0 beside them.
            if (*pHigh - *pLow > 1)
                QFAIL(qPrintable(QStringLiteral("%1..%2: steps from %3 to %4")
                                     .arg(nMin)
                                     .arg(nMax)
                                     .arg(*pLow)
                                     .arg(*pHigh)));
        }
    }
}

// The high peak rules: 158 - 127 = 31 gives a factor of 16129 / 31 / 128, about 4.06. The
// excursion of 30 grows to about 122, so 98 becomes 6 and 158 becomes 250.
void TestOptimizer::panelChainRunsInOrder()
{
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    settings.bTopCut = true;
    settings.bEndCut = true;
    const auto pChain = CreateOptimizerChain(settings);

    // Quiet voice (98/158 around 128) after 1000 samples of silence and
    // before 500: normalised to 6/250 first, then both ends trimmed.
    QByteArray voice;
    for (int i = 0; i < 1000; ++i)
        voice.append(static_cast<char>(i % 2 ? 158 : 98));
    QByteArray sound = Level(1000, 128) + voice + Level(500, 128);
    pChain->Optimize(sound);

    // 403 quiet samples before the voice, the 1000 of the voice with 10 after it, and 16 appended.
    QCOMPARE(sound.size(), 403 + 1010 + 16);
    // Silence at 128 is the fixed point of the scaling, so it is still 128 after it. The cast
    // gives both sides type char, which may be signed.
    QVERIFY(std::all_of(sound.begin(), sound.begin() + 403, [](char c) { return c == char(128); }));
    QCOMPARE(static_cast<quint8>(sound[403]), quint8(6));
    QCOMPARE(static_cast<quint8>(sound[404]), quint8(250));
}

// Records come innermost first, in the order the elements run. A trim that is switched off is
// still in the chain and writes its threshold and percentage with the flag at 0, so the choices
// are not lost.
void TestOptimizer::panelChainRules()
{
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    settings.bTopCut = true;
    settings.nTopThreshold = 20;
    // As a double, 0.29 * 100 lies just under 29; a ratio that was cut to a whole number instead
    // of rounded would be written as 28.
    settings.nTopPercent = 29;
    settings.bEndCut = false;
    settings.nEndThreshold = 5;
    settings.nEndPercent = 90;
    const auto pChain = CreateOptimizerChain(settings);
    QCOMPARE(Rules(*pChain).toHex(),
             (Record(1) + Record(2, 1, 20, 29) + Record(3, 0, 5, 90)).toHex());

    settings.bSoundLevel = false;
    // Without the level, two trim records of 12 bytes remain. The level element is left out rather
    // than disabled, and the plain element at the core writes no record.
    QCOMPARE(Rules(*CreateOptimizerChain(settings)).size(), 24);

    // The chain walks inwards: end trim, top trim, plain element.
    const auto pWalk = CreateOptimizerChain(settings);
    QCOMPARE(pWalk->GetKind(), 3);
    QCOMPARE(pWalk->GetComponent()->GetKind(), 2);
    QCOMPARE(pWalk->GetComponent()->GetComponent()->GetKind(), 0);
    QVERIFY(!pWalk->GetComponent()->GetComponent()->GetComponent());
}

void TestOptimizer::ruleCorrections_data()
{
    QTest::addColumn<int>("nKind");
    QTest::addColumn<int>("nThreshold");
    QTest::addColumn<int>("nPercent");
    QTest::addColumn<int>("nExpectedThreshold");
    QTest::addColumn<double>("dExpectedRatio");

    QTest::newRow("29 percent kept") << 2 << 15 << 29 << 15 << 0.29;
    QTest::newRow("threshold 4") << 2 << 4 << 50 << 15 << 0.5;
    QTest::newRow("threshold 31") << 3 << 31 << 50 << 15 << 0.5;
    QTest::newRow("threshold 5 and 90 percent kept") << 3 << 5 << 90 << 5 << 0.9;
    QTest::newRow("top 5 percent") << 2 << 15 << 5 << 15 << 0.8;
    QTest::newRow("top 95 percent") << 2 << 15 << 95 << 15 << 0.8;
    QTest::newRow("end 5 percent") << 3 << 15 << 5 << 15 << 0.4;
    QTest::newRow("end 95 percent") << 3 << 15 << 95 << 15 << 0.4;
}

void TestOptimizer::ruleCorrections()
{
    QFETCH(int, nKind);
    QFETCH(int, nThreshold);
    QFETCH(int, nPercent);
    QFETCH(int, nExpectedThreshold);
    QFETCH(double, dExpectedRatio);

    const quint8 aBody[] = {quint8(nKind), 1, quint8(nThreshold), quint8(nPercent)};
    const auto pElement = CreateFromRule(aBody, 4, nullptr);
    QVERIFY(pElement);
    QCOMPARE(pElement->GetKind(), nKind);
    const auto* pCut = dynamic_cast<const CCutOptimizer*>(pElement.get());
    QVERIFY(pCut);
    QCOMPARE(pCut->GetThreshold(), nExpectedThreshold);
    QCOMPARE(pCut->GetRatio(), dExpectedRatio);
    // The correction has to show in what is written too, so a bad record does not survive being
    // read and saved again.
    QCOMPARE(Rules(*pElement).toHex(),
             Record(nKind, 1, nExpectedThreshold, qRound(dExpectedRatio * 100)).toHex());
}

// A trim body of three bytes lacks its percentage. No element is made and the component handed in
// comes back itself, so one bad record does not lose the chain built so far.
void TestOptimizer::shortRecordMakesNoElement()
{
    const quint8 aBody[] = {2, 1, 15};
    auto pComponent = std::make_unique<CSoundLevelOptimizer>();
    // Taken before the move, since pComponent is empty after it.
    const COptimizer* pExpected = pComponent.get();
    const auto pResult = CreateFromRule(aBody, 3, std::move(pComponent));
    QCOMPARE(pResult.get(), pExpected);

    const quint8 aUnknown[] = {7, 1, 15, 50};
    QVERIFY(!CreateFromRule(aUnknown, 4, nullptr));
}

// After 28 records of 9 bytes, 4 of the 256 bytes are free. The next record does not fit and no
// part of it may be written, as a reader could not make sense of half a record.
void TestOptimizer::rulesStopWhenFull()
{
    std::unique_ptr<COptimizer> pChain;
    for (int i = 0; i < 30; ++i)
        pChain = std::make_unique<CSoundLevelOptimizer>(std::move(pChain));
    pChain = std::make_unique<CTopCutOptimizer>(std::move(pChain), 1, 15, 0.8);

    // 28 level records fill 252 of 256 bytes; the rest are left out whole.
    const QByteArray rules = Rules(*pChain);
    QCOMPARE(rules.size(), 28 * 9);
    QCOMPARE(rules, Record(1).repeated(28));
}

void TestOptimizer::deletingOutermostDeletesChain()
{
    // Declared outside the block so that it is still there when the destructor of the innermost
    // element counts down.
    int nLive = 0;
    {
        std::unique_ptr<COptimizer> pChain = std::make_unique<CountedOptimizer>(nLive);
        pChain = std::make_unique<CSoundLevelOptimizer>(std::move(pChain));
        pChain = std::make_unique<CEndCutOptimizer>(std::move(pChain), 1, 15, 0.4);
        // Still 1 after two wraps: each move passed the same element on, neither copying nor
        // deleting it.
        QCOMPARE(nLive, 1);
    }
    QCOMPARE(nLive, 0);
}

// Besides the panel's order there are chains in which the trailing trim runs first, the level runs
// last, or each trim runs twice. The trace has to add up over all the elements, whatever their
// order.
void TestOptimizer::traceMatchesTheRun_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::newRow("panel chain") << QByteArray("LTE");
    QTest::newRow("trims") << QByteArray("TE");
    QTest::newRow("level") << QByteArray("L");
    QTest::newRow("leading trim") << QByteArray("T");
    QTest::newRow("trailing trim") << QByteArray("E");
    QTest::newRow("trailing trim first") << QByteArray("ETL");
    QTest::newRow("trims twice") << QByteArray("ETET");
}

// A traced run gives the same bytes as an untraced one, and the trace says
// which stretch of the input they keep.
void TestOptimizer::traceMatchesTheRun()
{
    QFETCH(QByteArray, elements);
    const auto pChain = ChainOf(elements);
    const bool bScales = elements.contains('L');
    // A fixed seed gives the same sounds in each run, so a failing round can be repeated by its
    // number. The one chain serves all rounds and must carry nothing over from one sound to the
    // next.
    std::mt19937 random(14);
    for (int nRound = 0; nRound < 300; ++nRound) {
        const QByteArray raw = RandomSound(random);
        const QByteArray plain = RunTrim(*pChain, raw);
        QByteArray traced = raw;
        COptimizeTrace trace;
        pChain->Optimize(traced, trace);
        const QString strRound = QStringLiteral("round %1, %2 samples").arg(nRound).arg(raw.size());

        QVERIFY2(traced == plain, qPrintable(strRound));
        QCOMPARE(trace.GetInputLength(), raw.size());
        QCOMPARE(trace.GetOutputLength(), traced.size());
        // In a chain with two trailing trims the second may cut into samples the first appended.
        // The count has to be of those still in the output, or the kept length would come out
        // wrong.
        const qsizetype nKept = traced.size() - trace.GetAppended();
        // Each input sample must be accounted for once: cut at the start, kept, or cut at the end.
        // This holds for empty sounds and for sounds removed whole, where nKept is 0.
        QVERIFY2(trace.GetLeadingCut() + nKept + trace.GetTrailingCut() == raw.size(),
                 qPrintable(strRound));
        // With a level element in the chain the kept bytes are scaled, so just the lengths can be
        // checked; without one they must be the raw bytes, and the factor exactly 1.0.
        if (!bScales) {
            QCOMPARE(trace.GetLevelFactor(), 1.0);
            QVERIFY2(traced.left(nKept) == raw.mid(trace.GetLeadingCut(), nKept),
                     qPrintable(strRound));
        }
    }
}

void TestOptimizer::readsPanelChainBack_data()
{
    QTest::addColumn<OptimizeSettings>("settings");
    QTest::newRow("defaults") << OptimizeSettings();
    // The values stand in this order: level, then flag, threshold and percentage of the leading
    // trim, then the same three for the trailing trim.
    QTest::newRow("all on") << OptimizeSettings{true, true, 20, 65, true, 25, 75};
    QTest::newRow("trims off, values kept") << OptimizeSettings{false, false, 5, 10, false, 30, 90};
    QTest::newRow("level alone") << OptimizeSettings{true, false, 10, 55, false, 10, 45};
}

// The panel shows a phrase's chain with the choices that build it again.
void TestOptimizer::readsPanelChainBack()
{
    QFETCH(OptimizeSettings, settings);
    // The chain is a temporary that is deleted at the end of this statement, so what is read from
    // it has to be a copy.
    const ChainContents chain = ReadChainSettings(CreateOptimizerChain(settings).get());
    QVERIFY(chain.bHasTopCut && chain.bHasEndCut);
    // Compares the rules of two chains rather than the settings themselves: what counts is that
    // the settings read back build the same chain.
    QCOMPARE(Rules(*CreateOptimizerChain(chain.settings)).toHex(),
             Rules(*CreateOptimizerChain(settings)).toHex());
}

// Each body is the kind, then the flag, threshold and percentage in hex: 03 01 14 23 is a trailing
// trim, on, with 20 and 35. The sizes are given because a flag of 0 would otherwise end the text.
void TestOptimizer::readsStoredChain_data()
{
    QTest::addColumn<QList<QByteArray>>("bodies");
    QTest::addColumn<QString>("strExpected");
    const QByteArray level("\x01", 1);
    // An empty list makes a null chain, which has to read as no level and no trims.
    QTest::newRow("no chain") << QList<QByteArray>() << "no level; top -; end -";
    QTest::newRow("level alone") << QList<QByteArray>{level} << "level; top -; end -";
    QTest::newRow("trailing trim alone")
        << QList<QByteArray>{QByteArray("\x03\x01\x14\x23", 4)} << "no level; top -; end on 20 35";
    // The order of the elements is not kept: the level runs last here, yet the settings read the
    // same as if it ran first.
    QTest::newRow("trims before the level")
        << QList<QByteArray>{QByteArray("\x03\x00\x0a\x3c", 4), QByteArray("\x02\x01\x05\x1e", 4),
                             level}
        << "level; top on 5 30; end off 10 60";
    // The innermost runs first, on the sound as it came.
    QTest::newRow("a trim twice") << QList<QByteArray>{QByteArray("\x02\x01\x14\x1e", 4),
                                                       QByteArray("\x02\x00\x0a\x3c", 4)}
                                  << "no level; top on 20 30; end -";
}

// A data file's chain may lack elements, repeat them or hold them in another
// order; it is read as the choices that come nearest.
void TestOptimizer::readsStoredChain()
{
    QFETCH(QList<QByteArray>, bodies);
    QFETCH(QString, strExpected);
    QCOMPARE(Describe(ReadChainSettings(ChainFromBodies(bodies).get())), strExpected);
}

// No application object is made; the tests work on bytes in memory and need no event loop.
QTEST_APPLESS_MAIN(TestOptimizer)
#include "tst_optimizer.moc"
