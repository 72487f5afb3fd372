/*
 * Drives the real password dialog with simulated key strokes and button clicks. One test checks
 * how the password field is set up, the other what each button leaves in m_strPassword.
 */
#include "app/PassInputDlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestPassInputDlg : public QObject
{
    Q_OBJECT

private slots:
    void fieldIsMaskedAndLimited();
    void okTakesTheText_data();
    void okTakesTheText();
};

void TestPassInputDlg::fieldIsMaskedAndLimited()
{
    CPassInputDlg dialog;
    QLineEdit* pEdit = dialog.GetPasswordEdit();
    QCOMPARE(dialog.windowTitle(), QString("Password"));
    QVERIFY(dialog.m_strPassword.isEmpty());
    QCOMPARE(pEdit->echoMode(), QLineEdit::Password);
    // An input method could show the text while it is being composed, which would defeat the
    // masking.
    QVERIFY(!pEdit->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(dialog.focusWidget(), pEdit);

    // Of the 35 characters typed the field keeps 30 and drops the rest.
    QTest::keyClicks(pEdit, QString(35, QLatin1Char('k')));
    QCOMPARE(pEdit->text(), QString(30, QLatin1Char('k')));
}

void TestPassInputDlg::okTakesTheText_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("password");
    QTest::newRow("ok") << QDialogButtonBox::Ok << int(QDialog::Accepted) << "Pass Word";
    // After Cancel the password stays empty, although the text was typed into the field.
    QTest::newRow("cancel") << QDialogButtonBox::Cancel << int(QDialog::Rejected) << "";
}

void TestPassInputDlg::okTakesTheText()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    CPassInputDlg dialog;
    QTest::keyClicks(dialog.GetPasswordEdit(), "Pass Word");
    // The click takes the dialog's own way to accept or reject, and the result is set when it
    // returns, without an event loop.
    dialog.findChild<QDialogButtonBox*>()->button(button)->click();
    QTEST(dialog.result(), "result");
    QTEST(dialog.m_strPassword, "password");
}

QTEST_MAIN(TestPassInputDlg)
#include "tst_passinputdlg.moc"
