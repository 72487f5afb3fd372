/*
 * Keeps a whole-number position and the text of an edit in step, in both directions. SetPos clamps
 * the position and writes it to the edit; the edit's textChanged signal reaches
 * OnBuddyTextChanged, which takes over typed numbers. Steps go through SetPos too, and only they
 * emit Stepped.
 */
#include "UpDownCtrl.h"

#include "EditBase.h"

#include <QStyle>
#include <QStyleOptionSpinBox>

HUpDownCtrl::HUpDownCtrl(HEditBase* pBuddy, QWidget* pParent)
    : QAbstractSpinBox(pParent), m_pBuddy(pBuddy)
{
    setLineEdit(m_pBuddy);
    connect(m_pBuddy, &QLineEdit::textChanged, this, &HUpDownCtrl::OnBuddyTextChanged);
}

void HUpDownCtrl::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    // A maximum below the minimum is raised to it, so (5, 2) becomes the range 5 to 5.
    m_nMax = qMax(nMin, nMax);
    updateGeometry();
    if (m_nPos < m_nMin || m_nPos > m_nMax)
        SetPos(m_nPos);
}

void HUpDownCtrl::SetPos(int nPos)
{
    // Set before setText, whose textChanged signal then finds the position already equal and
    // changes nothing.
    m_nPos = qBound(m_nMin, nPos, m_nMax);
    m_pBuddy->setText(QString::number(m_nPos));
    // The arrows show whether a step is left in each direction.
    update();
}

void HUpDownCtrl::stepBy(int nSteps)
{
    if (nSteps == 0)
        return;
    SetPos(nSteps > 0 ? m_nPos + m_nStep : m_nPos - m_nStep);
    selectAll();
    emit Stepped(m_nPos);
}

QAbstractSpinBox::StepEnabled HUpDownCtrl::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled steps = StepNone;
    if (m_nPos < m_nMax)
        steps |= StepUpEnabled;
    if (m_nPos > m_nMin)
        steps |= StepDownEnabled;
    return steps;
}

QSize HUpDownCtrl::sizeHint() const
{
    ensurePolished();
    // Room for the longer end of the range, a blank and the cursor.
    const QFontMetrics metrics(fontMetrics());
    const int nTextWidth = qMax(metrics.horizontalAdvance(QString::number(m_nMin) + u' '),
                                metrics.horizontalAdvance(QString::number(m_nMax) + u' ')) +
                           2;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option,
                                     QSize(nTextWidth, m_pBuddy->sizeHint().height()), this);
}

QSize HUpDownCtrl::minimumSizeHint() const
{
    return sizeHint();
}

void HUpDownCtrl::OnBuddyTextChanged(const QString& strText)
{
    bool bNumber = false;
    const int nValue = strText.toInt(&bNumber);
    // With a range of 0 to 100, typing 150 passes through 1 and 15; 150 itself is refused, so the
    // position stays 15.
    if (bNumber && nValue >= m_nMin && nValue <= m_nMax && nValue != m_nPos) {
        m_nPos = nValue;
        update();
    }
}
