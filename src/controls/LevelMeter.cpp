/*
 * Shows an input peak as a bar with a clip mark beside it, painted by hand instead of by the
 * widget style. ShowPeak takes a new peak and may set the clip flag, which only Reset clears; both
 * then store text() as the accessible description, and paintEvent draws from the value and the
 * flag.
 */
#include "LevelMeter.h"

#include <QPainter>

namespace {

const int kClipMarkWidth = 36;

} // namespace

CLevelMeter::CLevelMeter(QWidget* pParent) : QProgressBar(pParent)
{
    setRange(0, FULL_SCALE);
    setValue(0);
    setTextVisible(false);
    setAccessibleName(tr("Input level"));
    setAccessibleDescription(text());
}

void CLevelMeter::ShowPeak(int nExcursion, bool bClipped)
{
    // setValue can skip the repaint, as when the peak is unchanged, so a newly lit clip mark asks
    // for its own.
    const bool bNewClip = bClipped && !m_bClipped;
    m_bClipped = m_bClipped || bClipped;
    // QProgressBar ignores a value outside its range, so 200 becomes 128 here instead of leaving
    // the old peak on show.
    setValue(qBound(0, nExcursion, int(FULL_SCALE)));
    setAccessibleDescription(text());
    if (bNewClip)
        update();
}

void CLevelMeter::Reset()
{
    m_bClipped = false;
    setValue(0);
    setAccessibleDescription(text());
    update();
}

QString CLevelMeter::text() const
{
    const QString strPeak = tr("peak %1 of %2").arg(value()).arg(FULL_SCALE);
    return m_bClipped ? strPeak + tr(", clipped") : strPeak;
}

QSize CLevelMeter::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 6);
}

QRect CLevelMeter::ClipMarkRect() const
{
    return QRect(width() - kClipMarkWidth, 0, kClipMarkWidth, height());
}

QColor CLevelMeter::ClipColor()
{
    return QColor(0xe0, 0x00, 0x00);
}

void CLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect mark = ClipMarkRect();
    const QRect bar(0, 0, width() - kClipMarkWidth - 2, height());
    painter.fillRect(bar, palette().color(QPalette::Base));
    // Green up to three quarters of full scale, then amber: loud enough.
    const int nFilled = bar.width() * value() / FULL_SCALE;
    // In whole numbers: 96 * 4 = 384 = 128 * 3 is already amber, 95 still green.
    const QColor fill =
        value() * 4 >= FULL_SCALE * 3 ? QColor(0xe0, 0xa0, 0x00) : QColor(0x20, 0xa0, 0x40);
    painter.fillRect(QRect(bar.left(), bar.top(), nFilled, bar.height()), fill);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(bar.adjusted(0, 0, -1, -1));

    painter.fillRect(mark, m_bClipped ? ClipColor() : palette().color(QPalette::Button));
    painter.setPen(m_bClipped ? QColor(Qt::white) : palette().color(QPalette::Mid));
    painter.drawText(mark, Qt::AlignCenter, tr("CLIP"));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(mark.adjusted(0, 0, -1, -1));
}
