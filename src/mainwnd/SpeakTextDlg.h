#pragma once

#include "speech/PronunciationList.h"
#include "speech/SpeechEngine.h"

#include <QByteArray>
#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Speak Text...": the text, the voice (name, language and engine), rate
// and pitch, and the pronunciation list, with Preview and OK. Speaking and
// playing are the caller's: the dialog only asks for them, so it works with
// any engine. OK speaks the text and closes once that succeeded; a failure
// is shown and the dialog stays.
//
// Object names: speakText, speakVoice, speakRate, speakPitch,
// pronunciations, addPronunciation, removePronunciation, preview, ok,
// cancel.
class CSpeakTextDlg : public QDialog
{
    Q_OBJECT
public:
    // Speaks strText with the settings and pronunciations into 8-bit
    // samples; false with the reason in strFault.
    using Speak = std::function<bool(const QString& strText, const SpeechSettings& settings,
                                     const CPronunciationList& pronunciations, QByteArray& samples,
                                     QString& strFault)>;
    // Plays samples as the radio will.
    using Play = std::function<void(const QByteArray& samples)>;

    CSpeakTextDlg(QWidget* pParent, const QList<SpeechVoice>& voices,
                  const SpeechSettings& settings, const CPronunciationList& pronunciations,
                  Speak speak, Play play);

    QString Text() const;
    SpeechSettings Settings() const;
    CPronunciationList Pronunciations() const;
    // What OK spoke.
    const QByteArray& Samples() const { return m_samples; }

public slots:
    void accept() override;

private:
    QWidget* CreatePronunciationEditor(const CPronunciationList& pronunciations);
    void AddPronunciationRow(const QString& strWord, const QString& strSpoken);
    void OnPreview();
    // Speaks the dialog's text into m_samples; false after showing why not.
    bool SpeakText();
    void UpdateButtons();

    QLineEdit* m_pText;
    QComboBox* m_pVoice;
    QSpinBox* m_pRate;
    QSpinBox* m_pPitch;
    QTableWidget* m_pPronunciations = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pPreview;
    QPushButton* m_pOk;
    Speak m_speak;
    Play m_play;
    QByteArray m_samples;
};
