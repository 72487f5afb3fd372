#include "D857Data.h"

#include "audio/Phrase.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/SafeFile.h"
#include "share/SoundSeconds.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

const qint64 kMaxBlockStart = CD857Data::MAX_DATA_SIZE - 1;
const int kPhraseCount = CDData::PHRASE_COUNT;

quint32 IndexEntry(const quint8* pBytes, int k)
{
    return qFromLittleEndian<quint32>(pBytes + 4 * k);
}

// Where the name section starts by the index alone: the first used entry
// followed by an unused one. -1 when the index has no such pair.
qint64 FindNameSection(const quint8* pBytes)
{
    for (int k = 0; k <= kPhraseCount; ++k) {
        if (IndexEntry(pBytes, k) != CD857Data::kUnusedEntry &&
            IndexEntry(pBytes, k + 1) == CD857Data::kUnusedEntry)
            return IndexEntry(pBytes, k);
    }
    return -1;
}

// A file longer than the capacity is still one the writer made when its index
// and blocks stay within the capacity and only the name section lies beyond.
bool IsAcceptedSize(const quint8* pBytes, qint64 nSize)
{
    if (nSize < CD857Data::HEADER_SIZE)
        return false;
    if (nSize <= CD857Data::MAX_DATA_SIZE)
        return true;
    const qint64 nNames = FindNameSection(pBytes);
    return nNames >= 0 && nNames <= CD857Data::MAX_DATA_SIZE &&
           nSize - nNames <= CD857Data::MAX_NAME_SECTION;
}

// After the last phrase's rules the writer puts the final 0 byte: a file
// that ends there instead, or holds part of a rule record that does not fit,
// was cut short. (Texts left over belong to blocks that failed, which are
// reported on their own.)
bool IsCutShortRecord(const quint8* p, int nRemaining)
{
    if (nRemaining < 1)
        return true;
    const int nTag = std::min(nRemaining, 4);
    return *p != 0 && std::memcmp(p, "OPT ", nTag) == 0;
}

} // namespace

CD857Data::CD857Data(QObject* pOwner, IProfile* pProfile) : CDData(pOwner, pProfile)
{
    m_strDefaultExt = QStringLiteral("D857");
    m_strSaveFilter = QStringLiteral("RQ857 Announcement Files(*.D857)|*.D857||");
    m_strOpenFilter = QStringLiteral("RQ857 Announcement Files(*.D857)|*.D857|"
                                     "RQ604 Announcement Files(*.D604)|*.D604||");
    m_nMaxDataSize = MAX_DATA_SIZE;
}

int CD857Data::GetHeaderSize() const
{
    return HEADER_SIZE;
}

int CD857Data::GetDataSize() const
{
    int nSize = GetHeaderSize();
    for (int i = 0; i < GetCount(); ++i)
        nSize += GetPhrase(i)->GetSoundImageSize();
    return nSize;
}

QByteArray CD857Data::BuildIndex() const
{
    QByteArray index(HEADER_SIZE, char(0xFF));
    int nLeft = 0;
    for (int i = 0; i < GetCount(); ++i)
        nLeft += GetPhrase(i)->HasNoSound() ? 0 : 1;

    quint32 nOffset = HEADER_SIZE;
    auto storeEntry = [&index, &nOffset](int k) {
        qToLittleEndian<quint32>(nOffset, index.data() + 4 * k);
    };
    int i = 0;
    for (; i < GetCount(); ++i) {
        storeEntry(i);
        const CPhrase* pPhrase = GetPhrase(i);
        if (!pPhrase->HasNoSound()) {
            nOffset += static_cast<quint32>(pPhrase->GetSoundImageSize());
            --nLeft;
        }
        if (nLeft == 0)
            break;
    }
    storeEntry(i + 1);
    return index;
}

QByteArray CD857Data::NameSectionText(const QByteArray& text)
{
    if (text.isEmpty())
        return QByteArray(CPhrase::kSoundOnly);
    if (text.size() <= MAX_NAME_LENGTH)
        return text;
    // The end of a path names the file, so that is the part kept; a cut
    // inside a UTF-8 character drops the character's remaining bytes.
    qsizetype nStart = text.size() - MAX_NAME_LENGTH;
    const qsizetype nLastStart = nStart + 3;
    while (nStart < nLastStart && (quint8(text[nStart]) & 0xC0) == 0x80)
        ++nStart;
    return text.mid(nStart);
}

QByteArray CD857Data::BuildNameSection() const
{
    QByteArray names;
    for (int i = 0; i < GetCount(); ++i) {
        const CPhrase* pPhrase = GetPhrase(i);
        if (pPhrase->HasNoSound())
            continue;
        names.append(NameSectionText(pPhrase->GetTextBytes()));
        names.append('\0');
        names.append(reinterpret_cast<const char*>(pPhrase->GetRules()), pPhrase->GetRulesLength());
    }
    names.append('\0');
    return names;
}

QString CD857Data::DescribeTooLongPhrases() const
{
    QString strList;
    for (int i = 0; i < GetCount(); ++i) {
        const qsizetype nLength = GetPhrase(i)->GetSound().size();
        if (nLength > MAX_SOUND_LENGTH)
            strList += QStringLiteral("\nNo. %1: %2 seconds").arg(i).arg(FormatSeconds(nLength));
    }
    return strList.isEmpty() ? QString() : LoadResourceString(IDS_SOUND_TOO_LONG) + strList;
}

QString TooLongSoundWarning(const QString& strWhat, qint64 nSamples)
{
    return LoadResourceString(IDS_SOUND_TOO_LONG) +
           QStringLiteral(" %1 lasts %2 sec.; trim it before it is stored")
               .arg(strWhat, FormatSeconds(nSamples));
}

int CD857Data::WriteDataFile(const QString& strPath)
{
    // A block the file cannot hold would shift every later text to the wrong
    // slot, so such a set is refused before anything is touched.
    m_strFailure.clear();
    const QString strTooLong = DescribeTooLongPhrases();
    if (!strTooLong.isEmpty()) {
        ReportFailure(strTooLong);
        return 0;
    }
    if (IsReadOnlyFile(strPath)) {
        ReportFailure(LoadResourceString(IDS_READ_ONLY) + strPath);
        return 0;
    }
    // The file is written from its parts: each block's header, then the
    // phrase's own sound, so no image of the whole file is made.
    const QByteArray index = BuildIndex();
    const QByteArray names = BuildNameSection();
    QByteArray headers(GetCount() * CPhrase::WAVE_HEADER_SIZE, Qt::Uninitialized);
    QList<QByteArrayView> parts{index};
    for (int i = 0; i < GetCount(); ++i) {
        const CPhrase* pPhrase = GetPhrase(i);
        auto* pHeader = reinterpret_cast<quint8*>(headers.data()) + i * CPhrase::WAVE_HEADER_SIZE;
        if (pPhrase->WriteBlockHeader(pHeader) == 0)
            continue;
        parts.append(QByteArrayView(pHeader, CPhrase::WAVE_HEADER_SIZE));
        parts.append(pPhrase->GetSound());
    }
    parts.append(names);
    // A file that could not even be made (a missing folder, one that may not
    // be written, a read-only file system) is reported as a write that failed
    // part-way is: the reason tells them apart.
    const WholeFileWrite written = WriteWholeFile(strPath, parts);
    if (written.IsDone())
        return 1;
    ReportFailure(LoadResourceString(IDS_WRITE_PROBLEM) + strPath, written.strError);
    return 0;
}

CD857Data::CReadTarget::CReadTarget(QObject* pOwner)
{
    for (auto& pPhrase : m_apPhrases)
        pPhrase = std::make_unique<CPhrase>(pOwner);
}

void CD857Data::CReadTarget::MarkDamaged(int nSlot)
{
    m_damaged.insert(nSlot);
}

void CD857Data::TakeOver(const CReadTarget& target)
{
    for (int i = 0; i < GetCount(); ++i) {
        CPhrase* pPhrase = GetPhrase(i);
        pPhrase->ClosePlayDevice();
        pPhrase->CopyFrom(*target.Phrase(i));
    }
    m_strReadWarning.clear();
    if (target.DamagedSlots().empty())
        return;
    m_strReadWarning = LoadResourceString(IDS_FILE_DAMAGED);
    for (int nSlot : target.DamagedSlots())
        m_strReadWarning += QStringLiteral("\nNo. %1").arg(nSlot);
}

int CD857Data::ReadDataFile(const QString& strPath)
{
    m_strFailure.clear();
    // The 0 byte after the image ends a text that runs to the last byte of
    // the file.
    CFileImage image;
    const WholeFileRead read = image.Load(strPath, MAX_FILE_SIZE);
    const QString strNothing = QLatin1String("No phrase could be read from ") + strPath;
    switch (read.outcome) {
    case WholeFileRead::Done:
        break;
    case WholeFileRead::CannotOpen:
        m_strFailure =
            QLatin1String("Cannot read ") + strPath + QLatin1String(": ") + read.strError;
        return 0;
    case WholeFileRead::TooLarge:
        m_strFailure = strNothing + QStringLiteral(": the file has %1 bytes, more than a data "
                                                   "file can have (%2)")
                                        .arg(read.nSize)
                                        .arg(qint64(MAX_FILE_SIZE));
        return 0;
    case WholeFileRead::Failed:
        ReportFailure(LoadResourceString(IDS_READ_PROBLEM) + strPath, read.strError);
        return 0;
    }

    const QString strExtension = GetLowerExtension(strPath);
    const bool bD604 = strExtension == QLatin1String("d604");
    if (!bD604 && strExtension != QLatin1String("d857")) {
        m_strFailure = QLatin1String("Not a .D857 or .D604 file: ") + strPath;
        return 0;
    }
    const qint64 nSize = image.Size();
    const quint8* pBytes = image.Data();
    if (bD604 ? ReadD604Image(pBytes, nSize) : ReadD857Image(pBytes, nSize))
        return 1;
    m_strFailure = strNothing;
    if (!bD604 && nSize < HEADER_SIZE)
        m_strFailure += QStringLiteral(": the file has %1 bytes, fewer than the %2 of a data "
                                       "file's index")
                            .arg(nSize)
                            .arg(int(HEADER_SIZE));
    return 0;
}

int CD857Data::ReadWith(ReaderFn pRead, const quint8* pBytes, qint64 nSize)
{
    CReadTarget target(GetOwner());
    if (!pRead(target, pBytes, nSize))
        return 0;
    TakeOver(target);
    return 1;
}

int CD857Data::ReadD857Image(const quint8* pBytes, qint64 nSize)
{
    return ReadWith(&CD857Data::ReadD857Into, pBytes, nSize);
}

int CD857Data::ReadD857Into(CReadTarget& target, const quint8* pBytes, qint64 nSize)
{
    if (!IsAcceptedSize(pBytes, nSize))
        return 0;
    const BlocksRead blocks = ReadD857Blocks(target, pBytes, nSize);
    if (blocks.nTaken == 0)
        return 0;
    for (int i = blocks.nFilled; i < PHRASE_COUNT; ++i)
        target.Phrase(i)->Reset(ResetSound::None);
    ReadD857Names(target, pBytes, nSize, blocks.nNameStart);
    return 1;
}

CD857Data::BlocksRead CD857Data::ReadD857Blocks(CReadTarget& target, const quint8* pBytes,
                                                qint64 nSize)
{
    BlocksRead read;
    qint64 nConsumed = 0;
    for (int k = 0; k <= PHRASE_COUNT && nConsumed < MAX_DATA_SIZE; ++k) {
        const quint32 nCur = IndexEntry(pBytes, k);
        const quint32 nNext = IndexEntry(pBytes, k + 1);
        if (k < PHRASE_COUNT && nCur == nNext) {
            target.Phrase(read.nFilled++)->Reset(ResetSound::None);
            ++read.nTaken;
        } else if (k < PHRASE_COUNT) {
            qint64 nBlock = 0;
            CPhrase* pPhrase = target.Phrase(read.nFilled);
            if (nCur >= HEADER_SIZE && nCur <= kMaxBlockStart && nCur + 8 <= nSize) {
                nBlock = qint64(qFromLittleEndian<quint32>(pBytes + nCur + 4)) + 8;
                if (nCur + nBlock > nSize || !pPhrase->ParseWave(pBytes + nCur, nBlock))
                    nBlock = 0;
            }
            if (nBlock > 0) {
                pPhrase->CommitRawSound();
                nConsumed += nBlock;
                ++read.nFilled;
                ++read.nTaken;
            } else if (nNext != kUnusedEntry) {
                // A block that fails leaves this phrase waiting for the next
                // one. The entry before the unused ones is the end offset,
                // where the name section starts, not a block.
                target.MarkDamaged(k);
            }
        }
        if (nCur != kUnusedEntry && nNext == kUnusedEntry) {
            read.nNameStart = nCur;
            break;
        }
    }
    return read;
}

void CD857Data::ReadD857Names(CReadTarget& target, const quint8* pBytes, qint64 nSize,
                              qint64 nNameStart)
{
    const quint8* p = nullptr;
    int nRemaining = 0;
    if (nNameStart >= 0 && nNameStart < nSize) {
        p = pBytes + nNameStart;
        nRemaining = static_cast<int>(nSize - nNameStart);
    }
    int nLastWithSound = -1;
    for (int i = 0; i < PHRASE_COUNT; ++i) {
        CPhrase* pPhrase = target.Phrase(i);
        if (pPhrase->HasNoSound())
            continue;
        NameRead result = NameRead::Missing;
        const QByteArray text = ReadPhraseName(p, nRemaining, &result);
        const int nUsed = pPhrase->ParseRules(p, nRemaining);
        if (p)
            p += nUsed;
        pPhrase->SetTextBytes(text);
        // Every text the writer makes is followed by its rules, the next text
        // or the final 0 byte.
        if (result != NameRead::Whole)
            target.MarkDamaged(i);
        nLastWithSound = i;
    }
    if (p && nLastWithSound >= 0 && IsCutShortRecord(p, nRemaining))
        target.MarkDamaged(nLastWithSound);
}

QByteArray CD857Data::ReadPhraseName(const quint8*& p, int& nRemaining, NameRead* pResult)
{
    if (pResult)
        *pResult = NameRead::Missing;
    if (!p)
        return QByteArray(CPhrase::kSoundOnly);
    // A text may run to the last byte of the file (the reader's buffer has a
    // 0 byte after it), so the search stays within the remaining bytes.
    const int nSearch = std::min(nRemaining, static_cast<int>(MAX_NAME_LENGTH) + 1);
    const void* pEnd = std::memchr(p, 0, nSearch);
    int nLength = nSearch == nRemaining ? nRemaining : MAX_NAME_LENGTH + 1;
    if (pEnd)
        nLength = static_cast<int>(static_cast<const quint8*>(pEnd) - p);
    if (nLength < 1 || nLength > MAX_NAME_LENGTH || nLength > nRemaining) {
        p = nullptr;
        nRemaining = 0;
        return QByteArray(CPhrase::kSoundOnly);
    }
    const QByteArray text(reinterpret_cast<const char*>(p), nLength);
    nRemaining = std::max(0, nRemaining - nLength - 1);
    p += nLength + 1;
    if (pResult)
        *pResult =
            !pEnd ? NameRead::CutShort : (nRemaining > 0 ? NameRead::Whole : NameRead::AtEnd);
    if (nRemaining == 0 || *p == 0) {
        p = nullptr;
        nRemaining = 0;
    }
    return text;
}
