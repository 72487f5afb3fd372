#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class ISoundInput;

// Records takes from the input device of the factory in use, in mono 16-bit
// PCM at the device's own rate, so that a take keeps what the microphone
// gives until it is made into a phrase's sound. The device opens before the
// take starts (OpenRecordDevice) and then listens: every buffer that comes in
// is measured for the level meter, and only those from StartRecord on are
// kept. Opening the device and the sound server's start-up therefore never
// hold a take back, and the take begins with the first buffer after the
// press.
//
// The device reports to the recorder, which handles each report from the
// event loop, never inside the device's own signal.
class CTakeRecorder : public QObject
{
    Q_OBJECT
public:
    // A device silent for this long is said to deliver nothing.
    static constexpr int kStallMs = 500;

    explicit CTakeRecorder(QObject* pParent = nullptr);
    ~CTakeRecorder() override;

    CTakeRecorder(const CTakeRecorder&) = delete;
    CTakeRecorder& operator=(const CTakeRecorder&) = delete;

    // Opens the input device and listens. True when it is open (already or
    // now); else GetDeviceError says why.
    bool OpenRecordDevice();
    void CloseRecordDevice();
    bool IsRecordDeviceOpen() const { return m_pWaveIn != nullptr; }

    // A new take from the next buffer on, opening the device first when it
    // is not; the last take is gone. It stops by itself after dMaxSeconds.
    bool StartRecord(double dMaxSeconds);
    // Ends the take with what has come in.
    void StopRecord();
    bool IsRecording() const { return m_bRecording; }

    // Samples a second of the take: the device's rate.
    int GetRate() const { return m_nRate; }
    // The take: 16-bit little-endian samples.
    const QByteArray& GetTake() const { return m_Take; }
    // Samples in the take.
    int GetRecPos() const { return int(m_Take.size() / 2); }
    // Whether the take holds nothing above its noise: no sample reaches
    // -50 dBFS, or the speech finder finds no speech in it.
    bool IsTakeSilent() const;
    // The take as a standard .wav file.
    QByteArray GetTakeWaveImage() const;

    // The latest buffer's largest excursion (0..32768) and whether it reached
    // full scale; both kept from the last buffer that came in.
    int GetInputPeak() const { return m_nInputPeak; }
    bool IsInputClipped() const { return m_bInputClipped; }
    // No buffer has come in for kStallMs while the device is open.
    bool IsStalled() const { return m_bStalled; }
    // The text of the last device failure; empty while there was none.
    QString GetDeviceError() const { return m_strDeviceError; }

signals:
    // A buffer came in: the level changed and, while recording, the take grew.
    void InputArrived();
    // The take ended: stopped, at its limit or with the device lost.
    void TakeEnded();
    void StalledChanged(bool bStalled);

private:
    void OnData(int nSerial, int nHeader, const QByteArray& data);
    void OnDeviceLost(int nSerial);
    void CheckStall();
    void EndTake();
    void SetStalled(bool bStalled);
    // Keeps the text of nError, closes the device and returns false.
    bool Fail(int nError);

    std::unique_ptr<ISoundInput> m_pWaveIn;
    int m_nInSerial = 0; // counts openings of the device
    int m_nRate = 0;
    int m_nBufferBytes = 0;
    QByteArray m_Take;
    int m_nTakeLimit = 0; // bytes
    bool m_bRecording = false;
    int m_nInputPeak = 0;
    bool m_bInputClipped = false;
    bool m_bStalled = false;
    QElapsedTimer m_sinceInput;
    QTimer m_stallCheck;
    QString m_strDeviceError;
};
