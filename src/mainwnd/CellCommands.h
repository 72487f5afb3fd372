#pragma once

#include "mainwnd/FileImport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class CArrivalChain;
class CD857Data;
class CImportVoiceChoice;
class CHistoryStep;
class COptimizeRulesDlg;
class CPhraseHistory;
class IProfile;
class QWidget;

// The commands of the grid's Open, Play and Rec cells on one phrase, each
// one undo step: the phrase gets the options panel's chain, then a .wav file
// picked in a dialog, the phrase itself or a new recording is optimised and
// played. A command that fails puts the phrase back as it was. Every sound
// that comes in, here or through ImportFiles and ImportSlotFiles, gets its
// chain from the arrival chain; what the trims then cut of its speech is
// said once a command is done.
class CCellCommands
{
public:
    // Every object is the window's and outlives the commands; pOwner owns
    // their dialogs and messages, pProfile (may be null) keeps the arrival
    // chain's choice, pVoice the voice recordings are made with. refresh
    // shows the data set anew.
    CCellCommands(QWidget* pOwner, CD857Data* pData, COptimizeRulesDlg* pOptions,
                  CPhraseHistory* pHistory, IProfile* pProfile, const CImportVoiceChoice* pVoice,
                  std::function<void()> refresh);

    CArrivalChain* GetArrival() const { return m_pArrival; }

    // Runs the command of column nColumn on phrase nPhrase; strStepName
    // names its undo step, empty: the cell's own name. 1 when the column
    // has a command and the phrase exists.
    int Run(int nPhrase, int nColumn, const QString& strStepName = QString());

    // Several sound files into nPhrase and the slots after it, up to the
    // last, without playing, as one step; the files that are no usable
    // sound, of which the trims leave nothing, or past the last row, are
    // skipped.
    // strStepName names the step; empty: "Import of N files".
    FileImport ImportFiles(int nPhrase, const QStringList& paths,
                           const QString& strStepName = QString());
    // Sound files into the slots they name, without playing, as one step
    // named strStepName; the files skipped are as for ImportFiles.
    FileImport ImportSlotFiles(const QList<QPair<int, QString>>& slotFiles,
                               const QString& strStepName);

private:
    int ImportPhrase(int nPhrase);
    // Loads the .wav file into the phrase, then optimises and plays it.
    int LoadAndPlay(int nPhrase, const QString& strPath);
    // Optimises the phrase anew and plays it: 0 when the trims would empty
    // it. A sound no device can play is kept (bImported says it is new).
    int PlayPhrase(int nPhrase, bool bImported = false);
    int RecordPhrase(int nPhrase);
    bool LoadDroppedSound(int nPhrase, const QString& strPath);
    // The phrase takes the sound of the .wav file and the arrival chain;
    // false when the file is no usable sound.
    bool TakeSound(int nPhrase, const QString& strPath);
    // Imports one of several files into phrase nPhrase. A file that is no
    // usable sound, or that the trims would empty, leaves the phrase as step
    // found it and is named in result; false then.
    bool ImportOneOfFiles(CHistoryStep& step, int nPhrase, const QString& strPath,
                          FileImport& result);
    // A set that fitted (bFitted) and no longer does: the user hears of it now.
    void WarnIfNowOverCapacity(bool bFitted) const;

    QWidget* m_pOwner;
    CD857Data* m_pData;
    COptimizeRulesDlg* m_pOptions;
    CPhraseHistory* m_pHistory;
    CArrivalChain* m_pArrival;
    const CImportVoiceChoice* m_pVoice;
    std::function<void()> m_refresh;
    // The last PlayPhrase refused a sound the trims emptied.
    bool m_bEmptied = false;
};
