#include "DataFileChecks.h"

#include "FuzzSupport.h"
#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "support/WaveBuilder.h"

#include <QByteArray>
#include <QVector>

#include <algorithm>
#include <memory>

namespace {

// What a phrase slot gives back to the program: everything a save writes and
// a read restores. The format counts only where there is a sound to play.
struct SlotState
{
    int nImageSize = 0;
    bool bEmptySound = false;
    QByteArray sound;
    QByteArray rawSound;
    QByteArray rules;
    QByteArray text;
    CWaveFormat format;

    explicit SlotState(const CPhrase& phrase)
        : nImageSize(phrase.GetSoundImageSize()), bEmptySound(phrase.IsEmptySound()),
          sound(phrase.GetSound()), rawSound(phrase.GetRawSound()), rules(Fuzz::RulesOf(phrase)),
          text(phrase.GetTextBytes())
    {
        if (nImageSize > 0) {
            format = Fuzz::StoredFormat(phrase.GetFormat());
        }
    }
};

// The first difference between two states of a slot, empty when none.
QString Difference(const SlotState& a, const SlotState& b)
{
    if (a.nImageSize != b.nImageSize)
        return QStringLiteral("stored size %1 became %2").arg(a.nImageSize).arg(b.nImageSize);
    if (a.bEmptySound != b.bEmptySound)
        return QStringLiteral("empty-sound flag %1 became %2")
            .arg(a.bEmptySound)
            .arg(b.bEmptySound);
    if (a.sound != b.sound)
        return QStringLiteral("sound of %1 samples changed").arg(a.sound.size());
    if (a.rawSound != b.rawSound)
        return QStringLiteral("unprocessed sound of %1 samples became %2 samples")
            .arg(a.rawSound.size())
            .arg(b.rawSound.size());
    if (a.text != b.text)
        return QLatin1String("text ") + Fuzz::Quote(QString::fromLocal8Bit(a.text)) +
               QLatin1String(" became ") + Fuzz::Quote(QString::fromLocal8Bit(b.text));
    if (a.rules != b.rules)
        return QStringLiteral("rule records (%1 bytes) became %2 bytes")
            .arg(a.rules.size())
            .arg(b.rules.size());
    if (!(a.format == b.format))
        return QStringLiteral("format record changed");
    return QString();
}

QVector<SlotState> StateOf(const CD857Data& set)
{
    QVector<SlotState> states;
    states.reserve(set.GetCount());
    for (int i = 0; i < set.GetCount(); ++i)
        states.append(SlotState(*set.GetPhrase(i)));
    return states;
}

// Stops the run when the two states of the set differ, naming the first slot.
void CheckSameState(const QVector<SlotState>& expected, const QVector<SlotState>& actual,
                    const QString& strWhat)
{
    for (int i = 0; i < expected.size(); ++i) {
        const QString strDifference = Difference(expected[i], actual[i]);
        if (!strDifference.isEmpty())
            Fuzz::Fail(strWhat + QStringLiteral(": slot %1: ").arg(i) + strDifference);
    }
}

QByteArray RuleRecord(std::initializer_list<quint8> body)
{
    QByteArray record("OPT ");
    record.append(static_cast<char>(body.size()));
    record.append(3, '\0');
    for (quint8 nByte : body)
        record.append(static_cast<char>(nByte));
    return record;
}

void FillPhrase(CPhrase& phrase, const QByteArray& samples, const QString& strText,
                const QByteArray& rules)
{
    const QByteArray image = CWaveBuilder::Standard(samples);
    Fuzz::Check(phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()),
                QLatin1String("the open set's wave does not parse"));
    phrase.CommitRawSound();
    phrase.SetText(strText);
    int nRemaining = static_cast<int>(rules.size());
    phrase.ParseRules(reinterpret_cast<const quint8*>(rules.constData()), nRemaining);
}

// A set as the user may have it open when another file is opened: an empty
// recording, sounds with rule records, and unused slots between them.
void FillOpenSet(CD857Data& set)
{
    FillPhrase(*set.GetPhrase(0), QByteArray(), QStringLiteral("/sets/silence.wav"),
               RuleRecord({1}));
    FillPhrase(*set.GetPhrase(1), QByteArray("\x80\xa0\x60\x80\x90\x70", 6),
               QStringLiteral("/sets/channel one.wav"), RuleRecord({2, 1, 15, 80}));
    FillPhrase(*set.GetPhrase(4), QByteArray(300, '\x81'), QStringLiteral("<Sound Only>"),
               RuleRecord({1}) + RuleRecord({2, 0, 15, 80}) + RuleRecord({3, 1, 30, 40}));
}

// Gives every phrase of the set the state of the model's phrase in the same
// slot. CopyFrom sets all a read, a save and SlotState look at, so a set made
// once and restored this way for each input starts it as a set made for it
// would: making a set's phrases costs more than a whole read.
void RestoreSet(CD857Data& set, const CD857Data& model)
{
    for (int i = 0; i < set.GetCount(); ++i)
        set.GetPhrase(i)->CopyFrom(*model.GetPhrase(i));
}

const CD857Data& NewSetModel()
{
    static const CD857Data model;
    return model;
}

const CD857Data& OpenSetModel()
{
    struct COpenSet : CD857Data
    {
        COpenSet() { FillOpenSet(*this); }
    };
    static const COpenSet model;
    return model;
}

int ReadImage(CD857Data& set, Fuzz::DataFileKind kind, const quint8* pImage, qint64 nSize)
{
    return kind == Fuzz::DataFileKind::D857 ? set.ReadD857Image(pImage, nSize)
                                            : set.ReadD604Image(pImage, nSize);
}

bool HasStorableSounds(const CD857Data& set)
{
    for (int i = 0; i < set.GetCount(); ++i) {
        if (set.GetPhrase(i)->GetSound().size() > CD857Data::MAX_SOUND_LENGTH)
            return false;
    }
    return true;
}

} // namespace

namespace Fuzz {

void CheckDataFileInput(const uint8_t* pData, size_t nSize, DataFileKind kind)
{
    // A copy with the 0 byte a file buffer keeps after the data, in a block of
    // exactly that size, so a read past the 0 byte is caught.
    const std::unique_ptr<quint8[]> pImage(new quint8[nSize + 1]);
    std::copy(pData, pData + nSize, pImage.get());
    pImage[nSize] = 0;
    const qint64 nImageSize = static_cast<qint64>(nSize);

    static CD857Data read;
    RestoreSet(read, NewSetModel());
    const int bTaken = ReadImage(read, kind, pImage.get(), nImageSize);

    // Opening a file reads its image so; the file itself is read back below,
    // after the save.
    static CD857Data open;
    RestoreSet(open, OpenSetModel());
    // Restored, the open set is as its model is.
    static const QVector<SlotState> before = StateOf(OpenSetModel());
    const QVector<SlotState> taken = StateOf(read);
    if (ReadImage(open, kind, pImage.get(), nImageSize))
        CheckSameState(taken, StateOf(open),
                       QLatin1String("a read into an open set differs from one into a new set"));
    else
        CheckSameState(before, StateOf(open), QLatin1String("a failed read changed the open set"));

    // Saving refuses sounds longer than a block takes, so those sets stop here.
    if (!bTaken || !HasStorableSounds(read))
        return;
    static const QString strSaved = ScratchFolder() + QLatin1String("saved.D857");
    Check(read.WriteDataFile(strSaved), QLatin1String("saving the set read failed"));
    static CD857Data reread;
    RestoreSet(reread, NewSetModel());
    Check(reread.ReadDataFile(strSaved), QLatin1String("the saved set does not read back"));
    CheckSameState(taken, StateOf(reread),
                   QLatin1String("saving and reading back changed the set"));
}

} // namespace Fuzz
