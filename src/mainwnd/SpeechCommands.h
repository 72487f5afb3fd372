#pragma once

#include "speech/PhraseListFile.h"
#include "speech/PronunciationList.h"
#include "speech/SpeechEngine.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

class CLinkedSoundConversion;
class CPhrase;
class CPhraseSpeaker;
class IPhraseSetWindow;
class IProfile;
class QAction;

// "Speak Text..." and "Speak List...": typed text spoken offline into the
// rows. The engines come from the speech module, loaded the first time one
// of the commands runs (tests give their own with SetEngine). A spoken
// phrase is written as a .wav file beside the data file (in a folder asked
// for once, for an untitled set), named after its slot and text, and imported as
// a file is, so the row's text is that file's path; each command is one
// undo step. The voice, rate, pitch, pronunciations and last list are kept
// in the settings file.
class CSpeechCommands : public QObject
{
    Q_OBJECT
public:
    // The window's widget owns the commands and the Speak List action (Speak
    // Text's is one of the Edit commands); pProfile (may be null) keeps the
    // choices.
    CSpeechCommands(IPhraseSetWindow& window, IProfile* pProfile);
    ~CSpeechCommands() override;

    QAction* GetSpeakListAction() const { return m_pSpeakList; }

    void SetEngine(std::unique_ptr<ISpeechEngine> pEngine);

    // The dialog for the current row.
    void SpeakText();
    // A list file's phrases into their rows.
    void SpeakList();

private:
    // The engine, loaded when first asked for; null after telling the user
    // why not.
    ISpeechEngine* Engine();
    CPhraseSpeaker& Speaker();
    // Where spoken phrases are written: the data file's folder, or for an
    // untitled set the one asked for, once per set; empty when the user
    // cancelled.
    QString TargetFolder();
    // Plays samples as the radio will: the panel's chain, then the device.
    void Preview(const QByteArray& samples);
    void SaveChoices();
    // The list file the user picks, read: false, having said why, when
    // there is none or it holds no phrase. The dialog starts in the folder
    // of the last list chosen, which the settings keep.
    bool AskPhraseList(QList<ListedPhrase>& phrases);
    // Speaks every phrase into a file of its own in strFolder, with a
    // progress dialog; a cancel or a failure removes the files written and
    // returns false (having said why after a failure).
    bool SpeakToFiles(const QList<ListedPhrase>& phrases, const QString& strFolder,
                      QList<QPair<int, QString>>& slotFiles);
    // Imports the files into their slots as one step and sums up.
    void ImportSpoken(const QList<ListedPhrase>& phrases, const QString& strFolder,
                      const QList<QPair<int, QString>>& slotFiles);

    IPhraseSetWindow& m_window;
    IProfile* m_pProfile;
    QAction* m_pSpeakList;
    std::unique_ptr<ISpeechEngine> m_pEngine;
    std::unique_ptr<CLinkedSoundConversion> m_pConversion;
    std::unique_ptr<CPhraseSpeaker> m_pSpeaker;
    std::unique_ptr<CPhrase> m_pPreview;
    SpeechSettings m_settings;
    CPronunciationList m_pronunciations;
    QString m_strListPath;
};

// The file name of a phrase spoken into slot nSlot: the slot, then the
// text's letters, digits, '-' and '_' (anything else becomes '_'), at most
// 40 of them: "05-Channel_five.wav".
QString SpokenFileName(int nSlot, const QString& strText);
