/*
 * Draws samples as a waveform from a cached picture of the traces. The setters store their data;
 * those that change the traces or the marks call Invalidate, while shading and cursor only ask for
 * a repaint, since paintEvent draws them outside the cached image. PaintTraces rebuilds that image
 * when it is stale or its size is wrong: BuildEnvelope reduces samples to a low and a high per
 * column, and PaintColumns draws these as vertical lines. Both traces, the stretches and the
 * cursor share one span of samples. SetSamples clears the rest, so it has to come before the other
 * setters.
 */
#include "WaveformView.h"

#include "share/SampleExtremes.h"
#include "share/SoundSeconds.h"

#include <QPainter>

#include <algorithm>

namespace {

const int kMargin = 1;
// The height of the bars over and under a marked stretch, in pixels.
const int kMarkBar = 3;

// The y coordinate of a sample value inside rect: 255 at the top, 0 at the bottom.
int RowOf(int nValue, const QRect& rect)
{
    // With 78 rows, 255 gives the top row, 128 gives 127 * 77 / 255 = 38 rows below it, and 0
    // gives 77, the last one.
    return rect.top() + (255 - nValue) * (rect.height() - 1) / 255;
}

QString SecondsText(qsizetype nSamples)
{
    return FormatSeconds(nSamples) + QLatin1String(" s");
}

} // namespace

CWaveformView::CWaveformView(QWidget* pParent) : QWidget(pParent)
{
    // Qt no longer clears the background first, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(tr("Waveform"));
    UpdateDescription();
}

void CWaveformView::SetSamples(const QByteArray& samples)
{
    m_Samples = samples;
    m_Overlay.clear();
    m_nOverlayOffset = 0;
    m_Shaded.clear();
    m_Marked.clear();
    m_nCursor = -1;
    Invalidate();
}

void CWaveformView::Clear()
{
    SetSamples(QByteArray());
}

void CWaveformView::SetOverlay(const QByteArray& overlay, qsizetype nOffset)
{
    m_Overlay = overlay;
    m_nOverlayOffset = std::max<qsizetype>(0, nOffset);
    Invalidate();
}

void CWaveformView::SetShaded(const QList<Stretch>& stretches)
{
    m_Shaded = stretches;
    UpdateDescription();
    update();
}

void CWaveformView::SetMarked(const QList<Stretch>& stretches)
{
    if (stretches == m_Marked)
        return;
    m_Marked = stretches;
    Invalidate();
}

void CWaveformView::SetCursor(qsizetype nSample)
{
    // Limited to the span as it is now: a cursor past the end is held at the end, and a negative
    // value means none.
    const qsizetype nCursor = nSample < 0 ? -1 : std::min(nSample, GetSpan());
    if (nCursor == m_nCursor)
        return;
    // The description leaves the cursor out: it moves many times a second
    // during playback, and each change would reach screen readers.
    m_nCursor = nCursor;
    update();
}

qsizetype CWaveformView::GetSpan() const
{
    return std::max(m_Samples.size(),
                    m_Overlay.isEmpty() ? 0 : m_nOverlayOffset + m_Overlay.size());
}

int CWaveformView::ColumnOf(qsizetype nSample, qsizetype nSpan, int nWidth)
{
    if (nSpan <= 0 || nWidth <= 0)
        return 0;
    // The product is taken in 64 bits. Sample 500 of 1000 over 398 columns gives 199; the end of
    // the span gives nWidth itself, one past the last column, which suits exclusive ends.
    return static_cast<int>(std::clamp<qint64>(qint64(nSample) * nWidth / nSpan, 0, nWidth));
}

QSize CWaveformView::sizeHint() const
{
    return QSize(400, 80);
}

QSize CWaveformView::minimumSizeHint() const
{
    return QSize(60, 40);
}

QColor CWaveformView::ShadeColor()
{
    return QColor(0xe8, 0xc8, 0xc8);
}

QColor CWaveformView::TraceColor()
{
    return QColor(0x70, 0x70, 0x70);
}

QColor CWaveformView::OverlayColor()
{
    return QColor(0x00, 0x80, 0x30);
}

QColor CWaveformView::CursorColor()
{
    return QColor(0xd0, 0x00, 0x00);
}

QColor CWaveformView::MarkColor()
{
    // A dark orange, apart from the cursor's red: over 3:1 against both the
    // shading and the white ground, so lost speech shows to weak eyes.
    return QColor(0xb3, 0x47, 0x00);
}

bool CWaveformView::StretchColumns(const Stretch& stretch, qsizetype nSpan, int nWidth, int& nLeft,
                                   int& nRight)
{
    // With 80000 samples over 400 columns, a column holds 200: samples 1000 and 1010 both fall in
    // column 5, and the right edge is raised to 6.
    nLeft = ColumnOf(stretch.nBegin, nSpan, nWidth);
    // A stretch narrower than a column still shows as one.
    nRight = std::max(ColumnOf(stretch.nEnd, nSpan, nWidth), std::min(nLeft + 1, nWidth));
    // Empty or reversed stretches are refused, and so is one starting at the very end, where nLeft
    // is already nWidth.
    return stretch.nEnd > stretch.nBegin && nRight > nLeft;
}

void CWaveformView::Invalidate()
{
    m_bTracesValid = false;
    UpdateDescription();
    update();
}

void CWaveformView::BuildEnvelope(const QByteArray& samples, qsizetype nOffset, qsizetype nSpan,
                                  int nWidth, Envelope& envelope)
{
    // Without samples the envelope stays at 128, a flat line at the middle.
    envelope.assign(static_cast<size_t>(std::max(0, nWidth)), {128, 128});
    const qsizetype nCount = samples.size();
    if (nCount == 0 || nSpan <= 0)
        return;
    const auto* pData = reinterpret_cast<const quint8*>(samples.constData());
    for (int nColumn = 0; nColumn < nWidth; ++nColumn) {
        // The column's samples in span coordinates, then in the trace's own.
        const qsizetype nSpanBegin = qint64(nColumn) * nSpan / nWidth;
        // At least one sample per column, for when columns outnumber samples: 100 samples over 400
        // columns put column 5 on sample 1 alone, although 5 * 100 / 400 and 6 * 100 / 400 are
        // both 1.
        const qsizetype nSpanEnd = std::max(nSpanBegin + 1, qint64(nColumn + 1) * nSpan / nWidth);
        // For an overlay starting at 300, a column covering 200 to 400 reads the overlay's samples
        // 0 to 100; the two limits keep the pointer within the data.
        const qsizetype nBegin = std::max<qsizetype>(0, nSpanBegin - nOffset);
        const qsizetype nEnd = std::min(nCount, nSpanEnd - nOffset);
        if (nBegin >= nEnd) {
            envelope[nColumn] = {1, 0}; // nothing of this trace here
            continue;
        }
        const SampleExtremes extremes = FindSampleExtremes(pData + nBegin, nEnd - nBegin);
        envelope[nColumn] = {extremes.nLowest, extremes.nHighest};
    }
}

void CWaveformView::PaintColumns(QImage& image, const Envelope& envelope, QRgb color,
                                 bool bEndsOnly)
{
    // Pixel by pixel: one painter call per column would cost far more than
    // the pixels themselves.
    const QRect rect = image.rect();
    auto* pBits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype nStride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const size_t nColumns = std::min(envelope.size(), static_cast<size_t>(rect.width()));
    for (size_t nColumn = 0; nColumn < nColumns; ++nColumn) {
        const auto [nLowest, nHighest] = envelope[nColumn];
        // A lowest above the highest is BuildEnvelope's sign for a column without samples.
        if (nLowest > nHighest)
            continue;
        QRgb* pColumn = pBits + nColumn;
        const int nTop = RowOf(nHighest, rect);
        const int nBottom = RowOf(nLowest, rect);
        if (bEndsOnly) {
            pColumn[nTop * nStride] = color;
            pColumn[nBottom * nStride] = color;
            continue;
        }
        for (int y = nTop; y <= nBottom; ++y)
            pColumn[y * nStride] = color;
    }
}

void CWaveformView::PaintTraces(const QSize& size)
{
    const qsizetype nSpan = GetSpan();
    Envelope trace;
    BuildEnvelope(m_Samples, 0, nSpan, size.width(), trace);
    m_Traces = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_Traces.fill(Qt::transparent);
    PaintColumns(m_Traces, trace, TraceColor().rgba(), false);
    if (!m_Overlay.isEmpty()) {
        Envelope overlay;
        BuildEnvelope(m_Overlay, m_nOverlayOffset, nSpan, size.width(), overlay);
        PaintColumns(m_Traces, overlay, OverlayColor().rgba(), false);
        // The first trace's extremes stay visible over the second, so that a
        // change of level shows as the distance between the two.
        PaintColumns(m_Traces, trace, TraceColor().rgba(), true);
    }
    // Speech that would be lost is drawn in its own colour, over all else.
    for (const Stretch& stretch : m_Marked) {
        int nLeft = 0;
        int nRight = 0;
        if (!StretchColumns(stretch, nSpan, size.width(), nLeft, nRight))
            continue;
        // Taken from the first trace only; nRight never exceeds the width, so the iterators stay
        // inside the envelope.
        Envelope marked(trace.begin() + nLeft, trace.begin() + nRight);
        // Working on a copy of these columns lets PaintColumns start at column 0 and keeps the
        // overlay where the mark does not cover it.
        QImage columns = m_Traces.copy(nLeft, 0, nRight - nLeft, size.height());
        PaintColumns(columns, marked, MarkColor().rgba(), false);
        QPainter painter(&m_Traces);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(nLeft, 0, columns);
        // In an image under 6 pixels high the bars shrink to half of it, so that they do not
        // overlap.
        const int nBar = std::min(kMarkBar, size.height() / 2);
        painter.fillRect(nLeft, 0, nRight - nLeft, nBar, MarkColor());
        painter.fillRect(nLeft, size.height() - nBar, nRight - nLeft, nBar, MarkColor());
    }
    m_bTracesValid = true;
}

void CWaveformView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const qsizetype nSpan = GetSpan();
    if (nSpan == 0 || area.width() <= 0 || area.height() <= 0) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    const int nWidth = area.width();
    // One column per device pixel, so that the traces stay sharp on a
    // scaled screen.
    const qreal dRatio = devicePixelRatioF();
    const QSize pixels = (QSizeF(area.size()) * dRatio).toSize();
    if (!m_bTracesValid || m_Traces.size() != pixels) {
        // PaintTraces works in device pixels, so the ratio is set only afterwards. At a ratio of
        // 2, an area 398 wide gets 796 columns, drawn back over 398.
        PaintTraces(pixels);
        m_Traces.setDevicePixelRatio(dRatio);
    }

    // Shading goes under the traces, whose image is transparent where nothing is drawn. Unlike a
    // mark, a stretch narrower than a column can vanish here.
    for (const Stretch& stretch : m_Shaded) {
        const int nLeft = ColumnOf(stretch.nBegin, nSpan, nWidth);
        const int nRight = ColumnOf(stretch.nEnd, nSpan, nWidth);
        if (nRight > nLeft)
            painter.fillRect(QRect(area.left() + nLeft, area.top(), nRight - nLeft, area.height()),
                             ShadeColor());
    }
    painter.setPen(palette().color(QPalette::Midlight));
    painter.drawLine(area.left(), RowOf(128, area), area.right(), RowOf(128, area));

    painter.drawImage(area.topLeft(), m_Traces);

    if (m_nCursor >= 0) {
        // A cursor at the end of the span gives nWidth, so it is pulled back onto the last column.
        const int x = area.left() + std::min(ColumnOf(m_nCursor, nSpan, nWidth), nWidth - 1);
        painter.setPen(CursorColor());
        painter.drawLine(x, area.top(), x, area.bottom());
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CWaveformView::UpdateDescription()
{
    const QString strDescription = Description();
    // Qt tells screen readers of every call, changed or not.
    if (strDescription != accessibleDescription())
        setAccessibleDescription(strDescription);
}

QString CWaveformView::Description() const
{
    // The span covers the overlay too, so the length given can exceed that of the first trace.
    const qsizetype nSpan = GetSpan();
    if (nSpan == 0)
        return tr("No sound");
    QStringList parts;
    parts << tr("%1, %2 samples").arg(SecondsText(nSpan)).arg(nSpan);
    for (const Stretch& stretch : m_Shaded)
        parts << tr("shaded from %1 to %2")
                     .arg(SecondsText(stretch.nBegin), SecondsText(stretch.nEnd));
    for (const Stretch& stretch : m_Marked)
        parts << tr("speech lost from %1 to %2")
                     .arg(SecondsText(stretch.nBegin), SecondsText(stretch.nEnd));
    if (!m_Overlay.isEmpty())
        parts << tr("second trace of %1 samples from %2")
                     .arg(m_Overlay.size())
                     .arg(SecondsText(m_nOverlayOffset));
    return parts.join(QStringLiteral("; "));
}
