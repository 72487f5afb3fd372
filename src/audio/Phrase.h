#pragma once

#include "PhraseEngine.h"
#include "WaveFormat.h"
#include "optimize/Optimizer.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

// What LoadWaveFile tells the phrase's owner.
enum class LoadNotice
{
    Silent,
    Notify,
};

// What a phrase holds after Reset: no sound at all, or an empty sound (a
// block of a header alone).
enum class ResetSound
{
    None,
    Empty,
};

// One announcement phrase: its text (normally the path of the .wav file it
// came from), the raw sound as read or recorded, the processed sound that is
// played and stored, and the optimiser chain that turns one into the other.
// The phrase plays and records through its engine, which tells the owner what
// happened by posted messages; a finished take becomes the raw sound.
//
// Its sound is in one of four states:
// - no sound: nothing stored (new, Reset(ResetSound::None)); HasNoSound(),
//   no data-file block.
// - empty sound: a block of a header alone (Reset(ResetSound::Empty), a .wav
//   file whose data is empty, or a chain that trimmed everything away);
//   IsEmptySound().
// - raw only: ParseWave or a recording has set the raw sound, and the
//   processed one is not yet made from it.
// - processed: GetSound() is what is played and stored. Reoptimize makes it
//   by running the chain over a copy of the raw sound, which stays for the
//   next run; CommitRawSound takes the raw sound as it is (a data file's
//   block, already processed) and drops it.
class CPhrase : public QObject
{
    Q_OBJECT
public:
    enum
    {
        RULES_SIZE = 256,
        WAVE_HEADER_SIZE = WAVE_FILE_HEADER_SIZE,
        MAX_RIFF_SIZE = 80000, // RIFF size field of the longest block a data file takes
        // The longest sound a data file block holds (RIFF size n + 36 at most
        // 80000). Recordings stop there, so every full take can be saved.
        MAX_SOUND_LENGTH = MAX_RIFF_SIZE - 36,
        MAX_RECORD = MAX_SOUND_LENGTH,
        // Larger .wav files are refused unread: a phrase holds at most ten
        // seconds, so such a file cannot be one.
        MAX_WAVE_FILE_SIZE = 64 * 1024 * 1024,
    };

    static const char* const kSoundOnly; // "<Sound Only>"

    explicit CPhrase(QObject* pOwner = nullptr);
    ~CPhrase() override;

    CPhrase(const CPhrase&) = delete;
    CPhrase& operator=(const CPhrase&) = delete;

    // .wav images and files. A refused image or file leaves the reason in
    // GetLoadProblem.
    int ParseWave(const quint8* pImage, qint64 nLength);
    // The .wav file of the processed sound (GetSoundImageSize() bytes); empty
    // when there is no sound.
    QByteArray GetWaveImage() const;
    // Writes the WAVE_HEADER_SIZE bytes that come before the sound in a data
    // file block and returns the block's size; 0, writing nothing, when there
    // is no sound or it is longer than a block holds.
    int WriteBlockHeader(quint8* pHeader) const;
    // LoadNotice::Notify tells the owner (WM_PHRASE_UPDATE) when it loads.
    int LoadWaveFile(const QString& strPath, LoadNotice notice);
    int SaveWaveFile(const QString& strPath);
    int EnsureLoaded();
    // Why the last ParseWave or LoadWaveFile refused its image or file, in
    // plain words ("16-bit, 2 channels, 44100 Hz (needs PCM, 8-bit, 1
    // channel, 8000 Hz)"); empty after one that took it.
    const QString& GetLoadProblem() const { return m_strLoadProblem; }

    // Optimisation.
    void Reoptimize();
    // True when the chain left nothing of a raw sound that had samples.
    bool IsEmptiedByChain() const { return !m_RawSound.isEmpty() && m_Sound.isEmpty(); }
    int ParseRules(const quint8* pRules, int& nRemaining);
    const COptimizer* GetOptimizer() const { return m_pOptimizer.get(); }
    void SetOptimizer(std::unique_ptr<COptimizer> pOptimizer);
    const quint8* GetRules() const { return m_Rules; }
    int GetRulesLength() const { return m_nRulesLength; }

    // Contents.
    void Reset(ResetSound sound);
    void CopyFrom(const CPhrase& source);
    // All a phrase holds but its owner and its player, as a copy kept outside
    // the program (the recovery copy) stores it.
    struct Contents
    {
        CWaveFormat format;
        bool bLoaded = false;
        bool bEmptySound = false;
        QByteArray sound;
        QByteArray rawSound;
        QByteArray rules;
        QByteArray text;
    };
    Contents GetContents() const;
    // Takes contents back as CopyFrom would take them from a phrase; false,
    // changing nothing, for contents no phrase holds: sound not in the
    // stored format, or rule records longer than a phrase keeps.
    bool SetContents(const Contents& contents);
    void CommitRawSound();
    int HasNoSound() const { return GetSoundImageSize() == 0 ? 1 : 0; }
    int GetSoundImageSize() const;
    const QByteArray& GetSound() const { return m_Sound; }
    const QByteArray& GetRawSound() const { return m_RawSound; }
    bool IsEmptySound() const { return m_bEmptySound; }
    bool IsLoaded() const { return m_bLoaded; }
    const CWaveFormat& GetFormat() const { return m_Format; }
    // The text is kept as the bytes it was read or made as, so a data file's
    // texts are written back unchanged; it is decoded only for display.
    QString GetText() const { return QString::fromLocal8Bit(m_strText); }
    void SetText(const QString& strText) { m_strText = strText.toLocal8Bit(); }
    const QByteArray& GetTextBytes() const { return m_strText; }
    void SetTextBytes(const QByteArray& text) { m_strText = text; }
    QObject* GetOwner() const { return m_pOwner; }

    // Playback (takes are recorded by CTakeRecorder). A device that cannot be
    // opened is reported to the user unless bShowDeviceError is false;
    // GetDeviceError says why.
    int Play(bool bShowDeviceError = true);
    void StopPlay() { m_Engine.StopPlay(); }
    void SetPlayPos(int nPos) { m_Engine.SetPlayPos(nPos); }
    void ClosePlayDevice() { m_Engine.ClosePlayDevice(); }
    bool IsPlaying() const { return m_Engine.IsPlaying(); }
    int GetPlayPos() const { return m_Engine.GetPlayPos(); }
    // The sample being heard: while playing, the start plus what the device
    // has played (the play position runs ahead by the buffers queued), else
    // the play position.
    int GetPlayedPos() const { return m_Engine.GetPlayedPos(); }
    // The text of the last sound-device failure, as it was shown to the user;
    // empty while there was none.
    QString GetDeviceError() const { return m_Engine.GetDeviceError(); }

private:
    void Notify(int nMessage);
    void ResetRules();

    QPointer<QObject> m_pOwner;
    std::unique_ptr<COptimizer> m_pOptimizer;
    bool m_bLoaded = false;
    quint8 m_Rules[RULES_SIZE] = {};
    int m_nRulesLength = 0;
    CWaveFormat m_Format;
    QString m_strLoadProblem;
    QByteArray m_Sound;
    QByteArray m_RawSound;
    bool m_bEmptySound = false;
    QByteArray m_strText;
    // Declared last, so destroyed first: it reads m_Sound as long as it lives.
    CPhraseEngine m_Engine;
};
