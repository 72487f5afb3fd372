/*
 * Carries the phrase set through New, Open, Save and Save As and keeps its path, modified flag and
 * remembered folders in step. Reading, writing and measuring a data file are virtual calls into
 * the derived class, which also supplies the extension, filters and capacity. New and Open pass
 * QuerySaveChanges before they replace anything; both saves pass SaveToFile. The commands take on
 * a new path and clear the flag only once their step has succeeded, and they post a data change to
 * the owner even when cancelled.
 */
#include "DData.h"

#include "audio/Phrase.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/Profile.h"
#include "share/UserPrompt.h"
#include "share/WindowMessages.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

// Folders are stored in the profile under these names, so changing one loses what was remembered
// under it.
const char* const kSection = "Vocata";
const char* const kCurrentDat = "CurrentDat";
const char* const kCurrentPhrase = "CurrentPhrase";
const int kLargestShown = 3;

// Byte counts as the user reads them, grouped by thousands whatever the
// locale: "3,762,324".
QString FormatCount(qint64 nCount)
{
    return QLocale(QLocale::English).toString(nCount);
}

// Only a count of exactly 1 takes the singular: "1 byte", but "0 bytes" and "2 bytes".
QString FormatBytes(qint64 nBytes)
{
    return FormatCount(nBytes) + (nBytes == 1 ? QLatin1String(" byte") : QLatin1String(" bytes"));
}

} // namespace

CDData::CDData(QObject* pOwner, IProfile* pProfile)
    : m_strCurrentDat(GetExistingFolder(QString())),
      m_strCurrentPhrase(GetExistingFolder(QString())), m_pOwner(pOwner), m_pProfile(pProfile)
{
    // Each slot gets its phrase here and keeps that object for the life of the set, so the other
    // methods use the slots without a null check.
    for (auto& pPhrase : m_apPhrases)
        pPhrase = std::make_unique<CPhrase>(pOwner);
}

// Defined here because the header only forward-declares CPhrase, and deleting the phrases needs
// the complete type.
CDData::~CDData() = default;

CPhrase* CDData::GetPhrase(int nIndex) const
{
    // Valid slots run from 0 to 46; any other index gives null, which callers with an unchecked
    // index must test for.
    if (nIndex < 0 || nIndex >= PHRASE_COUNT)
        return nullptr;
    return m_apPhrases[nIndex].get();
}

bool CDData::SetPhraseChain(int nIndex, std::unique_ptr<COptimizer> pChain)
{
    CPhrase* pPhrase = GetPhrase(nIndex);
    // With no such slot the chain is not kept: it is destroyed along with the parameter.
    if (!pPhrase)
        return false;
    pPhrase->SetOptimizer(std::move(pChain));
    return true;
}

QString CDData::GetPhrasePath() const
{
    if (!m_bPhraseUsed && !m_strFilePath.isEmpty())
        return SplitFilePath(m_strFilePath).strFolder;
    return m_strCurrentPhrase;
}

void CDData::SetPhrasePath(const QString& strPath)
{
    m_strCurrentPhrase = strPath;
    m_bPhraseUsed = true;
}

// Leaves m_bPhraseUsed alone, so an open data file's folder still comes before the remembered
// phrase folder in GetPhrasePath.
void CDData::LoadFolders()
{
    if (!m_pProfile)
        return;
    m_strCurrentDat = GetExistingFolder(m_pProfile->GetProfileString(
        QLatin1String(kSection), QLatin1String(kCurrentDat), QString()));
    m_strCurrentPhrase = GetExistingFolder(m_pProfile->GetProfileString(
        QLatin1String(kSection), QLatin1String(kCurrentPhrase), QString()));
}

void CDData::SaveFolders()
{
    if (!m_pProfile)
        return;
    m_pProfile->WriteProfileString(QLatin1String(kSection), QLatin1String(kCurrentDat),
                                   GetExistingFolder(m_strCurrentDat));
    m_pProfile->WriteProfileString(QLatin1String(kSection), QLatin1String(kCurrentPhrase),
                                   GetExistingFolder(m_strCurrentPhrase));
}

// The leading :: picks the free function of the same name; without it the call would find this
// one-argument member and not compile.
void CDData::PostDataChanged(DataChange change)
{
    ::PostDataChanged(m_pOwner, change);
}

void CDData::NotifyChanged()
{
    PostDataChanged(DataChange::Refresh);
}

int CDData::QuerySaveChanges()
{
    if (!m_bModified)
        return 1;
    QString strTitle = LoadResourceString(IDS_UNTITLED);
    if (!m_strFilePath.isEmpty()) {
        const SplitPath parts = SplitFilePath(m_strFilePath);
        strTitle = parts.strName + parts.strExtension;
    }
    const QString strQuestion =
        LoadResourceString(IDS_SAVE_CHANGES).replace(QLatin1String("%s"), strTitle);
    switch (GetUserPrompt().ShowMessage(m_pOwner, strQuestion, PromptStyle::QuestionYesNoCancel)) {
    case IDYES: {
        QString strPath = m_strFilePath;
        // An untitled set or one with another extension, such as ".D604", gets the Save dialog, so
        // a legacy file is not overwritten under its own name.
        const SaveName name = GetLowerExtension(strPath) == m_strDefaultExt.toLower()
                                  ? SaveName::Keep
                                  : SaveName::Ask;
        // A save that fails or is cancelled returns 0, which also stops the New or Open that
        // asked, so the unsaved phrases stay.
        return SaveToFile(strPath, name);
    }
    case IDNO:
        return 1;
    default:
        return 0;
    }
}

int CDData::SaveToFile(QString& strPath, SaveName name)
{
    // Cleared first so that a cancelled dialog, which returns 0 as a failure does, leaves no
    // reason behind.
    m_strFailure.clear();
    // Checked before the dialog, so nobody picks a name for a set that is too large to write.
    const QString strOver = OverCapacityText();
    if (!strOver.isEmpty()) {
        ReportFailure(strOver);
        return 0;
    }
    // The untitled name is only a suggestion for the dialog, hence the switch to Ask. strPath
    // keeps it even if the dialog is cancelled, so callers pass a copy of their path.
    if (strPath.isEmpty()) {
        strPath = LoadResourceString(IDS_UNTITLED);
        name = SaveName::Ask;
    }
    if (name == SaveName::Ask) {
        QString strChosen;
        if (!AskDataFileName(false, strPath, strChosen))
            return 0;
        strPath = strChosen;
        m_strCurrentDat = strChosen;
    }
    return WriteDataFile(strPath);
}

QString CDData::OverCapacityText() const
{
    const int nUsed = GetDataSize();
    // A set that fills the capacity exactly still fits. With a capacity of 3,762,324, a use of
    // 3,762,325 gives "3,762,325 of 3,762,324 bytes: 1 byte too many."
    if (nUsed <= m_nMaxDataSize)
        return QString();
    QString strText = LoadResourceString(IDS_OVER_MAXIMUM_SIZE) +
                      QStringLiteral("\n%1 of %2: %3 too many.")
                          .arg(FormatCount(nUsed), FormatBytes(m_nMaxDataSize),
                               FormatBytes(nUsed - m_nMaxDataSize));
    QStringList largest;
    for (int nIndex : LargestPhrases(kLargestShown))
        largest.append(QStringLiteral("No. %1 (%2)")
                           .arg(nIndex)
                           .arg(FormatBytes(GetPhrase(nIndex)->GetSoundImageSize())));
    if (!largest.isEmpty())
        strText +=
            QLatin1String("\nLargest: ") + largest.join(QLatin1String(", ")) + QLatin1Char('.');
    return strText;
}

QList<int> CDData::LargestPhrases(int nCount) const
{
    // Slots without sound are left out, so the result can be shorter than nCount, or empty.
    QList<int> indexes;
    for (int i = 0; i < PHRASE_COUNT; ++i) {
        if (!m_apPhrases[i]->HasNoSound())
            indexes.append(i);
    }
    // Equal sizes keep slot order.
    std::stable_sort(indexes.begin(), indexes.end(), [this](int a, int b) {
        return m_apPhrases[a]->GetSoundImageSize() > m_apPhrases[b]->GetSoundImageSize();
    });
    return indexes.mid(0, nCount);
}

void CDData::ReportFailure(const QString& strMessage, const QString& strReason)
{
    // Kept before the message is shown, in the same words, with the reason joined on after a
    // colon.
    m_strFailure = strMessage;
    if (!strReason.isEmpty())
        m_strFailure += QLatin1String(": ") + strReason;
    GetUserPrompt().ShowMessage(m_pOwner, m_strFailure, PromptStyle::ErrorOk);
}

bool CDData::AskDataFileName(bool bOpen, const QString& strFileName, QString& strChosen)
{
    FileDialogRequest request;
    request.bOpen = bOpen;
    request.strDefaultExt = m_strDefaultExt;
    request.strFileName = strFileName;
    request.strFilter = bOpen ? m_strOpenFilter : m_strSaveFilter;
    // Saving asks before replacing a file, and opening accepts only one that exists; bOpen turns
    // on exactly one of the two.
    request.bOverwritePrompt = !bOpen;
    request.bFileMustExist = bOpen;
    SetDialogFolder(m_strCurrentDat, request);
    return GetUserPrompt().AskFileName(m_pOwner, request, strChosen);
}

void CDData::OnFileNew()
{
    if (QuerySaveChanges()) {
        for (auto& pPhrase : m_apPhrases)
            pPhrase->Reset(ResetSound::None);
        // An empty path makes the set untitled, so the next save has to ask for a name.
        m_strFilePath.clear();
        m_strSpokenFolder.clear();
        m_bModified = 0;
    }
    // Posted even when the user cancelled and nothing was reset.
    PostDataChanged(DataChange::ReloadOptions);
}

bool CDData::OnFileOpen()
{
    bool bRead = false;
    if (QuerySaveChanges()) {
        QString strChosen;
        // ReadDataFile runs only after a file was chosen. If it fails, the path, folder and
        // modified flag stay those of the set already open.
        if (AskDataFileName(true, QString(), strChosen) && ReadDataFile(strChosen)) {
            bRead = true;
            m_strCurrentDat = strChosen;
            m_strFilePath = strChosen;
            m_strSpokenFolder.clear();
            m_bModified = 0;
            // What a damaged file lost is said before anyone saves over it.
            if (!m_strReadWarning.isEmpty())
                GetUserPrompt().ShowMessage(m_pOwner, m_strReadWarning, PromptStyle::WarningOk);
        }
    }
    PostDataChanged(DataChange::Refresh);
    return bRead;
}

void CDData::OnFileSave()
{
    // Works on a copy, so a failed save leaves the set's own path as it was.
    QString strPath = m_strFilePath;
    // Untitled and legacy sets are never written over: they go to Save As.
    if (GetLowerExtension(strPath) != m_strDefaultExt.toLower()) {
        OnFileSaveAs();
        return;
    }
    if (SaveToFile(strPath, SaveName::Keep)) {
        m_strFilePath = strPath;
        m_bModified = 0;
    }
    PostDataChanged(DataChange::Refresh);
}

void CDData::OnFileSaveAs()
{
    QString strPath = m_strFilePath;
    // Takes over the chosen path only after the write succeeded; until then the set still belongs
    // to its old file.
    if (SaveToFile(strPath, SaveName::Ask)) {
        m_strFilePath = strPath;
        m_bModified = 0;
    }
    PostDataChanged(DataChange::Refresh);
}
