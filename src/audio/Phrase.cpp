/*
 * Keeps one phrase's sound in two forms: raw samples as loaded, and the processed samples that are
 * sized, saved and played. ParseWave fills only the raw form; Reoptimize derives the processed one
 * through the optimizer chain, while CommitRawSound takes the raw samples over unchanged. The
 * chain is also kept as bytes in m_Rules, which is how copies and stored contents carry it, and
 * ParseRules rebuilds it from them. An empty sound and no sound are different states, told apart
 * by m_bEmptySound.
 */
#include "Phrase.h"

#include "WaveImageParser.h"
#include "resources/StringTable.h"
#include "share/FreshMemory.h"
#include "share/PathHelpers.h"
#include "share/SafeFile.h"
#include "share/UserPrompt.h"
#include "share/WindowMessages.h"

#include <QtEndian>

#include <cstring>

// A text value that is not a path: EnsureLoaded gives up on it without looking for a file.
const char* const CPhrase::kSoundOnly = "<Sound Only>";

namespace {

bool HasTag(const quint8* p, const char* pszTag)
{
    return std::memcmp(p, pszTag, 4) == 0;
}

QString DescribeReadFailure(const WholeFileRead& read)
{
    if (read.outcome == WholeFileRead::TooLarge)
        return DescribeTooLargeWaveFile(read.nSize, CPhrase::MAX_WAVE_FILE_SIZE);
    return QStringLiteral("it cannot be read: ") + read.strError;
}

} // namespace

CPhrase::CPhrase(QObject* pOwner) : m_pOwner(pOwner), m_Engine(m_Sound, pOwner)
{
}

CPhrase::~CPhrase()
{
    ClosePlayDevice();
}

void CPhrase::Notify(int nMessage)
{
    PostWindowMessage(m_pOwner, nMessage);
}

// An empty sound still counts as a bare header, so 0 means that there is no sound at all.
int CPhrase::GetSoundImageSize() const
{
    if (!m_Sound.isEmpty())
        return static_cast<int>(m_Sound.size()) + WAVE_HEADER_SIZE;
    return m_bEmptySound ? WAVE_HEADER_SIZE : 0;
}

// Returns 1 when the image is taken. Even then m_bLoaded stays false, for LoadWaveFile to raise,
// and m_Sound keeps its old samples until Reoptimize or CommitRawSound runs.
int CPhrase::ParseWave(const quint8* pImage, qint64 nLength)
{
    m_bLoaded = false;
    m_bEmptySound = false;
    ClosePlayDevice();

    const WaveImageParse parse = ParseWaveImage(pImage, nLength, m_Format);
    m_strLoadProblem = parse.strProblem;
    if (!parse.IsTaken())
        return 0;
    m_Format = parse.format;
    const qint64 nBody = parse.nDataLength;
    // Left unfilled because the copy below overwrites all nBody bytes.
    m_RawSound = QByteArray(nBody, Qt::Uninitialized);
    PrefaultForWriting(m_RawSound.data(), nBody);
    std::memcpy(m_RawSound.data(), pImage + parse.nDataPos, size_t(nBody));
    if (nBody == 0)
        m_bEmptySound = true;
    m_Engine.RewindPlay();
    return 1;
}

QByteArray CPhrase::GetWaveImage() const
{
    return HasNoSound() ? QByteArray() : WaveFileImage(m_Format, m_Sound);
}

// Writes only the header but returns the size of header and samples together. When it returns 0,
// pHeader is untouched.
int CPhrase::WriteBlockHeader(quint8* pHeader) const
{
    const int nImageSize = GetSoundImageSize();
    if (nImageSize == 0 || m_Sound.size() > MAX_SOUND_LENGTH)
        return 0;
    WriteWaveHeader(pHeader, m_Format, static_cast<quint32>(m_Sound.size()));
    return nImageSize;
}

int CPhrase::LoadWaveFile(const QString& strPath, LoadNotice notice)
{
    ClosePlayDevice();
    CFileImage image;
    const WholeFileRead read = image.Load(strPath, MAX_WAVE_FILE_SIZE);
    // The data chunk is copied once, from the file's image into the raw sound.
    const int bParsed = read.IsDone() ? ParseWave(image.Data(), image.Size()) : 0;
    // ParseWave records its own problem text, so only a failed read needs one here.
    if (!read.IsDone())
        m_strLoadProblem = DescribeReadFailure(read);
    if (bParsed) {
        SetText(strPath);
        if (notice == LoadNotice::Notify)
            Notify(WM_PHRASE_UPDATE);
    }
    m_bLoaded = bParsed != 0;
    return bParsed;
}

int CPhrase::SaveWaveFile(const QString& strPath)
{
    if (IsReadOnlyFile(strPath)) {
        GetUserPrompt().ShowMessage(m_pOwner, LoadResourceString(IDS_READ_ONLY) + strPath,
                                    PromptStyle::ErrorOk);
        return 0;
    }
    // Returns 0 without a message, unlike the other two failures.
    if (HasNoSound())
        return 0;
    const WholeFileWrite written = WriteWholeFile(strPath, {GetWaveImage()});
    if (!written.IsDone()) {
        GetUserPrompt().ShowMessage(m_pOwner,
                                    LoadResourceString(IDS_WRITE_PROBLEM) + strPath +
                                        QStringLiteral(": ") + written.strError,
                                    PromptStyle::ErrorOk);
        return 0;
    }
    // The text doubles as the path that EnsureLoaded loads from later.
    SetText(strPath);
    return 1;
}

int CPhrase::EnsureLoaded()
{
    if (m_bLoaded)
        return 1;
    if (m_strText.isEmpty() || m_strText == kSoundOnly)
        return 0;
    const QString strPath = GetText();
    if (!FileExists(strPath))
        return 0;
    return LoadWaveFile(strPath, LoadNotice::Silent);
}

void CPhrase::ResetRules()
{
    std::memset(m_Rules, 0, sizeof m_Rules);
    m_nRulesLength = 0;
}

void CPhrase::Reoptimize()
{
    // After an empty file is parsed there are no raw samples to replace m_Sound with, so the
    // samples of the previous sound are dropped here.
    if (m_bEmptySound)
        m_Sound.clear();
    if (!m_RawSound.isEmpty()) {
        // Starting from the raw samples each time keeps repeated calls from applying the chain to
        // its own result.
        m_Sound = m_RawSound;
        ResetRules();
        if (m_pOptimizer) {
            m_pOptimizer->Optimize(m_Sound);
            int nRoom = RULES_SIZE;
            m_nRulesLength = m_pOptimizer->WriteRules(m_Rules, nRoom);
        }
        // The chain may leave no samples; the phrase then counts as empty, not as missing.
        if (m_Sound.isEmpty())
            m_bEmptySound = true;
    }
    m_Engine.RewindPlay();
    Notify(WM_PHRASE_UPDATE);
}

void CPhrase::SetOptimizer(std::unique_ptr<COptimizer> pOptimizer)
{
    m_pOptimizer = std::move(pOptimizer);
}

// Each record is a four-byte tag, a little-endian body length and the body, whose first byte
// selects the optimizer. Returns the bytes consumed and lowers nRemaining by the same count: with
// 30 bytes left, a 12-byte body uses 20 and leaves 10.
int CPhrase::ParseRules(const quint8* pRules, int& nRemaining)
{
    std::unique_ptr<COptimizer> pChain;
    int nChainRulesSize = 0;
    int nConsumed = 0;
    const quint8* p = pRules;
    while (p && nRemaining > 8) {
        // Held in 64 bits so that adding 8 to a huge length cannot wrap round and pass the size
        // test.
        const qint64 nBody = qFromLittleEndian<quint32>(p + 4);
        if (!HasTag(p, "OPT ") || nBody + 8 > nRemaining)
            break;
        const quint8* pBody = p + 8;
        // Stays 0 for an unknown type or a body that is too short; such a record is stepped over
        // and the scan goes on.
        int nRuleSize = 0;
        if (nBody >= 1 && pBody[0] == 1)
            nRuleSize = CSoundLevelOptimizer::RULE_SIZE;
        else if (nBody >= 4 && (pBody[0] == 2 || pBody[0] == 3))
            nRuleSize = CCutOptimizer::RULE_SIZE;
        // Elements whose records would not fit in the rule area are left out,
        // so the chain always matches what it writes there.
        if (nRuleSize > 0 && nChainRulesSize + nRuleSize <= RULES_SIZE) {
            pChain = CreateFromRule(pBody, static_cast<int>(nBody), std::move(pChain));
            nChainRulesSize += nRuleSize;
        }
        const int nRecordSize = static_cast<int>(nBody) + 8;
        nRemaining -= nRecordSize;
        p += nRecordSize;
        nConsumed += nRecordSize;
    }

    m_pOptimizer = std::move(pChain);
    // pRules may point at m_Rules itself, as it does in CopyFrom and SetContents, so the area is
    // cleared only after the records have been read. It is then written afresh from the new chain.
    ResetRules();
    if (m_pOptimizer) {
        int nRoom = RULES_SIZE;
        m_nRulesLength = m_pOptimizer->WriteRules(m_Rules, nRoom);
    }
    return nConsumed;
}

void CPhrase::Reset(ResetSound sound)
{
    m_Sound.clear();
    m_RawSound.clear();
    m_bLoaded = false;
    m_bEmptySound = sound == ResetSound::Empty;
    ResetRules();
    m_pOptimizer.reset();
    m_strText.clear();
    m_Engine.ForgetSound();
}

void CPhrase::CopyFrom(const CPhrase& source)
{
    // Without this test, Reset would wipe the source as well.
    if (&source == this)
        return;
    Reset(ResetSound::None);
    m_Format = source.m_Format;
    m_bLoaded = source.m_bLoaded;
    m_bEmptySound = source.m_bEmptySound;
    m_Sound = source.m_Sound;
    m_RawSound = source.m_RawSound;
    std::memcpy(m_Rules, source.m_Rules, sizeof m_Rules);
    // A local count, because ParseRules lowers it. The chain has a single owner and is not shared,
    // so this phrase builds its own from the copied records.
    int nRemaining = source.m_nRulesLength;
    ParseRules(m_Rules, nRemaining);
    m_strText = source.m_strText;
}

CPhrase::Contents CPhrase::GetContents() const
{
    Contents contents;
    contents.format = m_Format;
    contents.bLoaded = m_bLoaded;
    contents.bEmptySound = m_bEmptySound;
    contents.sound = m_Sound;
    contents.rawSound = m_RawSound;
    // Copies just the used part of the rule area, so the snapshot does not depend on this phrase
    // afterwards.
    contents.rules = QByteArray(reinterpret_cast<const char*>(m_Rules), m_nRulesLength);
    contents.text = m_strText;
    return contents;
}

bool CPhrase::SetContents(const Contents& contents)
{
    // A default-constructed format supplies the accepted values. The checks come before Reset, so
    // refused contents leave the phrase as it was.
    const CWaveFormat stored;
    const CWaveFormat& format = contents.format;
    if (format.wFormatTag != stored.wFormatTag || format.nChannels != stored.nChannels ||
        format.nSamplesPerSec != stored.nSamplesPerSec ||
        format.wBitsPerSample != stored.wBitsPerSample || contents.rules.size() > RULES_SIZE)
        return false;
    Reset(ResetSound::None);
    m_Format = format;
    m_bLoaded = contents.bLoaded;
    m_bEmptySound = contents.bEmptySound;
    m_Sound = contents.sound;
    m_RawSound = contents.rawSound;
    std::memcpy(m_Rules, contents.rules.constData(), static_cast<size_t>(contents.rules.size()));
    int nRemaining = static_cast<int>(contents.rules.size());
    ParseRules(m_Rules, nRemaining);
    m_strText = contents.text;
    return true;
}

int CPhrase::Play(bool bShowDeviceError)
{
    // An empty phrase has no samples to play but still counts as a success.
    if (m_Sound.isEmpty() && m_bEmptySound) {
        m_Engine.PlayNothing();
        return 1;
    }
    return m_Engine.Play(m_Format, bShowDeviceError);
}

void CPhrase::CommitRawSound()
{
    m_Sound = m_RawSound;
    // With the raw samples gone, a later Reoptimize has nothing to start from and leaves a
    // non-empty committed sound in place unless m_bEmptySound is set.
    m_RawSound.clear();
}
