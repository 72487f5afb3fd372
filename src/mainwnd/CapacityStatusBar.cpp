#include "mainwnd/CapacityStatusBar.h"

#include "controls/FocusFrameLabel.h"
#include "controls/ScreenReaderNotice.h"
#include "data/D857Data.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLocale>
#include <QProgressBar>
#include <QResizeEvent>

const QColor CCapacityStatusBar::kNormalTextColor(1, 1, 1);
// A dark red: more than 4.5:1 against the window's grey, so the count stays
// readable to weak eyes.
const QColor CCapacityStatusBar::kOverCapacityColor(0xC0, 0x00, 0x00);

namespace {
// Right edges of the first two parts, in pixels: the byte count's part
// leaves the last one room for the loudness line.
constexpr int kGaugePartRight = 64;
constexpr int kSizePartRight = 320;

// A status bar to screen readers, which then leave the gauge's changes
// unsaid: what matters of them is said in words.
QAccessibleInterface* CreateInterface(const QString& strKey, QObject* pObject)
{
    if (strKey != QLatin1String(CCapacityStatusBar::staticMetaObject.className()))
        return nullptr;
    auto* pBar = qobject_cast<CCapacityStatusBar*>(pObject);
    return pBar ? new QAccessibleWidget(pBar, QAccessible::StatusBar) : nullptr;
}
} // namespace

CCapacityStatusBar::CCapacityStatusBar(QWidget* pClient)
    : QFrame(pClient), m_crSizeText(kNormalTextColor)
{
    static const bool bInstalled = [] {
        QAccessible::installFactory(&CreateInterface);
        return true;
    }();
    Q_UNUSED(bInstalled);
    m_pTopBorder = new QFrame(this);
    m_pTopBorder->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    for (QFrame*& pPart : m_parts) {
        pPart = new QFrame(this);
        pPart->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }

    m_pGauge = new QProgressBar(this);
    m_pGauge->setObjectName(QStringLiteral("capacityGauge"));
    m_pGauge->setAccessibleName(tr("Space used"));
    m_pGauge->setTextVisible(false);
    m_pGauge->setRange(0, CD857Data::MAX_DATA_SIZE >> 1);
    m_pGauge->setValue(0);

    m_pSizeText = new CFocusFrameLabel(this);
    m_pSizeText->setObjectName(QStringLiteral("capacityText"));
    m_pSizeText->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);

    m_pLoudnessText = new CFocusFrameLabel(this);
    m_pLoudnessText->setObjectName(QStringLiteral("loudnessText"));
    m_pLoudnessText->setAccessibleName(tr("Loudness"));
    m_pLoudnessText->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_pLoudnessText->hide();
    setGeometry(GetBarRect(pClient));
}

QRect CCapacityStatusBar::GetBarRect(const QWidget* pClient)
{
    const int nHeight = QFontMetrics(pClient->font()).height() + 8;
    return QRect(0, pClient->height() - nHeight, pClient->width(), nHeight);
}

void CCapacityStatusBar::resizeEvent(QResizeEvent* pEvent)
{
    QFrame::resizeEvent(pEvent);
    // The gauge and the byte count keep their widths; the last part takes
    // what the window's width leaves.
    const int nWidth = width();
    const int nHeight = height();
    m_pTopBorder->setGeometry(0, 0, nWidth, 2);
    const QRect parts[kPartCount] = {
        QRect(QPoint(2, 3), QPoint(kGaugePartRight - 1, nHeight - 2)),
        QRect(QPoint(kGaugePartRight + 2, 3), QPoint(kSizePartRight - 1, nHeight - 2)),
        QRect(QPoint(kSizePartRight + 2, 3), QPoint(nWidth - 3, nHeight - 2)),
    };
    for (int i = 0; i < kPartCount; ++i)
        m_parts[i]->setGeometry(parts[i]);
    m_pGauge->setGeometry(parts[0].adjusted(1, 1, -1, -1));
    m_pSizeText->setGeometry(parts[1].adjusted(2, 1, -2, -1));
    m_pLoudnessText->setGeometry(parts[2].adjusted(2, 1, -2, -1));
}

void CCapacityStatusBar::ShowLoudnessSpread(double dSpread)
{
    const bool bShown = dSpread >= 0;
    const QString strSpread = QString::number(dSpread, 'f', 1);
    const QString strText = bShown ? tr("Loudness %1 LU apart").arg(strSpread) : QString();
    if (strText == m_pLoudnessText->text())
        return;
    m_pLoudnessText->setText(strText);
    m_pLoudnessText->setAccessibleName(
        tr("Loudness: the loudest phrase is %1 LU above the quietest").arg(strSpread));
    m_pLoudnessText->setVisible(bShown);
}

void CCapacityStatusBar::ShowUsage(int nUsed, int nCapacity)
{
    m_pGauge->setValue(qMin(nUsed >> 1, m_pGauge->maximum()));
    // The gauge repaints itself only for a change of a chunk's width or more:
    // a set opened after the window's first paint would go on showing the
    // empty set until something else repainted it.
    m_pGauge->update();
    QPalette gaugePalette = palette();
    if (nUsed > nCapacity) {
        m_crSizeText = kOverCapacityColor;
        gaugePalette.setColor(QPalette::Base, kOverCapacityColor);
        gaugePalette.setColor(QPalette::Window, kOverCapacityColor);
        // The filled part of the gauge, too.
        gaugePalette.setColor(QPalette::Highlight, kOverCapacityColor);
    } else {
        m_crSizeText = kNormalTextColor;
    }
    m_pGauge->setPalette(gaugePalette);

    QPalette textPalette = m_pSizeText->palette();
    textPalette.setColor(QPalette::WindowText, m_crSizeText);
    m_pSizeText->setPalette(textPalette);
    m_pSizeText->setText(QString::asprintf("%6d / %6d bytes", nUsed, nCapacity));

    // Each change of the words reaches a screen reader on the object it
    // follows; Qt would tell it of every call, changed or not.
    const QString strWords = UsageInWords(nUsed, nCapacity);
    if (strWords != m_pGauge->accessibleDescription()) {
        m_pGauge->setAccessibleDescription(strWords);
        m_pSizeText->setAccessibleName(tr("Space used: ") + strWords);
        AnnounceUsage(nUsed, nCapacity, strWords);
    }
}

void CCapacityStatusBar::AnnounceUsage(int nUsed, int nCapacity, const QString& strWords)
{
    // Every change is said while the set does not fit, so that each step of
    // making room is heard, and once more when it fits again.
    const bool bOver = nUsed > nCapacity;
    if (bOver)
        CScreenReaderNotice::Of(this)->Announce(tr("Over the capacity: ") + strWords);
    else if (m_bOverCapacity)
        CScreenReaderNotice::Of(this)->Announce(tr("The set fits again: ") + strWords);
    m_bOverCapacity = bOver;
}

QString CCapacityStatusBar::UsageInWords(int nUsed, int nCapacity)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString strUsage =
        tr("%1 of %2 bytes").arg(english.toString(nUsed), english.toString(nCapacity));
    if (nUsed > nCapacity)
        return strUsage +
               tr(", over the capacity by %1 bytes").arg(english.toString(nUsed - nCapacity));
    // Whole percent, cut: the gauge never reads full before the set is.
    const qint64 nPercent = nCapacity > 0 ? qint64(nUsed) * 100 / nCapacity : 0;
    return strUsage + tr(", %1 %").arg(nPercent);
}
