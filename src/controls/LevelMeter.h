#pragma once

#include <QProgressBar>

// A peak meter for 8-bit unsigned sound: a bar for the largest excursion from
// 128 (0..128) of the latest buffer, and a clip mark that lights when a buffer
// reaches 0 or 255 and stays lit until Reset, so that a short overload is not
// missed. Screen readers get the peak as the bar's value and, with "clipped"
// once it is, as its description.
class CLevelMeter : public QProgressBar
{
    Q_OBJECT
public:
    enum
    {
        FULL_SCALE = 128
    };

    explicit CLevelMeter(QWidget* pParent = nullptr);

    void ShowPeak(int nExcursion, bool bClipped);
    void Reset();

    int GetPeak() const { return value(); }
    bool IsClipped() const { return m_bClipped; }

    QString text() const override;
    QSize sizeHint() const override;

    // The clip mark's place and colour, for tests that look at its pixels.
    QRect ClipMarkRect() const;
    static QColor ClipColor();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    bool m_bClipped = false;
};
