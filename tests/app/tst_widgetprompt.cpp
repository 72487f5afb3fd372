/*
 * Checks that message boxes stay within the screen whatever the length of their text, and that the
 * file dialog makes a typed folder and takes its title from the request. ShowMessage blocks until
 * its box is closed, so the message tests go through ShowAndInspect, which looks at the box and
 * closes it from a timer. The file dialog tests use CRequestFileDialog directly, without showing
 * it.
 */
#include "app/RequestFileDialog.h"
#include "app/WidgetPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// The real message boxes and file dialogs, offscreen.
class TestWidgetPrompt : public QObject
{
    Q_OBJECT

private slots:
    void longMessageFitsTheScreen_data();
    void longMessageFitsTheScreen();
    void shortMessageIsWhole();
    void typedFolderIsMade();
    void requestTitlesTheDialog();

private:
    // Shows strText with the prompt and runs inspect on the box before OK,
    // Yes or No closes it.
    void ShowAndInspect(const QString& strText, PromptStyle style,
                        const std::function<void(QMessageBox*)>& inspect);
};

void TestWidgetPrompt::ShowAndInspect(const QString& strText, PromptStyle style,
                                      const std::function<void(QMessageBox*)>& inspect)
{
    // A failed QVERIFY inside the lambda leaves just the lambda, so this flag tells the outer
    // function whether a box was found.
    bool bInspected = false;
    QObject context;
    // Has to be set up before ShowMessage, whose event loop then runs it. Should ShowMessage
    // return without such a loop, the end of context cancels the call, which would otherwise use
    // local variables that are gone.
    QTimer::singleShot(0, &context, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(pBox);
        bInspected = true;
        inspect(pBox);
        // Closes the box whatever buttons it has and lets ShowMessage return. A check that fails
        // in inspect returns from inspect alone, so this still runs and the test does not hang.
        pBox->done(QMessageBox::No);
    });
    CWidgetPrompt prompt;
    prompt.ShowMessage(nullptr, strText, style);
    QVERIFY(bInspected);
}

void TestWidgetPrompt::longMessageFitsTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("lastLine"); // a line that stays in sight

    // The 47 paragraphs, joined by blank lines, make 93 lines even before any is wrapped.
    QStringList tooLong;
    for (int i = 1; i <= 47; ++i)
        tooLong << QStringLiteral("/home/user/takes/announcement-%1.wav is 12.00 seconds long, "
                                  "more than the 10.00 seconds a slot holds.")
                       .arg(i);
    QTest::newRow("47 long sounds")
        << tooLong.join(QStringLiteral("\n\n")) << int(PromptStyle::WarningOk) << QString();
    QStringList names;
    for (int i = 1; i <= 47; ++i)
        names << QStringLiteral("take-%1-8k.wav").arg(i);
    // Shortening must spare the last line: without "Replace them?" the user would not know what
    // the buttons answer.
    QTest::newRow("question over 47 names")
        << QStringLiteral("These files are in /home/user already:\n%1\nReplace them?")
               .arg(names.join(QLatin1Char('\n')))
        << int(PromptStyle::QuestionYesNoCancel) << QStringLiteral("Replace them?");
    // 15,000 characters without a line break, so counting the breaks in the text is not enough to
    // tell how tall it gets.
    QTest::newRow("one long paragraph")
        << QStringLiteral("word ").repeated(3000) << int(PromptStyle::ErrorOk) << QString();
}

// A message taller than the screen shows its first lines and has the whole
// text in its details, and the box stays within the screen, details open.
void TestWidgetPrompt::longMessageFitsTheScreen()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(QString, lastLine);
    ShowAndInspect(text, PromptStyle(style), [&](QMessageBox* pBox) {
        const QRect available = pBox->screen()->availableGeometry();
        QVERIFY2(pBox->frameGeometry().height() <= available.height(),
                 qPrintable(QStringLiteral("%1 px on %2")
                                .arg(pBox->frameGeometry().height())
                                .arg(available.height())));
        QCOMPARE(pBox->detailedText(), text);
        QVERIFY(pBox->text().startsWith(text.left(20)));
        // Rows with no line to keep pass a null string, and every text ends with that.
        QVERIFY(pBox->text().endsWith(lastLine));
        // QMessageBox adds the details button itself and gives it the action role, which tells it
        // from OK, Yes, No and Cancel.
        QAbstractButton* pDetails = nullptr;
        for (QAbstractButton* pButton : pBox->buttons()) {
            if (pBox->buttonRole(pButton) == QMessageBox::ActionRole)
                pDetails = pButton;
        }
        QVERIFY(pDetails);
        // Opening the details makes the box grow, so its size is checked again afterwards.
        pDetails->click();
        QVERIFY(pBox->frameGeometry().height() <= available.height());
        QVERIFY(pBox->frameGeometry().width() <= available.width());
    });
}

// A text that fits is shown unchanged, and there are no details to repeat it.
void TestWidgetPrompt::shortMessageIsWhole()
{
    const QString strText = QStringLiteral("Cannot write /tmp/x.wav: No space left on device");
    ShowAndInspect(strText, PromptStyle::ErrorOk, [&](QMessageBox* pBox) {
        QCOMPARE(pBox->text(), strText);
        QVERIFY(pBox->detailedText().isEmpty());
    });
}

// A folder to save into may be typed before it exists: accepting makes it.
void TestWidgetPrompt::typedFolderIsMade()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileDialogRequest request;
    // Saving together with bFolder asks for a folder to write into, which need not exist yet.
    request.bOpen = false;
    request.bFolder = true;
    request.strFolder = dir.path();
    CRequestFileDialog dialog(nullptr, request, false);
    // Enters a name that is not in the folder yet, as a user would type it; accept() then has to
    // create it.
    dialog.selectFile(QStringLiteral("spoken"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("spoken"))).isDir());
    // The selection must be the new folder itself, not the one it was made in.
    QCOMPARE(dialog.selectedFiles(), QStringList{dir.filePath(QStringLiteral("spoken"))});
}

void TestWidgetPrompt::requestTitlesTheDialog()
{
    FileDialogRequest request;
    request.bOpen = false;
    request.bFolder = true;
    request.strTitle = QStringLiteral("Folder for the spoken phrases");
    CRequestFileDialog titled(nullptr, request, false);
    QCOMPARE(titled.windowTitle(), request.strTitle);
}

QTEST_MAIN(TestWidgetPrompt)
#include "tst_widgetprompt.moc"
