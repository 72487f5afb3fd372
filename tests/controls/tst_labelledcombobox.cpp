// The labelled combo box as screen readers get it: its label and current
// choice as its name, the choice as its value, and actions that open and
// close its list.
#include "controls/LabelledComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QTest>

// Qt Test calls init and cleanup around each test function and each data row, so a changed label,
// choice or enabled state never reaches the next one.
class TestLabelledComboBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nameSaysLabelAndChoice_data();
    void nameSaysLabelAndChoice();
    void listIsItsOneChild();
    void actionsOpenAndCloseTheList_data();
    void actionsOpenAndCloseTheList();
    void setFocusActionFocusesIt();
    void disabledListOffersNoAction();
    void valueIsTheChoiceIndex();
    void labelIsInTheNameOnly();

private:
    // Gives the interface Qt keeps for the combo box. Qt owns it, so callers must not delete it,
    // and it ends with the widget.
    QAccessibleInterface* Accessible() const
    {
        return QAccessible::queryAccessibleInterface(m_pComboBox);
    }

    // Owned by the fixture: made in init, deleted in cleanup. It has no parent that would delete
    // it.
    CLabelledComboBox* m_pComboBox = nullptr;
};

void TestLabelledComboBox::init()
{
    m_pComboBox = new CLabelledComboBox;
    m_pComboBox->addItems({QStringLiteral("Low"), QStringLiteral("Standard")});
    m_pComboBox->show();
    // Opening the list needs a combo box that is on screen, so no test starts before the window is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_pComboBox));
}

void TestLabelledComboBox::cleanup()
{
    delete m_pComboBox;
    m_pComboBox = nullptr;
}

void TestLabelledComboBox::nameSaysLabelAndChoice_data()
{
    QTest::addColumn<QString>("strLabel");
    QTest::addColumn<int>("nChoice");
    QTest::addColumn<QString>("strName");

    QTest::newRow("label and first choice") << "Threshold" << 0 << "Threshold: Low";
    QTest::newRow("label and second choice") << "Threshold" << 1 << "Threshold: Standard";
    // Without a label the separator goes too: the name is "Standard", not ": Standard".
    QTest::newRow("no label: the choice alone") << "" << 1 << "Standard";
}

void TestLabelledComboBox::nameSaysLabelAndChoice()
{
    QFETCH(QString, strLabel);
    QFETCH(int, nChoice);
    QFETCH(QString, strName);

    m_pComboBox->SetLabel(strLabel);
    m_pComboBox->setCurrentIndex(nChoice);
    QAccessibleInterface* pAccessible = Accessible();
    QVERIFY(pAccessible);
    QCOMPARE(pAccessible->role(), QAccessible::ComboBox);
    QCOMPARE(pAccessible->text(QAccessible::Name), strName);
    // The value is the choice alone; only the name carries the label.
    QCOMPARE(pAccessible->text(QAccessible::Value), m_pComboBox->itemText(nChoice));
    QVERIFY(pAccessible->state().expandable);
    QVERIFY(pAccessible->state().focusable);
}

void TestLabelledComboBox::listIsItsOneChild()
{
    m_pComboBox->SetLabel(QStringLiteral("Threshold"));
    QAccessibleInterface* pAccessible = Accessible();
    QCOMPARE(pAccessible->childCount(), 1);
    QAccessibleInterface* pList = pAccessible->child(0);
    QVERIFY(pList);
    // The child stands for the view itself and is named by the label without the choice, unlike
    // the combo box.
    QCOMPARE(pList->object(), m_pComboBox->view());
    QCOMPARE(pList->text(QAccessible::Name), QStringLiteral("Threshold"));
    // child and indexOfChild have to agree, and an index past the only child gives null.
    QCOMPARE(pAccessible->indexOfChild(pList), 0);
    QCOMPARE(pAccessible->child(1), nullptr);
}

void TestLabelledComboBox::actionsOpenAndCloseTheList_data()
{
    QTest::addColumn<QString>("strAction");
    // Both actions have to toggle: the test sends the same one twice, first to open the list, then
    // to close it.
    QTest::newRow("Press") << QAccessibleActionInterface::pressAction();
    QTest::newRow("ShowMenu") << QAccessibleActionInterface::showMenuAction();
}

void TestLabelledComboBox::actionsOpenAndCloseTheList()
{
    QFETCH(QString, strAction);
    QAccessibleActionInterface* pActions = Accessible()->actionInterface();
    QVERIFY(pActions);
    QVERIFY(pActions->actionNames().contains(strAction));

    pActions->doAction(strAction);
    // The view sits inside a popup window of its own, so it is that window which has to appear.
    QVERIFY(QTest::qWaitForWindowExposed(m_pComboBox->view()->window()));
    QVERIFY(Accessible()->state().expanded);

    pActions->doAction(strAction);
    // Retries while events are processed, since the list need not be hidden by the time doAction
    // returns.
    QTRY_VERIFY(!m_pComboBox->view()->isVisible());
    QVERIFY(!Accessible()->state().expanded);
}

void TestLabelledComboBox::setFocusActionFocusesIt()
{
    // What the bus's GrabFocus does.
    m_pComboBox->activateWindow();
    // hasFocus is true only in the active window, so without this wait the last focus check could
    // fail for a reason that has nothing to do with the action.
    QVERIFY(QTest::qWaitForWindowActive(m_pComboBox));
    // Takes the focus away first, so that only the action can have brought it back.
    m_pComboBox->clearFocus();
    QVERIFY(!m_pComboBox->hasFocus());
    Accessible()->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QVERIFY(m_pComboBox->hasFocus());
    QVERIFY(!m_pComboBox->view()->isVisible());
}

void TestLabelledComboBox::disabledListOffersNoAction()
{
    m_pComboBox->setEnabled(false);
    QAccessibleActionInterface* pActions = Accessible()->actionInterface();
    QCOMPARE(pActions->actionNames(), QStringList());
    // An assistive tool may send an action without asking for the names first, so an empty list is
    // not enough: doAction itself has to do nothing.
    pActions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!m_pComboBox->view()->isVisible());
    QVERIFY(Accessible()->state().disabled);
}

// Screen readers speak a focused list's value change, with its name, only
// for an object that has a value; the value is the choice's index.
void TestLabelledComboBox::valueIsTheChoiceIndex()
{
    QAccessibleValueInterface* pValue = Accessible()->valueInterface();
    QVERIFY(pValue);
    QCOMPARE(pValue->currentValue().toInt(), 0);
    QCOMPARE(pValue->minimumValue().toInt(), 0);
    // The range runs from 0 to the item count less one: two items give 0..1.
    QCOMPARE(pValue->maximumValue().toInt(), 1);

    m_pComboBox->setFocus();
    QTest::keyClick(m_pComboBox, Qt::Key_Down);
    // The same interface pointer shows the new choice, so the value is read from the combo box on
    // each call and not stored.
    QCOMPARE(pValue->currentValue().toInt(), 1);
    QVERIFY(Accessible()->text(QAccessible::Name).endsWith(QStringLiteral("Standard")));

    pValue->setCurrentValue(0);
    QCOMPARE(m_pComboBox->currentIndex(), 0);
    // Out of range, or on a disabled list, nothing changes.
    pValue->setCurrentValue(5);
    // Disabled only after the 5 was tried, so each refusal has one cause: 5 is out of range, while
    // 1 would be valid and fails only because the list is disabled.
    m_pComboBox->setEnabled(false);
    pValue->setCurrentValue(1);
    QCOMPARE(m_pComboBox->currentIndex(), 0);
}

// A label would be read instead of the name, which carries the choice.
void TestLabelledComboBox::labelIsInTheNameOnly()
{
    QWidget form;
    // The ampersand marks the shortcut key and the colon is decoration. The name uses the plain
    // text given to SetLabel instead.
    auto* pLabel = new QLabel(QStringLiteral("&Threshold:"), &form);
    auto* pList = new CLabelledComboBox(&form);
    pList->addItem(QStringLiteral("Low"));
    pList->SetLabel(QStringLiteral("Threshold"));
    // For an ordinary widget the buddy link makes the QLabel its accessible label. Here that
    // relation has to be empty.
    pLabel->setBuddy(pList);
    QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pList);
    QVERIFY(pAccessible->relations(QAccessible::Label).isEmpty());
    QCOMPARE(pAccessible->text(QAccessible::Name), QStringLiteral("Threshold: Low"));
    // Other things keep their labels.
    auto* pOther = new QComboBox(&form);
    // A QLabel has one buddy, so this moves it to a plain QComboBox. The relation has to appear
    // there, which shows that only the labelled combo box suppresses it.
    pLabel->setBuddy(pOther);
    QCOMPARE(QAccessible::queryAccessibleInterface(pOther)->relations(QAccessible::Label).size(),
             1);
}

QTEST_MAIN(TestLabelledComboBox)
#include "tst_labelledcombobox.moc"
