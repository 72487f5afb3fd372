#pragma once

#include <QLineEdit>
#include <QString>

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;

// A single-line edit that restricts what can be typed (anything, decimal
// digits, hexadecimal digits, ASCII, or whatever FilterChar lets through) and
// that corrects its text against a numeric range when its owner asks.
//
// Only typing is filtered: text pasted or dropped in arrives unchecked, so the
// owner runs ValidateRange when the edit reports FocusLost.
class HEditBase : public QLineEdit
{
    Q_OBJECT
public:
    enum InputMode
    {
        INPUT_ALL = 0,
        INPUT_DECIMAL = 1, // 0-9, and the minus sign when allowed
        INPUT_HEX = 2,     // 0-9, a-f, A-F
        INPUT_ASCII = 3,   // characters below 128
        // Any other mode leaves each character to FilterChar.
    };

    // What the owner assigns, as a whole, before the edit is used.
    struct Setup
    {
        int nCtrlID = 0; // the owner's name for the edit; unused by the edit itself
        // Hexadecimal mode: the width of the text ValidateRange writes. Other
        // modes ignore it; an owner may use it as its text-length limit.
        int nDigits = 0;
        double dMin = 0; // both bounds 0: no range applies
        double dMax = 0;
        int nInputMode = INPUT_ALL;
    };

    explicit HEditBase(QWidget* pParent = nullptr);

    void SetUp(const Setup& setup) { m_Setup = setup; }
    const Setup& GetSetup() const { return m_Setup; }

    // Decimal mode only: the minus sign may be typed too (anywhere).
    void SetMinusAllowed(bool bMinus) { m_bMinus = bMinus; }
    bool IsMinusAllowed() const { return m_bMinus; }

    // Checks the text against the range and rewrites it when needed: text
    // that is not a whole number becomes the lower bound, a number outside
    // the range its nearer bound. Hexadecimal text is always rewritten, in
    // upper case at the set width. Empty text and a range of 0 to 0 are left
    // alone. True when the text was left as it was.
    bool ValidateRange();

signals:
    // The keyboard focus went elsewhere (not merely to a popup menu): the
    // moment for the owner to run ValidateRange.
    void FocusLost();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void inputMethodEvent(QInputMethodEvent* pEvent) override;

    // A key that types text: inserts what the input mode accepts of it.
    // Backspace and keys pressed with Ctrl always get the line edit's own
    // handling, so editing and clipboard shortcuts keep working.
    virtual void OnChar(QKeyEvent* pEvent);
    // The line edit's own handling of losing the focus.
    virtual void OnKillFocus(QFocusEvent* pEvent);
    // Modes other than 0-3: the character to insert for ch, or a null
    // character to drop it. Returns ch unchanged.
    virtual QChar FilterChar(QChar ch);

private:
    // The character the input mode lets through for ch, or a null character.
    QChar AcceptChar(QChar ch);
    QString AcceptText(const QString& strText);

    Setup m_Setup;
    bool m_bMinus = false;
};
