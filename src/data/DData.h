#pragma once

#include "optimize/PhraseChains.h"
#include "share/WindowMessages.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class CPhrase;
class IProfile;
class QObject;

// The announcement data set: 47 phrase slots, the file they belong to, the
// modified flag and the folders last used for data and sound files. It runs
// the New/Open/Save/Save As commands; the file format itself is left to a
// derived class. The options panel gives its phrases their chains.
class CDData : public IPhraseChains
{
public:
    enum
    {
        PHRASE_COUNT = 47
    };

    // pOwner (may be null) owns the phrases' notifications and receives
    // WM_DATA_CHANGED; pProfile (may be null) holds the remembered folders.
    explicit CDData(QObject* pOwner = nullptr, IProfile* pProfile = nullptr);
    ~CDData() override;

    CDData(const CDData&) = delete;
    CDData& operator=(const CDData&) = delete;

    CPhrase* GetPhrase(int nIndex) const;
    int GetCount() const { return PHRASE_COUNT; }

    QString GetFilePath() const { return m_strFilePath; }
    void SetFilePath(const QString& strPath) { m_strFilePath = strPath; }
    // Where the dialogs for phrase files start (its folder part): the last
    // phrase file used in this run; before one is, the open data file, else
    // the folder kept from the last run.
    QString GetPhrasePath() const;
    void SetPhrasePath(const QString& strPath);
    QString GetDataPath() const { return m_strCurrentDat; }

    bool IsModified() const { return m_bModified; }
    void SetModified(bool bModified) { m_bModified = bModified; }
    int GetCurrent() const override { return m_nCurrent; }
    void SetCurrent(int nCurrent) { m_nCurrent = nCurrent; }
    bool SetPhraseChain(int nIndex, std::unique_ptr<COptimizer> pChain) override;

    void LoadFolders();
    void SaveFolders();

    // The folder asked for the phrases spoken into an untitled set; the set
    // keeps it until it becomes another file or a new set. Empty until asked.
    QString GetSpokenFolder() const { return m_strSpokenFolder; }
    void SetSpokenFolder(const QString& strFolder) { m_strSpokenFolder = strFolder; }

    // Posts WM_DATA_CHANGED (DataChange::Refresh) to the owner.
    void NotifyChanged();

    void OnFileNew();
    // True when a file was read and now is the set.
    bool OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();

    // Asks whether to save a modified set; 1 means go on, 0 means stop.
    int QuerySaveChanges();

    enum class SaveName
    {
        Keep, // strPath as it is, unless it is empty
        Ask,  // the Save dialog first
    };
    // Size check, the Save dialog when name is Ask or strPath is empty, then
    // WriteDataFile. strPath becomes the path chosen in the dialog.
    int SaveToFile(QString& strPath, SaveName name);

    int GetMaxDataSize() const { return m_nMaxDataSize; }
    // Why the set cannot be saved for its size: "Over Maximum Size", then the
    // bytes in use against the capacity, the bytes too many and the largest
    // phrases ("Largest: No. 5 (80,044 bytes), ..."). Empty while it fits.
    QString OverCapacityText() const;

    virtual int GetHeaderSize() const = 0;
    virtual int GetDataSize() const = 0;
    // Non-zero when the file's index set at least one phrase slot.
    virtual int ReadDataFile(const QString& strPath) = 0;
    // After a read that took something: the warning naming the phrase slots a
    // damaged file could not give back whole; empty when the file was whole.
    QString GetReadWarning() const { return m_strReadWarning; }
    virtual int WriteDataFile(const QString& strPath) = 0;
    // Why the last ReadDataFile, WriteDataFile or SaveToFile failed, for
    // whoever reports it: the message shown, which ends with the system's
    // reason, or for a read the program shows nothing about, what went wrong.
    // Empty after one that succeeded or was cancelled in its dialog.
    QString GetFailure() const { return m_strFailure; }

protected:
    QObject* GetOwner() const { return m_pOwner; }
    // Shows strMessage, followed by strReason when there is one, as an error
    // and keeps it as the failure.
    void ReportFailure(const QString& strMessage, const QString& strReason = QString());

    // Values of the data-file kind, set by the derived class.
    QString m_strDefaultExt;
    QString m_strSaveFilter;
    QString m_strOpenFilter;
    int m_nMaxDataSize = 0;
    QString m_strReadWarning;
    QString m_strFailure;

private:
    void PostDataChanged(DataChange change);
    // The slots of the nCount phrases with the largest blocks, largest first.
    QList<int> LargestPhrases(int nCount) const;
    // The Open or Save dialog for data files, starting in the folder of the
    // last data file chosen.
    bool AskDataFileName(bool bOpen, const QString& strFileName, QString& strChosen);

    QString m_strCurrentDat;
    QString m_strCurrentPhrase;
    bool m_bPhraseUsed = false; // a phrase file was used in this run
    QString m_strSpokenFolder;
    bool m_bModified = false;
    std::array<std::unique_ptr<CPhrase>, PHRASE_COUNT> m_apPhrases;
    QPointer<QObject> m_pOwner;
    IProfile* m_pProfile;
    QString m_strFilePath;
    int m_nCurrent = 0;
};
