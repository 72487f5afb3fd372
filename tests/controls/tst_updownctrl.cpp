/*
 * Checks a spin control that steps the number in an HEditBase by a set step and keeps it within a
 * range. The edit is handed to the control when that is made, and from then on the text and the
 * position have to agree. Stepping and SetPos write to the edit, while GetPos reads the text back,
 * so typed text counts without further calls. The range is set before a position or text is given.
 */
#include "controls/EditBase.h"
#include "controls/UpDownCtrl.h"

#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

namespace {

// Where the style draws one of the two arrows.
QPoint ArrowCenter(HUpDownCtrl& spin, QStyle::SubControl arrow)
{
    // The test has to ask the style with the same options the control paints with. Frame and
    // button symbols shift the arrows, so a different value here could make the click miss.
    QStyleOptionSpinBox option;
    option.initFrom(&spin);
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown |
                         QStyle::SC_SpinBoxEditField;
    option.frame = spin.hasFrame();
    option.buttonSymbols = spin.buttonSymbols();
    return spin.style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, &spin).center();
}

} // namespace

class TestUpDownCtrl : public QObject
{
    Q_OBJECT

private slots:
    void stepsByItsStepWithinRange_data();
    void stepsByItsStepWithinRange();
    void typedTextBecomesPosition_data();
    void typedTextBecomesPosition();
    void setPosClampsAndShows();
};

void TestUpDownCtrl::stepsByItsStepWithinRange_data()
{
    QTest::addColumn<QString>("strStart");
    QTest::addColumn<QString>("strInput");
    QTest::addColumn<QString>("strExpected");

    QTest::newRow("up arrow") << "80"
                              << "mouse up"
                              << "85";
    QTest::newRow("down arrow") << "80"
                                << "mouse down"
                                << "75";
    QTest::newRow("up key") << "80"
                            << "key up"
                            << "85";
    QTest::newRow("down key") << "80"
                              << "key down"
                              << "75";
    QTest::newRow("page up is one step") << "80"
                                         << "page up"
                                         << "85";
    // The last step is shortened: 87 + 5 would be 92, so it ends at 90. It still counts as one
    // step in the Stepped signal.
    QTest::newRow("stops at the top") << "87"
                                      << "key up"
                                      << "90";
    QTest::newRow("stops at the bottom") << "12"
                                         << "key down"
                                         << "10";
    QTest::newRow("no step past the top") << "90"
                                          << "mouse up"
                                          << "90";
    QTest::newRow("no step below the bottom") << "10"
                                              << "key down"
                                              << "10";
}

void TestUpDownCtrl::stepsByItsStepWithinRange()
{
    QFETCH(QString, strStart);
    QFETCH(QString, strInput);
    QFETCH(QString, strExpected);

    // Made without a parent because the control becomes its parent, as setPosClampsAndShows
    // checks. The test must not delete it.
    auto* pEdit = new HEditBase;
    HUpDownCtrl spin(pEdit);
    spin.SetRange(10, 90);
    spin.SetStep(5);
    // The arrows are located from the control's actual size, so resizing has to come before
    // ArrowCenter is called.
    spin.resize(spin.sizeHint().width() * 2, spin.sizeHint().height());
    spin.show();
    QVERIFY(QTest::qWaitForWindowActive(&spin));
    // The start value goes in as text, so each step has to begin from what the edit holds and not
    // from a position set earlier.
    pEdit->setText(strStart);
    QSignalSpy stepped(&spin, &HUpDownCtrl::Stepped);

    if (strInput == u"mouse up")
        QTest::mouseClick(&spin, Qt::LeftButton, {}, ArrowCenter(spin, QStyle::SC_SpinBoxUp));
    else if (strInput == u"mouse down")
        QTest::mouseClick(&spin, Qt::LeftButton, {}, ArrowCenter(spin, QStyle::SC_SpinBoxDown));
    else if (strInput == u"key up")
        QTest::keyClick(&spin, Qt::Key_Up);
    else if (strInput == u"key down")
        QTest::keyClick(&spin, Qt::Key_Down);
    else
        QTest::keyClick(&spin, Qt::Key_PageUp);

    QCOMPARE(pEdit->text(), strExpected);
    QCOMPARE(spin.GetPos(), strExpected.toInt());
    // Stepped comes once for a step that changes the number and not at all at a bound, where the
    // number stays the same.
    QCOMPARE(stepped.count(), strExpected == strStart ? 0 : 1);
}

void TestUpDownCtrl::typedTextBecomesPosition_data()
{
    QTest::addColumn<QString>("strText");
    QTest::addColumn<int>("nPos");

    QTest::newRow("number in range") << "35" << 35;
    // Typed numbers out of range are not clamped: 7 gives the last valid position, 40, and not the
    // minimum 10. Unreadable and empty text do the same.
    QTest::newRow("below range") << "7" << 40;
    QTest::newRow("above range") << "99" << 40;
    QTest::newRow("not a number") << "4x" << 40;
    QTest::newRow("empty") << "" << 40;
}

void TestUpDownCtrl::typedTextBecomesPosition()
{
    QFETCH(QString, strText);
    QFETCH(int, nPos);

    auto* pEdit = new HEditBase;
    HUpDownCtrl spin(pEdit);
    spin.SetRange(10, 90);
    spin.SetPos(40);
    pEdit->setText(strText);
    QCOMPARE(spin.GetPos(), nPos);
    // Asking for the position leaves the text alone, so a half-typed number is not overwritten.
    QCOMPARE(pEdit->text(), strText);
}

void TestUpDownCtrl::setPosClampsAndShows()
{
    auto* pEdit = new HEditBase;
    HUpDownCtrl spin(pEdit);
    QCOMPARE(spin.GetBuddy(), pEdit);
    QCOMPARE(pEdit->parent(), &spin);
    spin.SetRange(10, 90);
    spin.SetPos(95);
    QCOMPARE(spin.GetPos(), 90);
    QCOMPARE(pEdit->text(), QStringLiteral("90"));
    // Narrowing the range moves the position at once: 90 lies above 50, so both position and text
    // become 50 without another SetPos.
    spin.SetRange(20, 50);
    QCOMPARE(spin.GetPos(), 50);
    QCOMPARE(pEdit->text(), QStringLiteral("50"));
    // The Qt property has to agree with GetPos for code that reads the control by property name.
    QCOMPARE(spin.property("value").toInt(), 50);
}

QTEST_MAIN(TestUpDownCtrl)
#include "tst_updownctrl.moc"
