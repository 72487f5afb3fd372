#include "DData.h"

#include "audio/Phrase.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/Profile.h"
#include "share/UserPrompt.h"
#include "share/WindowMessages.h"

namespace {

const char* const kSection = "Vocata";
const char* const kCurrentDat = "CurrentDat";
const char* const kCurrentPhrase = "CurrentPhrase";

} // namespace

CDData::CDData(QObject* pOwner, IProfile* pProfile)
    : m_strCurrentDat(GetModuleFolder()), m_strCurrentPhrase(GetModuleFolder()), m_pOwner(pOwner),
      m_pProfile(pProfile)
{
    for (auto& pPhrase : m_apPhrases)
        pPhrase = std::make_unique<CPhrase>(pOwner);
}

CDData::~CDData() = default;

CPhrase* CDData::GetPhrase(int nIndex) const
{
    if (nIndex < 0 || nIndex >= PHRASE_COUNT)
        return nullptr;
    return m_apPhrases[nIndex].get();
}

bool CDData::SetPhraseChain(int nIndex, std::unique_ptr<COptimizer> pChain)
{
    CPhrase* pPhrase = GetPhrase(nIndex);
    if (!pPhrase)
        return false;
    pPhrase->SetOptimizer(std::move(pChain));
    return true;
}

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

void CDData::PostDataChanged(int nParam)
{
    PostWindowMessage(m_pOwner, WM_DATA_CHANGED, nParam);
}

void CDData::NotifyChanged()
{
    PostDataChanged(0);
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
        const int bAskName = GetLowerExtension(strPath) == m_strDefaultExt.toLower() ? 0 : 1;
        return SaveToFile(strPath, bAskName);
    }
    case IDNO:
        return 1;
    default:
        return 0;
    }
}

int CDData::SaveToFile(QString& strPath, int bAskName)
{
    m_strFailure.clear();
    if (GetDataSize() > m_nMaxDataSize) {
        ReportFailure(LoadResourceString(IDS_OVER_MAXIMUM_SIZE));
        return 0;
    }
    if (strPath.isEmpty()) {
        strPath = LoadResourceString(IDS_UNTITLED);
        bAskName = 1;
    }
    if (bAskName) {
        QString strChosen;
        if (!AskDataFileName(false, strPath, strChosen))
            return 0;
        strPath = strChosen;
        m_strCurrentDat = strChosen;
    }
    return WriteDataFile(strPath);
}

void CDData::ReportFailure(const QString& strMessage, const QString& strReason)
{
    GetUserPrompt().ShowMessage(m_pOwner, strMessage, PromptStyle::ErrorOk);
    m_strFailure = strMessage;
    if (!strReason.isEmpty())
        m_strFailure += QLatin1String(": ") + strReason;
}

bool CDData::AskDataFileName(bool bOpen, const QString& strFileName, QString& strChosen)
{
    FileDialogRequest request;
    request.bOpen = bOpen;
    request.strDefaultExt = m_strDefaultExt;
    request.strFileName = strFileName;
    request.strFilter = bOpen ? m_strOpenFilter : m_strSaveFilter;
    request.bOverwritePrompt = !bOpen;
    request.bFileMustExist = bOpen;
    SetDialogFolder(m_strCurrentDat, request);
    return GetUserPrompt().AskFileName(m_pOwner, request, strChosen);
}

void CDData::OnFileNew()
{
    if (QuerySaveChanges()) {
        for (auto& pPhrase : m_apPhrases)
            pPhrase->Reset(0);
        m_strFilePath.clear();
        m_bModified = 0;
    }
    PostDataChanged(1);
}

bool CDData::OnFileOpen()
{
    bool bRead = false;
    if (QuerySaveChanges()) {
        QString strChosen;
        if (AskDataFileName(true, QString(), strChosen) && ReadDataFile(strChosen)) {
            bRead = true;
            m_strCurrentDat = strChosen;
            m_strFilePath = strChosen;
            m_bModified = 0;
            // What a damaged file lost is said before anyone saves over it.
            if (!m_strReadWarning.isEmpty())
                GetUserPrompt().ShowMessage(m_pOwner, m_strReadWarning, PromptStyle::WarningOk);
        }
    }
    PostDataChanged(0);
    return bRead;
}

void CDData::OnFileSave()
{
    QString strPath = m_strFilePath;
    // Untitled and legacy sets are never written over: they go to Save As.
    if (GetLowerExtension(strPath) != m_strDefaultExt.toLower()) {
        OnFileSaveAs();
        return;
    }
    if (SaveToFile(strPath, 0)) {
        m_strFilePath = strPath;
        m_bModified = 0;
    }
    PostDataChanged(0);
}

void CDData::OnFileSaveAs()
{
    QString strPath = m_strFilePath;
    if (SaveToFile(strPath, 1)) {
        m_strFilePath = strPath;
        m_bModified = 0;
    }
    PostDataChanged(0);
}
