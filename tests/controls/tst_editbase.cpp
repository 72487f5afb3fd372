/*
 * Checks an edit field that filters characters by input mode as they are typed and corrects its
 * number to a range on request. Apart from the Tab and focus tests, each test configures an edit
 * through MakeSetup and SetUp, feeds it text and compares what is left. Filtering and range
 * checking are separate steps: typed and composed characters pass the filter at once, while
 * setText and pasting put text in unfiltered, and ValidateRange has to be called to correct it.
 * The Tab and focus tests show a real window, because keyboard focus needs an active one.
 */
#include "controls/EditBase.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The default range 0..0 switches range checking off, as the last rows of validateRange_data show,
// so tests about typing alone can leave out the bounds.
HEditBase::Setup MakeSetup(int nInputMode, double dMin = 0, double dMax = 0, int nDigits = 0)
{
    HEditBase::Setup setup;
    setup.nDigits = nDigits;
    setup.dMin = dMin;
    setup.dMax = dMax;
    setup.nInputMode = nInputMode;
    return setup;
}

// Types each character as its own key press, as a keyboard does.
void Type(QWidget* pWidget, const QString& strText)
{
    // With Key_unknown the edit can judge only by the event's text, not by a key code. The events
    // go straight to pWidget, so it needs neither focus nor a shown window.
    for (const QChar ch : strText)
        QTest::sendKeyEvent(QTest::Click, pWidget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A derived edit with its own rule: letters become capitals, digits are
// refused and an x turns into a Tab, which must not be inserted either.
class CCapitalsEdit : public HEditBase
{
protected:
    // A null QChar means "refuse". The Tab returned for x checks the filter's result rather than
    // its input: the edit has to drop a Tab even when an override produces it.
    QChar FilterChar(QChar ch) override
    {
        if (ch.isDigit())
            return QChar();
        if (ch == u'x')
            return u'\t';
        return ch.toUpper();
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row.
class TestEditBase : public QObject
{
    Q_OBJECT

private slots:
    void validateRange_data();
    void validateRange();
    void typedCharacters_data();
    void typedCharacters();
    void refusedCharacterChangesNothing();
    void editingKeysAlwaysWork();
    void tabIsNeverInserted();
    void filterCharDecidesOtherModes();
    void composedTextIsFiltered();
    void pastedTextBypassesFilterUntilValidated();
    void focusLossIsReported();
};

void TestEditBase::validateRange_data()
{
    QTest::addColumn<int>("nMode");
    QTest::addColumn<int>("nDigits");
    QTest::addColumn<double>("dMin");
    QTest::addColumn<double>("dMax");
    QTest::addColumn<QString>("strText");
    QTest::addColumn<QString>("strExpected");
    // What ValidateRange returns: true when it left the text alone, false when it wrote the text
    // anew.
    QTest::addColumn<bool>("bUnchanged");

    const int nDec = HEditBase::INPUT_DECIMAL;
    const int nHex = HEditBase::INPUT_HEX;
    // The width of 90 in the decimal rows has no effect on the result: 5 becomes "10", without
    // leading zeros.
    QTest::newRow("below range") << nDec << 90 << 10.0 << 90.0 << "5"
                                 << "10" << false;
    QTest::newRow("above range") << nDec << 90 << 10.0 << 90.0 << "95"
                                 << "90" << false;
    QTest::newRow("in range") << nDec << 90 << 10.0 << 90.0 << "45"
                              << "45" << true;
    // The bounds belong to the range, so 90 passes untouched.
    QTest::newRow("bounds themselves") << nDec << 90 << 10.0 << 90.0 << "90"
                                       << "90" << true;
    QTest::newRow("letter after number") << nDec << 90 << 10.0 << 90.0 << "4a"
                                         << "10" << false;
    QTest::newRow("no digits") << nDec << 90 << 10.0 << 90.0 << "abc"
                               << "10" << false;
    QTest::newRow("blanks only") << nDec << 90 << 10.0 << 90.0 << "  "
                                 << "10" << false;
    // One trailing blank makes the whole text invalid, and invalid text becomes the minimum. A
    // reading that stopped at the blank would have found 45 and kept it.
    QTest::newRow("trailing blank") << nDec << 90 << 10.0 << 90.0 << "45 "
                                    << "10" << false;
    // Leading blanks and a plus sign are accepted, and the text stays as typed instead of being
    // tidied to "45".
    QTest::newRow("leading blanks") << nDec << 90 << 10.0 << 90.0 << "  45"
                                    << "  45" << true;
    QTest::newRow("plus sign") << nDec << 90 << 10.0 << 90.0 << "+45"
                               << "+45" << true;
    QTest::newRow("negative") << nDec << 90 << 10.0 << 90.0 << "-45"
                              << "10" << false;
    QTest::newRow("decimal point") << nDec << 90 << 10.0 << 90.0 << "45.5"
                                   << "10" << false;
    // Forty nines fit no built-in integer type. Such a number counts as too large and gives the
    // maximum, not the minimum that unreadable text gives.
    QTest::newRow("huge number") << nDec << 90 << 10.0 << 90.0 << QString(40, u'9') << "90"
                                 << false;
    // Empty text is left empty and counts as unchanged, in hex mode too, so a caller can still
    // meet an empty edit after validating.
    QTest::newRow("empty") << nDec << 90 << 10.0 << 90.0 << ""
                           << "" << true;
    // Bounds lose their fraction before use: 10.7 becomes 10, so 5 is corrected to "10" and not to
    // "11".
    QTest::newRow("bounds truncated") << nDec << 0 << 10.7 << 90.9 << "5"
                                      << "10" << false;
    QTest::newRow("negative range") << nDec << 0 << -20.0 << -5.0 << "-3"
                                    << "-5" << false;
    // Read as hex, 0x20 would be 32 and in range. Read as decimal it is invalid, so the minimum
    // comes out.
    QTest::newRow("ascii mode parses decimal")
        << int(HEditBase::INPUT_ASCII) << 0 << 10.0 << 90.0 << "0x20"
        << "10" << false;

    // Hex text is written back in capitals and padded with zeros to nDigits: ff with width 4 gives
    // 00FF.
    QTest::newRow("hex padded") << nHex << 4 << 0.0 << 65535.0 << "ff"
                                << "00FF" << false;
    QTest::newRow("hex above range") << nHex << 4 << 0.0 << 65535.0 << "10000"
                                     << "FFFF" << false;
    QTest::newRow("hex not digits") << nHex << 4 << 0.0 << 65535.0 << "zz"
                                    << "0000" << false;
    // Text that is already right still returns false, because hex mode rewrites it anyway. In hex
    // mode false therefore does not mean that the value was wrong.
    QTest::newRow("hex already right") << nHex << 4 << 0.0 << 65535.0 << "00FF"
                                       << "00FF" << false;
    QTest::newRow("hex prefix") << nHex << 4 << 0.0 << 65535.0 << "0x1a"
                                << "001A" << false;
    QTest::newRow("hex bare prefix") << nHex << 4 << 1.0 << 65535.0 << "0x"
                                     << "0001" << false;
    QTest::newRow("hex trailing blank") << nHex << 4 << 0.0 << 65535.0 << "ff "
                                        << "0000" << false;
    // The minimum is written in hex as well: 16 appears as "10".
    QTest::newRow("hex below range") << nHex << 2 << 16.0 << 255.0 << "5"
                                     << "10" << false;
    QTest::newRow("hex empty") << nHex << 4 << 0.0 << 65535.0 << ""
                               << "" << true;
    // Width 0 means no padding, so 00f shrinks to F. Widths are minimums and never cut digits:
    // with width 1, 0ff still gives FF.
    QTest::newRow("hex width 0") << nHex << 0 << 0.0 << 65535.0 << "00f"
                                 << "F" << false;
    QTest::newRow("hex width 1") << nHex << 1 << 0.0 << 65535.0 << "0ff"
                                 << "FF" << false;
    QTest::newRow("hex width 8") << nHex << 8 << 0.0 << 65535.0 << "ff"
                                 << "000000FF" << false;
    // Widths of 9 and -1 lie outside the usable 0..8 and fall back to two digits, so f gives 0F.
    QTest::newRow("hex width 9") << nHex << 9 << 0.0 << 65535.0 << "f"
                                 << "0F" << false;
    QTest::newRow("hex width negative") << nHex << -1 << 0.0 << 65535.0 << "f"
                                        << "0F" << false;
    // A negative value is written as its 32-bit two's complement: 2^32 - 255 is FFFFFF01. The
    // width of 2 does not shorten it.
    QTest::newRow("hex negative value") << nHex << 2 << -255.0 << 255.0 << "-ff"
                                        << "FFFFFF01" << false;

    // With both bounds 0 nothing is checked or rewritten: even zz in hex mode stays and counts as
    // unchanged.
    QTest::newRow("range 0..0 decimal") << nDec << 0 << 0.0 << 0.0 << "abc"
                                        << "abc" << true;
    QTest::newRow("range 0..0 hex") << nHex << 4 << 0.0 << 0.0 << "zz"
                                    << "zz" << true;
    QTest::newRow("range 0..0 all") << int(HEditBase::INPUT_ALL) << 0 << 0.0 << 0.0 << "95"
                                    << "95" << true;
}

void TestEditBase::validateRange()
{
    QFETCH(int, nMode);
    QFETCH(int, nDigits);
    QFETCH(double, dMin);
    QFETCH(double, dMax);
    QFETCH(QString, strText);
    QFETCH(QString, strExpected);
    QFETCH(bool, bUnchanged);

    HEditBase edit;
    edit.SetUp(MakeSetup(nMode, dMin, dMax, nDigits));
    edit.setText(strText);
    // The call comes before the text comparison because it is what corrects the text.
    QCOMPARE(edit.ValidateRange(), bUnchanged);
    QCOMPARE(edit.text(), strExpected);
}

void TestEditBase::typedCharacters_data()
{
    QTest::addColumn<int>("nMode");
    QTest::addColumn<bool>("bMinus");
    QTest::addColumn<QString>("strTyped");
    QTest::addColumn<QString>("strExpected");

    // Holds a digit, letters inside and outside a-f, a minus, a blank, an accented letter and an
    // Arabic-Indic three. Unicode calls the last one a digit too, yet decimal mode must refuse it.
    const QString strMixed = QStringLiteral("1a-F 9\u00E9x\u0663");
    QTest::newRow("all") << int(HEditBase::INPUT_ALL) << false << strMixed << strMixed;
    QTest::newRow("decimal") << int(HEditBase::INPUT_DECIMAL) << false << strMixed << "19";
    // The filter looks at one character at a time and not at its place, so a permitted minus gets
    // through anywhere, even at the end.
    QTest::newRow("decimal with minus") << int(HEditBase::INPUT_DECIMAL) << true << "-1-2a-"
                                        << "-1-2-";
    // Typing keeps the case as it is, a stays a; capitals come only with ValidateRange.
    QTest::newRow("hex") << int(HEditBase::INPUT_HEX) << false << strMixed << "1aF9";
    QTest::newRow("ascii") << int(HEditBase::INPUT_ASCII) << false << strMixed << "1a-F 9x";
}

void TestEditBase::typedCharacters()
{
    QFETCH(int, nMode);
    QFETCH(bool, bMinus);
    QFETCH(QString, strTyped);
    QFETCH(QString, strExpected);

    HEditBase edit;
    edit.SetUp(MakeSetup(nMode));
    edit.SetMinusAllowed(bMinus);
    Type(&edit, strTyped);
    QCOMPARE(edit.text(), strExpected);
}

void TestEditBase::refusedCharacterChangesNothing()
{
    // Had the letter reached the line edit, it would have replaced the
    // selected text.
    HEditBase edit;
    edit.SetUp(MakeSetup(HEditBase::INPUT_DECIMAL));
    edit.setText(QStringLiteral("45"));
    edit.selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // A new key event starts out accepted. Clearing that first makes the later check prove that
    // the edit itself took the key; an ignored key would be passed on to the parent widget.
    press.ignore();
    QApplication::sendEvent(&edit, &press);
    QVERIFY(press.isAccepted());
    QCOMPARE(edit.text(), QStringLiteral("45"));
    QCOMPARE(edit.selectedText(), QStringLiteral("45"));
}

void TestEditBase::editingKeysAlwaysWork()
{
    HEditBase edit;
    edit.SetUp(MakeSetup(HEditBase::INPUT_DECIMAL));
    QTest::keyClicks(&edit, QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("2"));
    // The key is a letter, which decimal mode refuses as text, but with Ctrl it is a command and
    // has to get through.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit.selectedText(), QStringLiteral("2"));
    QTest::keyClicks(&edit, QStringLiteral("7"));
    QCOMPARE(edit.text(), QStringLiteral("7"));
}

void TestEditBase::tabIsNeverInserted()
{
    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    auto* pEdit = new HEditBase(&window);
    pLayout->addWidget(pEdit);
    // Gives Tab a second edit to move the focus to, as in a real form.
    pLayout->addWidget(new HEditBase(&window));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    pEdit->setFocus();
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier})
        QTest::sendKeyEvent(QTest::Click, pEdit, Qt::Key_Tab, QStringLiteral("\t"), modifiers);
    // Here only the text says Tab, not the key code, so the character itself has to be refused.
    Type(pEdit, QStringLiteral("\t"));
    QCOMPARE(pEdit->text(), QString());
}

void TestEditBase::filterCharDecidesOtherModes()
{
    CCapitalsEdit edit;
    // Mode 7 leaves the decision to FilterChar: a and b become capitals, 1 is refused, the Tab
    // made from x is dropped and the accented letter becomes its capital.
    edit.SetUp(MakeSetup(7));
    Type(&edit, QStringLiteral("ab1x\u00E9"));
    QCOMPARE(edit.text(), QStringLiteral("AB\u00C9"));
}

void TestEditBase::composedTextIsFiltered()
{
    HEditBase edit;
    edit.SetUp(MakeSetup(HEditBase::INPUT_DECIMAL));
    QInputMethodEvent composed;
    // The escape takes exactly four hex digits, so this is 4, a, a micro sign and 5. The filter
    // picks out single characters and does not refuse the whole string.
    composed.setCommitString(QStringLiteral("4a\u00B55"));
    QApplication::sendEvent(&edit, &composed);
    QCOMPARE(edit.text(), QStringLiteral("45"));
}

void TestEditBase::pastedTextBypassesFilterUntilValidated()
{
    HEditBase edit;
    edit.SetUp(MakeSetup(HEditBase::INPUT_DECIMAL, 10, 90, 90));
    QApplication::clipboard()->setText(QStringLiteral("4x"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("4x"));
    // 4x is no number, so validation replaces it with the minimum, 10.
    QVERIFY(!edit.ValidateRange());
    QCOMPARE(edit.text(), QStringLiteral("10"));
}

void TestEditBase::focusLossIsReported()
{
    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    auto* pEdit = new HEditBase(&window);
    auto* pOther = new HEditBase(&window);
    pLayout->addWidget(pEdit);
    pLayout->addWidget(pOther);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy lost(pEdit, &HEditBase::FocusLost);

    pEdit->setFocus();
    // A context menu opening takes the focus for a moment only.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    // Only the event is sent; the focus itself stays on pEdit. That is why the next setFocus still
    // causes a real loss, which brings the count to exactly 1.
    QApplication::sendEvent(pEdit, &popup);
    QCOMPARE(lost.count(), 0);

    pOther->setFocus();
    QCOMPARE(lost.count(), 1);
}

// Creates the QApplication that widgets need, then runs the slots. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestEditBase)
#include "tst_editbase.moc"
