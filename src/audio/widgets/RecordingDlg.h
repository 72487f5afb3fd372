#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class CLevelMeter;
class CPhrase;
class CTakeRecorder;
class CWaveformView;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;

// Records a new sound from the microphone, plays it back and saves it as a
// .wav file. The microphone opens with the dialog and the meter shows its
// level from then on, so a take starts the moment Record is pressed. A take
// is recorded at 16 bits and made into the phrase's format by the dialog's
// conversion (the voice chosen for imports), and that is what Play plays and
// OK saves, on a private phrase without an optimiser chain. OK is usable
// once there is a take; exec() returns IDOK when it saved the take (GetPath
// names the file), IDCANCEL when the user cancelled. Cancel and Escape ask
// before a take that was not saved is thrown away; while recording, Escape
// stops. Once a take is recorded, its waveform under the seek bar marks the
// seek position.
class CRecordingDlg : public QDialog
{
    Q_OBJECT
public:
    // Makes the phrase's samples (8 kHz, 8 bits) from the .wav image of a
    // take; false with the reason in strFault when it cannot.
    using TakeConversion =
        std::function<bool(const QByteArray& takeImage, QByteArray& samples, QString& strFault)>;

    CRecordingDlg(QWidget* pParent, const QString& strPath, TakeConversion convert);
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
    void OnInputArrived();
    void OnTakeEnded();
    // The take, made into the phrase's sound; false, having said why, when
    // the conversion failed.
    bool ConvertTake();
    // The take or the device as the status line tells it; empty when all is well.
    QString StatusText() const;
    void ShowStatus();
    // The position and the size of the take being recorded, in samples of
    // the phrase's rate.
    int RecordedSamples() const;

    int m_nMode = MODE_IDLE;
    int m_bBusy = 0;
    std::unique_ptr<CPhrase> m_pPhrase;
    QString m_strPath;
    TakeConversion m_convert;
    CTakeRecorder* m_pRecorder = nullptr;
    bool m_bTakeSaved = true; // no take, or the take is in a file
    bool m_bTakeSilent = false;

    QLabel* m_pPositionText = nullptr;
    QLabel* m_pLengthText = nullptr;
    QLabel* m_pSizeText = nullptr;
    QLabel* m_pStatusText = nullptr;
    QSlider* m_pTrackBar = nullptr;
    CWaveformView* m_pTakeView = nullptr;
    CLevelMeter* m_pLevelMeter = nullptr;
    QPushButton* m_pPlayButton = nullptr;
    QPushButton* m_pRecordButton = nullptr;
    QPushButton* m_pStopButton = nullptr;
    QPushButton* m_pOkButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};
