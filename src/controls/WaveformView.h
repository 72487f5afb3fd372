#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QWidget>

#include <utility>
#include <vector>

// Draws 8-bit unsigned samples (128 is silence) as a waveform: each pixel
// column shows the lowest and highest sample it covers. Stretches of the
// samples can be shaded, others marked as lost speech (their trace drawn in
// a colour of its own under a bar of it), a second trace can be drawn over
// the first (starting at a given sample) and a cursor can mark one
// position. The accessible description gives the length, the shaded and the
// marked stretches and the second trace in words.
class CWaveformView : public QWidget
{
    Q_OBJECT
public:
    // Samples [nBegin, nEnd).
    struct Stretch
    {
        qsizetype nBegin = 0;
        qsizetype nEnd = 0;
        bool operator==(const Stretch& other) const
        {
            return nBegin == other.nBegin && nEnd == other.nEnd;
        }
    };

    explicit CWaveformView(QWidget* pParent = nullptr);

    // The samples are shared, not copied; a new set drops the overlay, the
    // shaded stretches and the cursor.
    void SetSamples(const QByteArray& samples);
    const QByteArray& GetSamples() const { return m_Samples; }
    void Clear();

    // A second trace whose first sample lies under sample nOffset of the first.
    void SetOverlay(const QByteArray& overlay, qsizetype nOffset);
    const QByteArray& GetOverlay() const { return m_Overlay; }
    qsizetype GetOverlayOffset() const { return m_nOverlayOffset; }

    void SetShaded(const QList<Stretch>& stretches);
    const QList<Stretch>& GetShaded() const { return m_Shaded; }

    // Stretches of speech that would be lost, drawn over any shading.
    void SetMarked(const QList<Stretch>& stretches);
    const QList<Stretch>& GetMarked() const { return m_Marked; }

    // A sample position, or -1 for no cursor.
    void SetCursor(qsizetype nSample);
    qsizetype GetCursor() const { return m_nCursor; }

    // The samples the view spans: the first trace, or the overlay where it
    // reaches further.
    qsizetype GetSpan() const;
    // The pixel column a sample position falls in, within rect's width.
    static int ColumnOf(qsizetype nSample, qsizetype nSpan, int nWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Colours the view paints with, for tests that look at its pixels.
    static QColor ShadeColor();
    static QColor TraceColor();
    static QColor OverlayColor();
    static QColor CursorColor();
    static QColor MarkColor();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    // Lowest and highest sample of each pixel column.
    using Envelope = std::vector<std::pair<quint8, quint8>>;

    static void BuildEnvelope(const QByteArray& samples, qsizetype nOffset, qsizetype nSpan,
                              int nWidth, Envelope& envelope);
    static void PaintColumns(QImage& image, const Envelope& envelope, QRgb color, bool bEndsOnly);
    // The traces, drawn once for a size until the samples change.
    void PaintTraces(const QSize& size);
    // Pixel columns [nLeft, nRight) of the area for a stretch, if any.
    static bool StretchColumns(const Stretch& stretch, qsizetype nSpan, int nWidth, int& nLeft,
                               int& nRight);
    void Invalidate();
    void UpdateDescription();
    QString Description() const;

    QByteArray m_Samples;
    QByteArray m_Overlay;
    qsizetype m_nOverlayOffset = 0;
    QList<Stretch> m_Shaded;
    QList<Stretch> m_Marked;
    qsizetype m_nCursor = -1;
    bool m_bTracesValid = false;
    QImage m_Traces;
};
