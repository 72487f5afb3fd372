#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CLevelMeter;
class CPhrase;
class CWaveformView;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;

// Records a new sound from the microphone, plays it back and saves it as a
// .wav file. Works on a private phrase without an optimiser chain, so the
// file holds the sound exactly as recorded. OK, the default button, is
// usable once there is a take; exec() returns IDOK when it saved the take
// (GetPath names the file), IDCANCEL when the user cancelled. While
// recording, a meter shows the peak of each buffer that comes in; once a take
// is recorded, its waveform under the seek bar marks the seek position.
class CRecordingDlg : public QDialog
{
    Q_OBJECT
public:
    CRecordingDlg(QWidget* pParent, const QString& strPath);
    ~CRecordingDlg() override;

    QString GetPath() const { return m_strPath; }

    void UpdateDisplay();

public slots:
    void accept() override;
    void reject() override;

protected:
    bool event(QEvent* pEvent) override;

private:
    enum Mode
    {
        MODE_IDLE = 0,
        MODE_RECORDING = 1,
        MODE_PLAYING = 2
    };

    void CreateControls();
    // The position, length and size readouts over their captions.
    QGridLayout* CreateReadouts();
    // The position slider, the take's waveform and the level meter.
    void CreateTakeControls();
    // Play, Record, Stop, OK and Cancel in a row.
    QHBoxLayout* CreateButtons();
    void OnTrackBarMoved();
    void OnPlayButton();
    void OnRecordButton();
    void OnStopButton();
    void OnOkButton();

    int m_nMode = MODE_IDLE;
    int m_bBusy = 0;
    std::unique_ptr<CPhrase> m_pPhrase;
    QString m_strPath;

    QLabel* m_pPositionText = nullptr;
    QLabel* m_pLengthText = nullptr;
    QLabel* m_pSizeText = nullptr;
    QSlider* m_pTrackBar = nullptr;
    CWaveformView* m_pTakeView = nullptr;
    CLevelMeter* m_pLevelMeter = nullptr;
    QPushButton* m_pPlayButton = nullptr;
    QPushButton* m_pRecordButton = nullptr;
    QPushButton* m_pStopButton = nullptr;
    QPushButton* m_pOkButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};
