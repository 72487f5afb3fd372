#pragma once

#include <QAbstractSpinBox>
#include <QSize>
#include <QString>

class HEditBase;

// Up and down arrows bound to an HEditBase, which becomes their text field.
// They hold a whole-number position within a range and show it in the edit;
// each step (an arrow clicked, Up or Down pressed in the edit, the wheel)
// moves it by exactly the step size in the step's direction, stopping at the
// ends of the range. Text typed into the edit becomes the position as soon as
// it is a whole number within the range; other text leaves the position as it
// was. Correcting the text is left to the edit's owner (ValidateRange).
class HUpDownCtrl : public QAbstractSpinBox
{
    Q_OBJECT
    // Read by the accessibility bridge, which shows the control as a value.
    Q_PROPERTY(int value READ GetPos WRITE SetPos)
    Q_PROPERTY(int minimum READ GetMin)
    Q_PROPERTY(int maximum READ GetMax)
public:
    // The control takes pBuddy over as its child.
    explicit HUpDownCtrl(HEditBase* pBuddy, QWidget* pParent = nullptr);

    HEditBase* GetBuddy() const { return m_pBuddy; }

    // The position is moved into the new range.
    void SetRange(int nMin, int nMax);
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    void SetStep(int nStep) { m_nStep = nStep; }
    int GetStep() const { return m_nStep; }

    int GetPos() const { return m_nPos; }
    // Clamps nPos into the range and writes it into the edit.
    void SetPos(int nPos);

    // One step whatever the count; the sign gives the direction.
    void stepBy(int nSteps) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user moved the position by a step; nPos is the new position.
    void Stepped(int nPos);

protected:
    StepEnabled stepEnabled() const override;

private:
    void OnBuddyTextChanged(const QString& strText);

    HEditBase* m_pBuddy;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nStep = 1;
    int m_nPos = 0;
};
