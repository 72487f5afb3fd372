#include "EditBase.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <climits>
#include <cmath>

namespace {

// Characters are classified by their ASCII codes alone, so no locale's
// digits or letters slip through.
bool IsBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The value of c as a digit of nBase (10 or 16), or -1.
int DigitValue(char16_t c, int nBase)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (nBase == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (nBase == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

struct ParsedNumber
{
    double dValue = 0;
    bool bWhole = false; // the number is the whole text: nothing is left over
};

// Reads an integer as the C library does: leading blanks, an optional sign,
// for base 16 an optional 0x or 0X, then digits up to the first character
// that is not one. Text without digits is all left over.
ParsedNumber ParseInteger(const QString& strText, int nBase)
{
    const qsizetype nLength = strText.size();
    qsizetype i = 0;
    while (i < nLength && IsBlank(strText[i].unicode()))
        ++i;
    bool bNegative = false;
    if (i < nLength && (strText[i] == u'+' || strText[i] == u'-')) {
        bNegative = strText[i] == u'-';
        ++i;
    }
    // "0x" only counts as a prefix when a digit follows; otherwise the 0 is
    // the number and the x is left over.
    if (nBase == 16 && i + 2 < nLength && strText[i] == u'0' &&
        (strText[i + 1] == u'x' || strText[i + 1] == u'X') &&
        DigitValue(strText[i + 2].unicode(), 16) >= 0)
        i += 2;

    ParsedNumber number;
    const qsizetype nFirstDigit = i;
    for (; i < nLength; ++i) {
        const int nDigit = DigitValue(strText[i].unicode(), nBase);
        if (nDigit < 0)
            break;
        number.dValue = number.dValue * nBase + nDigit;
    }
    if (i == nFirstDigit)
        return ParsedNumber();
    if (bNegative)
        number.dValue = -number.dValue;
    number.bWhole = i == nLength;
    return number;
}

// Truncation toward zero, held inside the range of int.
int TruncateToInt(double dValue)
{
    return static_cast<int>(std::trunc(qBound(double(INT_MIN), dValue, double(INT_MAX))));
}

// Upper-case hexadecimal as "%X" (nDigits 0 or 1) or "%0nX" (nDigits 2 to 8;
// any other count gives 2 digits) prints it: a negative value shows its
// 32-bit two's complement.
QString HexText(double dValue, int nDigits)
{
    const int nWidth =
        nDigits <= 1 && nDigits >= 0 ? 1 : (nDigits <= 8 && nDigits >= 2 ? nDigits : 2);
    const auto nBits = static_cast<quint32>(TruncateToInt(dValue));
    return QString::number(nBits, 16).toUpper().rightJustified(nWidth, u'0');
}

} // namespace

HEditBase::HEditBase(QWidget* pParent) : QLineEdit(pParent)
{
}

bool HEditBase::ValidateRange()
{
    if (m_Setup.dMin == 0 && m_Setup.dMax == 0)
        return true;
    const QString strText = text();
    if (strText.isEmpty())
        return true;

    if (m_Setup.nInputMode == INPUT_HEX) {
        const ParsedNumber number = ParseInteger(strText, 16);
        const double dValue =
            number.bWhole ? qBound(m_Setup.dMin, number.dValue, m_Setup.dMax) : m_Setup.dMin;
        setText(HexText(dValue, m_Setup.nDigits));
        return false;
    }

    const ParsedNumber number = ParseInteger(strText, 10);
    if (!number.bWhole || number.dValue < m_Setup.dMin) {
        setText(QString::number(TruncateToInt(m_Setup.dMin)));
        return false;
    }
    if (number.dValue > m_Setup.dMax) {
        setText(QString::number(TruncateToInt(m_Setup.dMax)));
        return false;
    }
    return true;
}

void HEditBase::keyPressEvent(QKeyEvent* pEvent)
{
    // Keys that type no character (arrows, Delete, Enter, Escape...) keep the
    // line edit's own handling; the filter is for characters.
    const QString strText = pEvent->text();
    const bool bTypesCharacter =
        !strText.isEmpty() && (strText.front().isPrint() || strText.front() == u'\t' ||
                               pEvent->key() == Qt::Key_Backspace);
    if (bTypesCharacter)
        OnChar(pEvent);
    else
        QLineEdit::keyPressEvent(pEvent);
}

void HEditBase::OnChar(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_Backspace || (pEvent->modifiers() & Qt::ControlModifier)) {
        QLineEdit::keyPressEvent(pEvent);
        return;
    }
    const QString strAccepted = AcceptText(pEvent->text());
    if (strAccepted.isEmpty()) {
        // A refused character does nothing at all: no edit, no beep, and the
        // key goes no further.
        pEvent->accept();
        return;
    }
    if (strAccepted == pEvent->text()) {
        QLineEdit::keyPressEvent(pEvent);
        return;
    }
    QKeyEvent accepted(pEvent->type(), pEvent->key(), pEvent->modifiers(), strAccepted,
                       pEvent->isAutoRepeat(), static_cast<quint16>(strAccepted.size()));
    QLineEdit::keyPressEvent(&accepted);
    pEvent->setAccepted(accepted.isAccepted());
}

void HEditBase::focusOutEvent(QFocusEvent* pEvent)
{
    OnKillFocus(pEvent);
    // A context menu opening takes the focus only for a moment: the user is
    // still editing.
    if (pEvent->reason() != Qt::PopupFocusReason)
        emit FocusLost();
}

void HEditBase::OnKillFocus(QFocusEvent* pEvent)
{
    QLineEdit::focusOutEvent(pEvent);
}

void HEditBase::inputMethodEvent(QInputMethodEvent* pEvent)
{
    if (m_Setup.nInputMode == INPUT_ALL) {
        QLineEdit::inputMethodEvent(pEvent);
        return;
    }
    // Composed text is typed text too: only what the mode accepts of it is
    // committed, and nothing shows while it is being composed.
    QInputMethodEvent filtered;
    filtered.setCommitString(AcceptText(pEvent->commitString()), pEvent->replacementStart(),
                             pEvent->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

QChar HEditBase::FilterChar(QChar ch)
{
    return ch;
}

QChar HEditBase::AcceptChar(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c == u'\t')
        return QChar();
    switch (m_Setup.nInputMode) {
    case INPUT_ALL:
        return ch;
    case INPUT_DECIMAL:
        return DigitValue(c, 10) >= 0 || (m_bMinus && c == u'-') ? ch : QChar();
    case INPUT_HEX:
        return DigitValue(c, 16) >= 0 ? ch : QChar();
    case INPUT_ASCII:
        return c < 128 ? ch : QChar();
    default: {
        const QChar filtered = FilterChar(ch);
        return filtered == u'\t' ? QChar() : filtered;
    }
    }
}

QString HEditBase::AcceptText(const QString& strText)
{
    QString strAccepted;
    for (const QChar ch : strText) {
        const QChar accepted = AcceptChar(ch);
        if (!accepted.isNull())
            strAccepted.append(accepted);
    }
    return strAccepted;
}
