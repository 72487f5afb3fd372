#pragma once

#include <QColor>
#include <QFrame>

class QLabel;
class QProgressBar;

// The status bar at the foot of the main window: a gauge of the radio's
// announcement memory the set takes and the byte count beside it, both in
// the over-capacity colour once the set no longer fits. Screen readers get
// the usage in words from both ("81,786 of 3,762,324 bytes, 2 %", or "over
// the capacity by 14,344 bytes"): the gauge "Space used" as its description,
// the byte count, which Tab reaches, as its name. Its last part tells how far
// apart in loudness the phrases are ("Loudness 0.8 LU apart"), a line Tab
// reaches too. Screen readers hear it as a status bar, told in words when
// the set goes over the capacity, at each change while it is, and when it
// fits again.
class CCapacityStatusBar : public QFrame
{
    Q_OBJECT
public:
    static const QColor kNormalTextColor;
    static const QColor kOverCapacityColor;

    // Lies along the bottom of pClient, across its whole width, in the
    // height pClient's font needs.
    explicit CCapacityStatusBar(QWidget* pClient);
    // That place.
    static QRect GetBarRect(const QWidget* pClient);

    // Shows nUsed bytes of nCapacity.
    void ShowUsage(int nUsed, int nCapacity);
    // The usage as screen readers hear it.
    static QString UsageInWords(int nUsed, int nCapacity);
    // Shows the loudest phrase's lead over the quietest, in LU; a negative
    // spread (fewer than two phrases with speech) hides the line.
    void ShowLoudnessSpread(double dSpread);

    QProgressBar* GetGauge() const { return m_pGauge; }
    QLabel* GetSizeText() const { return m_pSizeText; }
    QLabel* GetLoudnessText() const { return m_pLoudnessText; }
    QColor GetSizeTextColor() const { return m_crSizeText; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    static constexpr int kPartCount = 3;

    void AnnounceUsage(int nUsed, int nCapacity, const QString& strWords);

    QFrame* m_pTopBorder = nullptr;
    QFrame* m_parts[kPartCount] = {};
    QProgressBar* m_pGauge = nullptr;
    QLabel* m_pSizeText = nullptr;
    QLabel* m_pLoudnessText = nullptr;
    QColor m_crSizeText;
    bool m_bOverCapacity = false;
};
