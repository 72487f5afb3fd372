/*
 * Drives the real main window through Qt Test, while file dialogs and message boxes are answered
 * from a script and opened sound outputs are only counted. A typical test opens the window, fills
 * phrases or files, queues the answers the command will ask for, and then acts by key, mouse, menu
 * action or direct call. Posted events are delivered next, and the checks read the grid, the
 * phrases, the prompt's records, the output count and the undo history. Answers must be queued
 * before the action that uses them. Phrases count from 0, but row 0 of the grid is its header, so
 * phrase 3 stands in row 4.
 */
#include "WindowTestBase.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "mainwnd/CapacityStatusBar.h"
#include "mainwnd/DesktopViewer.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/HelpFile.h"
#include "mainwnd/ImportVoiceChoice.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/PhrasePreviewPane.h"
#include "mainwnd/VocataDlg.h"
#include "optimize/widgets/OptimizeRulesDlg.h"
#include "share/WindowMessages.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {
// Records the value a gauge shows each time it is painted.
class CPaintedValues : public QObject
{
public:
    // Watching starts here, so paints that came before are not in the list. Qt drops the filter by
    // itself when this object is destroyed, which lets a test keep it as a local variable.
    explicit CPaintedValues(QProgressBar* pGauge) : m_pGauge(pGauge)
    {
        pGauge->installEventFilter(this);
    }
    // In the order painted, so the last entry is what the user sees now.
    QList<int> m_values;

protected:
    // Runs before the gauge handles the event, so the value noted is the one this paint is about
    // to draw.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pWatched == m_pGauge && pEvent->type() == QEvent::Paint)
            m_values.append(m_pGauge->value());
        // False passes the event on; true would swallow it and the gauge would not be painted.
        return false;
    }

private:
    // Not owned; the gauge belongs to the window and has to outlive the calls that read its value.
    QProgressBar* m_pGauge;
};
} // namespace

// The main window over a scripted prompt and scripted sound devices: what
// the grid and the status bar show, what keys and clicks on cells do, the
// Open/Play cell commands with their undo, and closing.
class TestVocataDlg : public CWindowTestBase
{
    Q_OBJECT

private slots:
    // Qt Test finds the tests by these private slots. A slot whose name ends in _data fills a
    // table for the slot of the same name without the ending, which then runs once per row, with
    // init() and cleanup() around each run. A test left out of this list does not run.
    void init();
    void cleanup();
    void sizeTexts_data();
    void sizeTexts();
    void capacityDisplay_data();
    void capacityDisplay();
    void gaugeShowsAnOpenedSetAtOnce();
    void gridWidths_data();
    void gridWidths();
    void cellActions_data();
    void cellActions();
    void playThatChangesNothingIsNoChange();
    void keysThatDoNothing_data();
    void keysThatDoNothing();
    void openThenCancelKeepsThePhrase();
    void badWaveIsRefusedAndThePhraseRestored();
    void goodImportPlaysAndMarksModified();
    void importThatCannotPlayIsKept();
    void titleCellSelectsEveryDataRow();
    void closingAsksOnceAndCancelStays();
    void escapeClosesFromEveryControl_data();
    void escapeClosesFromEveryControl();
    void fileKeysReachTheDataSetFromTheGrid_data();
    void fileKeysReachTheDataSetFromTheGrid();
    void helpWithoutAGuideSaysSo();
    void helpThatCannotBeShownSaysWhy_data();
    void helpThatCannotBeShownSaysWhy();
    void viewerExitCodes_data();
    void viewerExitCodes();
    void pressOnSelectedPathStartsADrag();
    void dataChangedMessages();
    void importAndConvert_data();
    void importAndConvert();
    void importAndConvertOfSeveralFiles_data();
    void importAndConvertOfSeveralFiles();
    void voicePresetIsRemembered();
    void filesSkippedAreNamedTogether();
    void phraseDialogsStartBesideTheDataFile();
    void previewFollowsTheRowAndThePanel();

private:
    // Gives phrase nPhrase a processed sound of nSamples samples.
    void GiveSound(int nPhrase, int nSamples, const QString& strText = QString());
    QPoint CellCenter(int nRow, int nColumn) const;
    void ClickCell(int nRow, int nColumn);
    QString WriteWave(const QString& strName, const QByteArray& image) const;
    // Looks the phrase up in the current set at each call, so the tests need not hold a pointer
    // across an import, an undo or the opening of another set.
    CPhrase* Phrase(int nPhrase) const { return m_pDlg->GetData()->GetPhrase(nPhrase); }
    // Half a second of a 16-bit stereo 44.1 kHz tone, as a recorder writes it.
    QString WriteStereoSource(const QString& strName) const;
    // The contrast ratio of two colours, as the accessibility guidelines
    // measure it (1 to 21).
    static double Contrast(const QColor& a, const QColor& b);
};

void TestVocataDlg::init()
{
    StartWindowTest();
}

// Qt Test calls this after a failed test too, so a test may return early and leave the window
// open.
void TestVocataDlg::cleanup()
{
    EndWindowTest();
}

// Writes the sound straight into the data, past the window: no undo step arises and the set does
// not count as modified, which several tests rely on. The grid does not learn of it either, so a
// test that reads cells or the status bar calls RefreshGrid() afterwards.
void TestVocataDlg::GiveSound(int nPhrase, int nSamples, const QString& strText)
{
    // One byte is one sample in this format, so the byte count is the sample count.
    const QByteArray image = CWaveBuilder::Standard(QByteArray(nSamples, '\x90'));
    CPhrase* pPhrase = Phrase(nPhrase);
    QVERIFY(pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
    pPhrase->CommitRawSound();
    // An empty text means the caller does not care about the path column, and the phrase's text is
    // left alone.
    if (!strText.isEmpty())
        pPhrase->SetText(strText);
}

// Takes rows and columns as the grid counts them, with the header as 0, while item() counts data
// cells from 0: row 4, column 3 is item(3, 2). Header cells have no such item, so both numbers
// must be at least 1. The point is in the viewport's coordinates.
QPoint TestVocataDlg::CellCenter(int nRow, int nColumn) const
{
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    // Scrolling comes first because the rectangle read next depends on the scroll position, and a
    // row out of view would give a point outside the viewport.
    pGrid->scrollToItem(pGrid->item(nRow - 1, nColumn - 1));
    return pGrid->visualItemRect(pGrid->item(nRow - 1, nColumn - 1)).center();
}

// Selects the cell and runs its command, if it has one. Callers send the posted events afterwards
// and only then check what the command did.
void TestVocataDlg::ClickCell(int nRow, int nColumn)
{
    QWidget* pViewport = m_pDlg->GetGrid()->viewport();
    const QPoint pos = CellCenter(nRow, nColumn);
    // A simulated click does not move the real cursor, but the grid can find its cell from where
    // the cursor is, as GetPointerRow() does. Both therefore have to point at the same cell.
    QCursor::setPos(pViewport->mapToGlobal(pos));
    QTest::mouseClick(pViewport, Qt::LeftButton, Qt::NoModifier, pos);
}

// Gives back the full path in the test's own folder, or an empty string when the file could not be
// written, so that a failed write shows up as a missing file in the calling test.
QString TestVocataDlg::WriteWave(const QString& strName, const QByteArray& image) const
{
    const QString strPath = m_pDir->filePath(strName);
    return WriteFile(strPath, image) ? strPath : QString();
}

// 22050 frames at 44100 a second make the half second. Channels, rate and sample width all differ
// from the 8-bit, one channel, 8000 Hz sound a phrase takes, so the file has to be converted
// before it can go in.
QString TestVocataDlg::WriteStereoSource(const QString& strName) const
{
    CWaveFormat format;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    // Two channels of two bytes each make a frame of 4 bytes, hence 176400 bytes a second.
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    QByteArray samples;
    for (int i = 0; i < 22050; ++i) {
        // A square wave: frames 0 to 49 are -8000, frames 50 to 99 are +8000, and so on. One
        // period is 100 frames, which is 441 Hz.
        const qint16 nValue = static_cast<qint16>(8000 * ((i / 50) % 2 ? 1 : -1));
        for (int nChannel = 0; nChannel < 2; ++nChannel)
            CWaveBuilder::AppendLe16(samples, static_cast<quint16>(nValue));
    }
    return WriteWave(strName, CWaveBuilder().Fmt(format).Data(samples).Image());
}

// Sizes are cut, not rounded, to one decimal: 1500 / 1024 is 1.46 and shows as 1.4, 2047 / 1024 is
// 1.999 and shows as 1.9. A sound that exists does not show as 0.0, though: 44 bytes, and 102, the
// last size below a tenth of a KB, are raised to 0.1.
void TestVocataDlg::sizeTexts_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("no sound") << 0 << "0.0 KB";
    QTest::newRow("empty sound") << 44 << "0.1 KB";
    QTest::newRow("102 bytes") << 102 << "0.1 KB";
    QTest::newRow("103 bytes") << 103 << "0.1 KB";
    QTest::newRow("1024 bytes") << 1024 << "1.0 KB";
    QTest::newRow("1500 bytes truncated") << 1500 << "1.4 KB";
    QTest::newRow("2047 bytes truncated") << 2047 << "1.9 KB";
}

// FormatSizeKb() is static, so no window is opened here.
void TestVocataDlg::sizeTexts()
{
    QFETCH(int, size);
    QFETCH(QString, text);
    QCOMPARE(CVocataDlg::FormatSizeKb(size), text);
}

// The set itself takes 256 bytes before any sound, so a sound image of capacity minus 256 fills it
// exactly. The gauge counts in units of two bytes: 256 gives 128. One byte too many, 3762325,
// halves to the same 1881162 as the full set, so only the text and the colour tell the last two
// rows apart.
void TestVocataDlg::capacityDisplay_data()
{
    QTest::addColumn<int>("soundImage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("gauge");
    QTest::addColumn<bool>("red");
    const int nCapacity = CD857Data::MAX_DATA_SIZE;
    QTest::newRow("empty set") << 0 << "   256 / 3762324 bytes" << 128 << false;
    QTest::newRow("at capacity") << nCapacity - 256 << "3762324 / 3762324 bytes" << nCapacity / 2
                                 << false;
    QTest::newRow("one byte over")
        << nCapacity - 255 << "3762325 / 3762324 bytes" << nCapacity / 2 << true;
}

void TestVocataDlg::capacityDisplay()
{
    QFETCH(int, soundImage);
    QFETCH(QString, text);
    QFETCH(int, gauge);
    QFETCH(bool, red);
    OpenWindow();
    // The column gives the whole image with its wave header, while GiveSound() wants samples only.
    // 0 leaves the phrase without any sound, not with an empty one.
    if (soundImage > 0)
        GiveSound(0, soundImage - CPhrase::WAVE_HEADER_SIZE);
    m_pDlg->RefreshGrid();
    QCOMPARE(m_pDlg->GetStatusBar()->GetSizeText()->text(), text);
    QCOMPARE(m_pDlg->GetStatusBar()->GetGauge()->value(), gauge);
    // Full to the last byte is still the normal colour; red begins one byte later.
    const QColor expected = red ? CCapacityStatusBar::kOverCapacityColor : QColor(1, 1, 1);
    CCapacityStatusBar* pBar = m_pDlg->GetStatusBar();
    QCOMPARE(pBar->GetSizeTextColor(), expected);
    QCOMPARE(pBar->GetSizeText()->palette().color(QPalette::WindowText), expected);
    // The gauge's fill turns red as well, not only its text.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Highlight})
        QCOMPARE(pBar->GetGauge()->palette().color(role) == CCapacityStatusBar::kOverCapacityColor,
                 red);
    // The red count stays readable: at least 4.5:1 against the status bar.
    QVERIFY(Contrast(expected, pBar->palette().color(QPalette::Window)) >= 4.5);
}

// A set given on the command line opens in the window already painted; the
// gauge shows it at the next paint, small as its share of the memory is.
void TestVocataDlg::gaugeShowsAnOpenedSetAtOnce()
{
    // The file is made from a separate set, so that the window knows nothing of it until it is
    // opened below.
    CD857Data set;
    const QByteArray image = CWaveBuilder::Standard(QByteArray(20000, '\x90'));
    QVERIFY(set.GetPhrase(0)->ParseWave(reinterpret_cast<const quint8*>(image.constData()),
                                        image.size()));
    set.GetPhrase(0)->CommitRawSound();
    const QString strPath = m_pDir->filePath("small.D857");
    QVERIFY(set.WriteDataFile(strPath));

    OpenWindow();
    QProgressBar* pGauge = m_pDlg->GetStatusBar()->GetGauge();
    CPaintedValues painted(pGauge);
    // repaint() paints before it returns, so exactly one value is recorded here: 128, half of the
    // 256 bytes of an empty set.
    pGauge->repaint();
    QCOMPARE(painted.m_values, QList<int>({128}));

    m_pDlg->OpenDataFile(strPath);
    // Only events already waiting are handled and no time is allowed to pass. A gauge that climbed
    // to its value step by step would fail here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // 20000 samples, the 44-byte header and the 256 bytes of the set are 20300 bytes, which the
    // gauge shows as 10150.
    QVERIFY(pGauge->value() > 10000);
    QCOMPARE(painted.m_values.last(), pGauge->value());
}

// Works out the relative luminance of both colours and divides the lighter by the darker, so the
// order of the arguments does not matter.
double TestVocataDlg::Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& color) {
        // Undoes the sRGB curve, since luminance has to be summed from linear light. The input is
        // a channel from 0 to 1.
        const auto linear = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
               0.0722 * linear(color.blueF());
    };
    // The 0.05 keeps black from dividing by zero and sets the upper end of the scale: white on
    // black is 1.05 / 0.05 = 21.
    const double dA = luminance(a) + 0.05;
    const double dB = luminance(b) + 0.05;
    return qMax(dA, dB) / qMin(dA, dB);
}

// The stored text holds one width per column, each followed by a comma, starting with the header
// column. Columns past the end of the text get their default widths, but an entry that is no
// number counts as 0 and does not fall back to the default of 480.
void TestVocataDlg::gridWidths_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("two numbers") << "600,7000," << QList<int>({600, 7000, 960, 540, 540, 540});
    QTest::newRow("not a number") << "wide,7000," << QList<int>({0, 7000, 960, 540, 540, 540});
    QTest::newRow("none") << "" << QList<int>({480, 5580, 960, 540, 540, 540});
}

void TestVocataDlg::gridWidths()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, widths);
    // Has to be stored before the window opens, as the widths are taken over then.
    QVERIFY(m_pProfile->WriteProfileString("Vocata", "Grid_Width", stored));
    OpenWindow();
    QList<int> shown;
    for (int i = 0; i < m_pDlg->GetGrid()->GetColumnCount(); ++i)
        shown.append(m_pDlg->GetGrid()->GetColumnWidth(i));
    QCOMPARE(shown, widths);

    // Closing writes the widths back. All six are saved, also where only two were stored, and a
    // width of 0 is saved as 0.
    m_pDlg->reject();
    QString strSaved;
    for (int nWidth : widths)
        strSaved += QString::number(nWidth) + ',';
    QCOMPARE(m_pProfile->GetProfileString("Vocata", "Grid_Width"), strSaved);
}

// Play with a chain that changes nothing the data file keeps is no change:
// no undo step, and the set stays saved, also once the set is opened again
// and Play first reads the phrase's .wav file.
void TestVocataDlg::playThatChangesNothingIsNoChange()
{
    OpenWindow();
    // The import leaves phrase 3 with a path and a sound; saving afterwards makes the set
    // unmodified, so that any change Play makes can be seen.
    m_pDlg->ImportSoundFiles(
        3, {WriteWave("three.wav", CWaveBuilder::Standard(QByteArray(800, '\x90')))});
    QCoreApplication::sendPostedEvents();
    const QString strSet = m_pDir->filePath("set.D857");
    m_pPrompt->QueueFile(strSet);
    m_pDlg->OnFileSaveAs();
    QVERIFY(!m_pDlg->GetData()->IsModified());

    // The first pass plays in the set as just saved, the second in the same set read back from its
    // file.
    for (const bool bReopened : {false, true}) {
        if (bReopened)
            m_pDlg->OpenDataFile(strSet);
        // Counted after the set is reopened, so whatever opening does to the history is not blamed
        // on Play.
        const int nSteps = m_pDlg->GetHistory()->GetStepCount();
        ClickCell(4, CVocataDlg::COLUMN_PLAY);
        QCoreApplication::sendPostedEvents();
        QVERIFY2(m_pSound->m_nOutputsCreated > 0, "Play did not play");
        QVERIFY(!m_pDlg->GetData()->IsModified());
        QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), nSteps);
    }
}

// Of the cells tried here only Play acts, on Enter, on Space and on a single click. Path and Size
// take the same input as plain selection. The numbers are grid columns: 1 is the path, 2 the size
// and 4 Play.
void TestVocataDlg::cellActions_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("plays");
    QTest::newRow("Enter on Size only selects") << 2 << "enter" << false;
    QTest::newRow("Space on File Path only selects") << 1 << "space" << false;
    QTest::newRow("Enter on Play plays") << 4 << "enter" << true;
    // As after a dialog closes on a desktop that gives the window back its
    // keys but not its activation.
    QTest::newRow("Enter on Play plays in an inactive window") << 4 << "inactive enter" << true;
    QTest::newRow("Space on Play plays") << 4 << "space" << true;
    QTest::newRow("double-click on Play only selects") << 4 << "double-click" << false;
    QTest::newRow("click on Play plays") << 4 << "click" << true;
    QTest::newRow("click on Size only selects") << 2 << "click" << false;
}

void TestVocataDlg::cellActions()
{
    QFETCH(int, column);
    QFETCH(QString, input);
    QFETCH(bool, plays);
    OpenWindow();
    GiveSound(3, 800, "three.wav");
    m_pDlg->RefreshGrid();
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    // Row 4 is phrase 3. The cell is selected beforehand so that a key acts on it, and the same
    // selection must still be there at the end.
    pGrid->SelectCells(4, column, 4, column);
    pGrid->setFocus();
    QVERIFY(pGrid->hasFocus());

    if (input == "enter") {
        QTest::keyClick(pGrid, Qt::Key_Return);
    } else if (input == "inactive enter") {
        // A second window takes the activation away and is gone again when this block ends. The
        // key is sent to the grid directly, which stands for a desktop that delivers keys to a
        // window it has not activated.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!pGrid->hasFocus());
        QTest::keyClick(pGrid, Qt::Key_Return);
    } else if (input == "space") {
        QTest::keyClick(pGrid, Qt::Key_Space);
    } else if (input == "double-click") {
        const QPoint pos = CellCenter(4, column);
        QCursor::setPos(pGrid->viewport()->mapToGlobal(pos));
        // Built by hand because QTest's own double-click also sends presses and releases, and
        // those would count as a click on Play.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, pos,
                                pGrid->viewport()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        QApplication::sendEvent(pGrid->viewport(), &doubleClick);
    } else {
        ClickCell(4, column);
    }
    QCoreApplication::sendPostedEvents();

    // Exactly one output: a command run twice for one key or click would show as 2.
    QCOMPARE(m_pSound->m_nOutputsCreated, plays ? 1 : 0);
    // The panel's chain does nothing here: playing changes nothing kept.
    QVERIFY(!m_pDlg->GetData()->IsModified());
    int r1, c1, r2, c2;
    pGrid->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({4, column, 4, column}));
    QCOMPARE(m_pDlg->GetData()->GetCurrent(), 3);
    // In a dialog Enter can press a default button; here it must not close the window.
    QVERIFY(m_pDlg->isVisible());
}

// The first two rows press a key on the grid, the last on a button, since the keys are to have no
// effect wherever the focus is.
void TestVocataDlg::keysThatDoNothing_data()
{
    QTest::addColumn<bool>("inGrid");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F2 in the grid") << true << int(Qt::Key_F2) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+Delete in the grid")
        << true << int(Qt::Key_Delete) << int(Qt::ControlModifier);
    QTest::newRow("F2 on a button") << false << int(Qt::Key_F2) << int(Qt::NoModifier);
}

void TestVocataDlg::keysThatDoNothing()
{
    QFETCH(bool, inGrid);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    OpenWindow();
    QWidget* pTarget = m_pDlg->GetGrid();
    if (!inGrid) {
        // Any push button will do; the first one found is taken.
        pTarget = m_pDlg->findChild<QPushButton*>();
        QVERIFY(pTarget);
    }
    pTarget->setFocus();
    // A swallowed key never reaches a control, so nothing can refuse it; a
    // key nobody wants comes back refused by every control up to the window.
    QKeyEvent unwanted(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(pTarget, &unwanted);
    QVERIFY(!unwanted.isAccepted());
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(pTarget, &press);
    QVERIFY(press.isAccepted());
    QVERIFY(m_pDlg->isVisible());
}

// The phrase is filled before the dialog is cancelled, so that a command which cleared it first
// and failed to put it back would be noticed.
void TestVocataDlg::openThenCancelKeepsThePhrase()
{
    OpenWindow();
    GiveSound(3, 900, "kept.wav");
    m_pDlg->RefreshGrid();
    m_pPrompt->QueueFileCancel();
    ClickCell(4, CVocataDlg::COLUMN_OPEN);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(m_pPrompt->m_requests.size(), 1);
    QCOMPARE(m_pPrompt->m_requests[0].strFilter, QString("Sounds (*.wav)|*.wav||"));
    // The title gives the number of the phrase, 3, not the grid row that was clicked, 4.
    QCOMPARE(m_pPrompt->m_requests[0].strTitle, QString("Open a sound for No. 3"));
    QCOMPARE(Phrase(3)->GetText(), QString("kept.wav"));
    QCOMPARE(Phrase(3)->GetSound().size(), 900);
    QVERIFY(!m_pDlg->GetData()->IsModified());
    int r1, c1, r2, c2;
    m_pDlg->GetGrid()->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({4, 3, 4, 3}));
    // The focus must come back to the grid after the dialog, or the next key would go elsewhere.
    QVERIFY(m_pDlg->GetGrid()->hasFocus());
}

void TestVocataDlg::badWaveIsRefusedAndThePhraseRestored()
{
    OpenWindow();
    GiveSound(5, 700, "before.wav");
    CWaveFormat stereo;
    stereo.nChannels = 2;
    // Only the channel count differs from what is needed, as the message below shows: 8 bits and
    // 8000 Hz are right. One wrong value is enough for a refusal.
    const QString strBad =
        WriteWave("stereo.wav", CWaveBuilder().Fmt(stereo).Data(QByteArray(100, 'x')).Image());
    m_pPrompt->QueueFile(strBad);
    ClickCell(6, CVocataDlg::COLUMN_OPEN);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(
        m_pPrompt->m_messages[0].strText,
        QString(
            "Wav Format Error: 8-bit, 2 channels, 8000 Hz (needs PCM, 8-bit, 1 channel, 8000 Hz)"));
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::ErrorOk);
    // Text and sound are both back as they were, so the refused file leaves no half-changed phrase
    // behind.
    QCOMPARE(Phrase(5)->GetText(), QString("before.wav"));
    QCOMPARE(Phrase(5)->GetSound().size(), 700);
    QCOMPARE(m_pSound->m_nOutputsCreated, 0);
}

void TestVocataDlg::goodImportPlaysAndMarksModified()
{
    OpenWindow();
    // 1456 samples and the 44-byte header make 1500 bytes, which the size cell cuts to 1.4 KB.
    const QString strGood = WriteWave("good.wav", CWaveBuilder::Standard(QByteArray(1456, 'x')));
    m_pPrompt->QueueFile(strGood);
    ClickCell(2, CVocataDlg::COLUMN_OPEN);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(m_pPrompt->m_messages.size(), 0);
    QCOMPARE(Phrase(1)->GetText(), strGood);
    QCOMPARE(m_pSound->m_nOutputsCreated, 1);
    // The scripted output does not finish by itself before this check, so the phrase still counts
    // as playing.
    QVERIFY(Phrase(1)->IsPlaying());
    QVERIFY(m_pDlg->GetData()->IsModified());
    QCOMPARE(m_pDlg->GetData()->GetPhrasePath(), strGood);
    QCOMPARE(m_pDlg->GetGrid()->GetCellText(2, 1), strGood);
    QCOMPARE(m_pDlg->GetGrid()->GetCellText(2, 2), QString("1.4 KB"));
}

// No device to play on (none at all, or one another program holds): the
// imported sound is kept all the same, and the message says so.
void TestVocataDlg::importThatCannotPlayIsKept()
{
    OpenWindow();
    // Set before the click, because the import starts to play as part of the same command.
    m_pSound->m_nOutputOpenError = SOUND_ALLOCATED;
    const QString strGood = WriteWave("good.wav", CWaveBuilder::Standard(QByteArray(500, 'x')));
    m_pPrompt->QueueFile(strGood);
    ClickCell(2, CVocataDlg::COLUMN_OPEN);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QVERIFY2(m_pPrompt->m_messages.first().strText.startsWith(
                 "No. 1 was imported, but it could not be played:\n"),
             qPrintable(m_pPrompt->m_messages.first().strText));
    QCOMPARE(Phrase(1)->GetSound().size(), 500);
    QCOMPARE(Phrase(1)->GetText(), strGood);
    QVERIFY(m_pDlg->GetData()->IsModified());
    QCOMPARE(m_pDlg->GetGrid()->GetCellText(2, 2), QString("0.5 KB"));
    // The import is a step that can be undone even though playing failed. The row in the text is
    // the phrase number, so grid row 2 reads as row 1.
    QCOMPARE(m_pDlg->GetUndoAction()->text(), QString("&Undo Import on row 1"));
}

// A press on the title cell, where header row and header column meet, selects data cells only:
// rows 1 to 47, which are phrases 0 to 46, and columns 1 to 5. No single phrase is then current,
// which the data holds as -1.
void TestVocataDlg::titleCellSelectsEveryDataRow()
{
    OpenWindow();
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    // A point just inside the frame, in the grid's own coordinates and not the viewport's, since
    // the headers lie outside the viewport.
    const QPoint corner(pGrid->frameWidth() + 2, pGrid->frameWidth() + 2);
    QCursor::setPos(pGrid->mapToGlobal(corner));
    QCOMPARE(pGrid->GetPointerRow(), 0);
    QCOMPARE(pGrid->GetPointerColumn(), 0);
    // The press has to go to the child widget that covers the corner, as a real one would, with
    // the point mapped into that child.
    QWidget* pTarget = pGrid->childAt(corner);
    QVERIFY(pTarget);
    QTest::mousePress(pTarget, Qt::LeftButton, Qt::NoModifier, pTarget->mapFrom(pGrid, corner));
    QCoreApplication::sendPostedEvents();

    int r1, c1, r2, c2;
    pGrid->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({1, 1, 47, 5}));
    QCOMPARE(m_pDlg->GetData()->GetCurrent(), -1);
}

// Each attempt to close a modified set asks one question, so the count goes from 1 to 2. Cancel
// leaves the window open; No closes it without saving, and close() then returns true.
void TestVocataDlg::closingAsksOnceAndCancelStays()
{
    OpenWindow();
    m_pDlg->GetData()->SetModified(true);
    m_pPrompt->QueueAnswer(IDCANCEL);
    QTest::keyClick(m_pDlg.get(), Qt::Key_Escape);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QVERIFY(m_pDlg->isVisible());

    m_pPrompt->QueueAnswer(IDNO);
    QVERIFY(m_pDlg->close());
    QCOMPARE(m_pPrompt->m_messages.size(), 2);
    QCOMPARE(m_pPrompt->m_messages[1].style, PromptStyle::QuestionYesNoCancel);
    QVERIFY(!m_pDlg->isVisible());
    QCOMPARE(m_pDlg->result(), int(QDialog::Rejected));
}

// Numbers are the object names by which the panel's controls are found; grid and button are
// handled by name in the test.
void TestVocataDlg::escapeClosesFromEveryControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("grid") << "grid";
    QTest::newRow("button") << "button";
    QTest::newRow("panel check box") << "2202";
    QTest::newRow("panel list") << "2101";
    QTest::newRow("panel level field") << "1087";
}

void TestVocataDlg::escapeClosesFromEveryControl()
{
    QFETCH(QString, control);
    OpenWindow();
    TurnOnEveryRule();
    QWidget* pFocus = control == "grid"     ? m_pDlg->GetGrid()
                      : control == "button" ? m_pDlg->findChild<QPushButton*>()
                                            : m_pDlg->GetOptions()->findChild<QWidget*>(control);
    QVERIFY(pFocus);
    pFocus->setFocus();
    // Qt gives no focus to a disabled control, so this makes sure that Escape really starts from
    // the chosen one and has to find its way up to the window.
    QCOMPARE(QApplication::focusWidget(), pFocus);
    m_pDlg->GetData()->SetModified(true);

    // The save question comes first; Cancel keeps the window open.
    m_pPrompt->QueueAnswer(IDCANCEL);
    QTest::keyClick(pFocus, Qt::Key_Escape);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::QuestionYesNoCancel);
    QVERIFY(m_pDlg->isVisible());

    m_pPrompt->QueueAnswer(IDNO);
    QTest::keyClick(pFocus, Qt::Key_Escape);
    QCOMPARE(m_pPrompt->m_messages.size(), 2);
    QVERIFY(!m_pDlg->isVisible());
    QCOMPARE(m_pDlg->result(), int(QDialog::Rejected));
}

void TestVocataDlg::fileKeysReachTheDataSetFromTheGrid_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("fileDialogs");
    // New and Open first ask about the unsaved set (answered Cancel here);
    // Save of an untitled set goes straight to the file dialog.
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << 1 << 0;
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << 1 << 0;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << 0 << 1;
}

// The selection stands on a Play cell, so a key taken for a cell command would open an output; the
// last check rules that out. For Ctrl+N and Ctrl+O the cancelled question must also stop the
// command before any file dialog, hence 1 question and 0 dialogs.
void TestVocataDlg::fileKeysReachTheDataSetFromTheGrid()
{
    QFETCH(int, key);
    QFETCH(int, questions);
    QFETCH(int, fileDialogs);
    OpenWindow();
    m_pDlg->GetData()->SetModified(true);
    m_pDlg->GetGrid()->SelectCells(3, CVocataDlg::COLUMN_PLAY, 3, CVocataDlg::COLUMN_PLAY);
    m_pDlg->GetGrid()->setFocus();
    QTest::keyClick(m_pDlg->GetGrid(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(m_pPrompt->m_messages.size(), questions);
    QCOMPARE(m_pPrompt->m_requests.size(), fileDialogs);
    QCOMPARE(m_pSound->m_nOutputsCreated, 0);
}

// Holds only as long as no file lies at GuidePath() where the tests run.
void TestVocataDlg::helpWithoutAGuideSaysSo()
{
    OpenWindow();
    m_pDlg->OnHelp();
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages[0].strText, "Failed to launch help.\n\n" +
                                                   CHelpFile::GuidePath() +
                                                   " could not be shown: there is no such file.");
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::ErrorOk);
}

// With an empty opener the test itself gives the answer in the first column. Otherwise the real
// Open() runs with that program name, and the first column is what it should answer. An empty
// reason means the guide was shown.
void TestVocataDlg::helpThatCannotBeShownSaysWhy_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("opener");
    // The viewer's answer, or a real opener that is not there.
    QTest::newRow("no browser") << CDesktopViewer::ExitProblem("xdg-open", 3) << QString();
    QTest::newRow("browser failed") << CDesktopViewer::ExitProblem("xdg-open", 4) << QString();
    QTest::newRow("shown") << QString() << QString();
    QTest::newRow("no opener installed")
        << "vocata-no-opener, which opens files in the desktop's viewers, is not installed"
        << "vocata-no-opener";
}

void TestVocataDlg::helpThatCannotBeShownSaysWhy()
{
    QFETCH(QString, why);
    QFETCH(QString, opener);
    OpenWindow();
    const QString strGuide = m_pDir->filePath("Vocata.html");
    QVERIFY(WriteFile(strGuide, QByteArray("<html></html>")));
    QStringList shown;
    // The checks follow without any event loop in between, so the answer has to arrive before
    // ShowFile() returns, also when the opener cannot be started.
    CHelpFile::ShowFile(m_pDlg.get(), strGuide,
                        [&](const QString& strPath, const CDesktopViewer::Answer& answer) {
                            shown.append(strPath);
                            if (opener.isEmpty())
                                answer(why);
                            else
                                CDesktopViewer::Open(strPath, answer, opener);
                        });
    QCOMPARE(shown, QStringList({strGuide}));
    // Success is silent: no message at all.
    if (why.isEmpty()) {
        QVERIFY(m_pPrompt->m_messages.isEmpty());
        return;
    }
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    // The full stop is added around the reason, so the reasons themselves end without one.
    QCOMPARE(m_pPrompt->m_messages[0].strText,
             "Failed to launch help.\n\n" + strGuide + " could not be shown: " + why + ".");
    QCOMPARE(m_pPrompt->m_messages[0].style, PromptStyle::ErrorOk);
}

// Code 0 gives an empty text, which callers read as no problem. Codes 2, 3 and 4 have wordings of
// their own, and 1 stands for the remaining ones, which only say that the file was refused.
void TestVocataDlg::viewerExitCodes_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("why");
    QTest::newRow("shown") << 0 << QString();
    QTest::newRow("unreadable") << 2 << "it could not be read (xdg-open ended with code 2)";
    QTest::newRow("no viewer") << 3
                               << "no program to show it was found (xdg-open ended with code 3)";
    QTest::newRow("viewer failed")
        << 4 << "the program that was to show it failed (xdg-open ended with code 4)";
    QTest::newRow("other") << 1 << "it was refused (xdg-open ended with code 1)";
}

void TestVocataDlg::viewerExitCodes()
{
    QFETCH(int, exitCode);
    QFETCH(QString, why);
    QCOMPARE(CDesktopViewer::ExitProblem("xdg-open", exitCode), why);
}

// A press on a path inside a selection may be the start of a drag, so the grid must not shrink the
// selection to the pressed cell. Rows 3 to 5 and columns 1 to 4 are selected, and the press falls
// on row 4, column 1.
void TestVocataDlg::pressOnSelectedPathStartsADrag()
{
    OpenWindow();
    GiveSound(3, 800, "three.wav");
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    pGrid->SelectCells(3, CVocataDlg::COLUMN_PATH, 5, CVocataDlg::COLUMN_PLAY);
    pGrid->setFocus();
    const QPoint pos = CellCenter(4, CVocataDlg::COLUMN_PATH);
    QCursor::setPos(pGrid->viewport()->mapToGlobal(pos));
    QTest::mousePress(pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, pos);

    QVERIFY(pGrid->IsDragPending());
    int r1, c1, r2, c2;
    pGrid->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({3, 1, 5, 4}));
    QCOMPARE(m_pSound->m_nOutputsCreated, 0);
    // Released without a move, the press ends the waiting drag.
    QTest::mouseRelease(pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QVERIFY(!pGrid->IsDragPending());
}

void TestVocataDlg::dataChangedMessages()
{
    OpenWindow();
    QCheckBox* pTopCut = m_pDlg->GetOptions()->findChild<QCheckBox*>("2202");
    QVERIFY(pTopCut);
    // The second half of the test needs the box to start unchecked, or the reload would prove
    // nothing.
    QVERIFY(!pTopCut->isChecked());

    // 2: the row of the current phrase becomes the grid's current row.
    m_pDlg->GetData()->SetCurrent(10);
    PostDataChanged(m_pDlg.get(), DataChange::SelectCurrent);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_pDlg->GetGrid()->GetCurrentRow(), 11);

    // 1 (after New): the panel goes back to the stored settings.
    QVERIFY(m_pProfile->WriteProfileInt("Vocata", "TopCut", 1));
    PostDataChanged(m_pDlg.get(), DataChange::ReloadOptions);
    QCoreApplication::sendPostedEvents();
    QVERIFY(pTopCut->isChecked());
}

void TestVocataDlg::importAndConvert_data()
{
    QTest::addColumn<QString>("strStep");
    QTest::addColumn<bool>("bWritten");
    QTest::newRow("converted and imported") << "" << true;
    QTest::newRow("source dialog cancelled") << "source" << false;
    QTest::newRow("target dialog cancelled") << "target" << false;
}

// The command in the File menu and the grid's Edit menu, on the current row:
// the converted file goes in as the Open cell takes a file, as one step.
void TestVocataDlg::importAndConvert()
{
    // Phrase 12 gets a sound and a text first, so that a cancel and an undo both have something to
    // leave or bring back.
    QFETCH(QString, strStep);
    QFETCH(bool, bWritten);
    OpenWindow();
    GiveSound(12, 300, QStringLiteral("before"));
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    const int nRow = pGrid->GetHeaderRowCount() + 12;
    pGrid->SelectCells(nRow, 1, nRow, 1);
    QCoreApplication::sendPostedEvents();
    // The action is found by its exact text, ampersand and dots included, so renaming the menu
    // entry makes this check fail.
    QAction* pCommand = nullptr;
    for (QAction* pAction : m_pDlg->actions()) {
        if (pAction->text() == "&Import and Convert...")
            pCommand = pAction;
    }
    QVERIFY2(pCommand, "no Import and Convert... in the File menu");

    const QString strSource = WriteStereoSource("take.wav");
    const QString strTarget = m_pDir->filePath("take-8k.wav");
    // Answers are used in the order queued: the source first, then the target. After a cancelled
    // source no second dialog may come, so nothing is queued for one.
    if (strStep == "source") {
        m_pPrompt->QueueFileCancel();
    } else {
        m_pPrompt->QueueFile(strSource);
        if (strStep == "target")
            m_pPrompt->QueueFileCancel();
        else
            m_pPrompt->QueueFile(strTarget);
    }
    pCommand->trigger();
    QCoreApplication::sendPostedEvents();

    // Counts prompts for which no answer was queued, so a question too many fails the test.
    QCOMPARE(m_pPrompt->m_nUnscripted, 0);
    QCOMPARE(QFile::exists(strTarget), bWritten);
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), bWritten ? 1 : 0);
    if (!bWritten) {
        QCOMPARE(Phrase(12)->GetText(), QString("before"));
        QCOMPARE(Phrase(12)->GetSound().size(), 300);
        return;
    }
    QCOMPARE(Phrase(12)->GetText(), strTarget);
    // Half a second at 8000 samples a second, give or take one.
    QVERIFY2(qAbs(Phrase(12)->GetRawSound().size() - 4000) <= 1,
             qPrintable(QString::number(Phrase(12)->GetRawSound().size())));
    QVERIFY(Phrase(12)->IsPlaying());
    QVERIFY(m_pDlg->GetData()->IsModified());
    QCOMPARE(m_pDlg->GetUndoAction()->text(), QString("&Undo Import and Convert"));
    m_pDlg->GetUndoAction()->trigger();
    QCOMPARE(Phrase(12)->GetText(), QString("before"));
    QCOMPARE(Phrase(12)->GetSound().size(), 300);
}

// The preview shows the current row's sound under the chain the panel gives
// it and follows the row; a panel change runs the chain on the phrase at
// once, so that the set keeps what the preview shows, as one undo step that
// takes in the next changes on the same row.
void TestVocataDlg::previewFollowsTheRowAndThePanel()
{
    OpenWindow();
    // 0x80 is the middle level of unsigned 8-bit sound, that is, silence.
    const QByteArray silence(2000, '\x80');
    QByteArray voice;
    // A square wave of 50 either side of the middle that changes every 8 samples, so a period is
    // 16 samples, or 500 Hz at 8000 samples a second.
    for (int i = 0; i < 3000; ++i)
        voice.append(static_cast<char>(0x80 + ((i / 8) % 2 ? 50 : -50)));
    // Phrase 3 starts with 2000 samples of silence that can be trimmed, and phrase 5 has none, so
    // the preview shows clearly which of them it follows.
    for (const auto& [nPhrase, sound] : {std::pair{3, silence + voice}, std::pair{5, voice}}) {
        const QByteArray image = CWaveBuilder::Standard(sound);
        QVERIFY(Phrase(nPhrase)->ParseWave(reinterpret_cast<const quint8*>(image.constData()),
                                           image.size()));
        // Runs the chain while the trims are still off, so the processed sound starts out as long
        // as the raw one: 5000 samples for phrase 3.
        Phrase(nPhrase)->Reoptimize();
    }
    m_pDlg->RefreshGrid();
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    CPhrasePreviewPane* pPreview = m_pDlg->GetPreview();
    QVERIFY(pPreview);
    QVERIFY(pPreview->geometry().top() >= pGrid->geometry().bottom());

    const auto selectPhrase = [&](int nPhrase) {
        // The header rows are added because phrases count from 0 below them. The preview follows
        // once the posted events are sent.
        pGrid->SelectCells(pGrid->GetHeaderRowCount() + nPhrase, 1,
                           pGrid->GetHeaderRowCount() + nPhrase, 1);
        QCoreApplication::sendPostedEvents();
    };
    selectPhrase(3);
    QCOMPARE(pPreview->GetPreview().GetRaw(), silence + voice);
    QCOMPARE(pPreview->GetPreview().GetProcessedLength(), silence.size() + voice.size());
    selectPhrase(5);
    QCOMPARE(pPreview->GetPreview().GetRaw(), voice);
    // Back to phrase 3, as the panel change below works on the current row.
    selectPhrase(3);

    auto* pTopTrim = m_pDlg->GetOptions()->findChild<QCheckBox*>(QStringLiteral("2202"));
    QVERIFY(pTopTrim);
    QTest::mouseClick(pTopTrim, Qt::LeftButton);
    QVERIFY(pTopTrim->isChecked());
    QVERIFY(pPreview->GetPreview().GetLeadingCut() > 0);
    // Only the start is trimmed so far, so what is left is 5000 samples less the leading cut.
    QCOMPARE(pPreview->GetPreview().GetProcessedLength(),
             silence.size() + voice.size() - pPreview->GetPreview().GetLeadingCut());
    QCOMPARE(Phrase(3)->GetSound(), pPreview->GetPreview().GetProcessed());
    QVERIFY(m_pDlg->GetData()->IsModified());
    QCOMPARE(m_pDlg->GetUndoAction()->text(), QString("&Undo Trim Top Silence on row 3"));

    auto* pEndTrim = m_pDlg->GetOptions()->findChild<QCheckBox*>(QStringLiteral("2203"));
    QTest::mouseClick(pEndTrim, Qt::LeftButton);
    // The second trim joins the first step instead of adding one, so the single undo below takes
    // back both and leaves the set unmodified.
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), 1);
    m_pDlg->GetUndoAction()->trigger();
    QCOMPARE(Phrase(3)->GetSound(), silence + voice);
    QVERIFY(!m_pDlg->GetData()->IsModified());
}

void TestVocataDlg::importAndConvertOfSeveralFiles_data()
{
    QTest::addColumn<bool>("bChooseFolder");
    QTest::newRow("into a folder") << true;
    QTest::newRow("folder dialog cancelled") << false;
}

// Several files fill the current row and the rows after it, in the order
// chosen, as one step; a cancel leaves the rows and the folder as they were.
void TestVocataDlg::importAndConvertOfSeveralFiles()
{
    // Phrase 13 is filled and 12 is not. The files go to 12, 13 and 14, so the undo has to bring
    // back a sound in one row and emptiness in another.
    QFETCH(bool, bChooseFolder);
    OpenWindow();
    GiveSound(13, 300, QStringLiteral("before"));
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    pGrid->SelectCells(pGrid->GetHeaderRowCount() + 12, 1, pGrid->GetHeaderRowCount() + 12, 1);
    QCoreApplication::sendPostedEvents();
    const QStringList sources = {WriteStereoSource("one.wav"), WriteStereoSource("two.wav"),
                                 WriteStereoSource("three.wav")};
    // The folder is made here, empty, so that after a cancel any file in it must have come from
    // the command.
    QVERIFY(QDir(m_pDir->path()).mkdir("out"));
    const QString strFolder = m_pDir->filePath("out");
    // This one answer covers the dialog for the sources. With more than one source the next dialog
    // asks for a folder and not for a target file, which the bFolder check confirms.
    m_pPrompt->QueueFiles(sources);
    if (bChooseFolder)
        m_pPrompt->QueueFile(strFolder);
    else
        m_pPrompt->QueueFileCancel();
    m_pDlg->ImportAndConvert();
    QCoreApplication::sendPostedEvents();

    QCOMPARE(m_pPrompt->m_nUnscripted, 0);
    QVERIFY(m_pPrompt->m_requests.last().bFolder);
    if (!bChooseFolder) {
        QVERIFY(QDir(strFolder).isEmpty());
        QVERIFY(Phrase(12)->HasNoSound());
        QCOMPARE(Phrase(13)->GetText(), QString("before"));
        QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), 0);
        return;
    }
    // In a folder the names are made from the sources: the name without its ending, then -8k.wav.
    const QStringList names = {"one-8k.wav", "two-8k.wav", "three-8k.wav"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(Phrase(12 + i)->GetText(), QDir(strFolder).filePath(names[i]));
        QVERIFY(qAbs(Phrase(12 + i)->GetRawSound().size() - 4000) <= 1);
    }
    // Three files make one step with the count in its text, and one undo clears them all.
    QCOMPARE(m_pDlg->GetUndoAction()->text(), QString("&Undo Import and Convert of 3 files"));
    m_pDlg->GetUndoAction()->trigger();
    QVERIFY(Phrase(12)->HasNoSound());
    QCOMPARE(Phrase(13)->GetText(), QString("before"));
}

// The first comparison fixes the preset used when nothing is stored. The choice must then outlive
// the window, so the window is destroyed and opened again.
void TestVocataDlg::voicePresetIsRemembered()
{
    OpenWindow();
    QCOMPARE(m_pDlg->GetVoiceChoice()->GetPreset(), VoicePreset::RadioVoice);
    QAction* pAsIs = nullptr;
    // Searches all descendants of the window, since the action may belong to a menu and not be
    // among the window's own actions.
    for (QAction* pAction : m_pDlg->findChildren<QAction*>()) {
        if (pAction->text() == "&As is")
            pAsIs = pAction;
    }
    QVERIFY(pAsIs);
    pAsIs->trigger();
    QVERIFY(pAsIs->isChecked());
    m_pDlg.reset();
    OpenWindow();
    QCOMPARE(m_pDlg->GetVoiceChoice()->GetPreset(), VoicePreset::AsIs);
}

// Of several files, each one left out is named with why in one message:
// those that are no sound, and those past the last row.
void TestVocataDlg::filesSkippedAreNamedTogether()
{
    // Starting at phrase 45 leaves two rows, as 46 is the last. The first file goes to 45,
    // notes.mp3 is skipped without using up a row, b.wav goes to 46, and c.wav and d.wav find no
    // room.
    OpenWindow();
    const QByteArray image = CWaveBuilder::Standard(QByteArray(300, '\x90'));
    const QStringList files = {WriteWave("a.wav", image), WriteWave("notes.mp3", "no sound at all"),
                               WriteWave("b.wav", image), WriteWave("c.wav", image),
                               WriteWave("d.wav", image)};
    m_pDlg->ImportSoundFiles(45, files);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(Phrase(45)->GetText(), files[0]);
    QCOMPARE(Phrase(46)->GetText(), files[2]);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    const CScriptedPrompt::Message& message = m_pPrompt->m_messages.first();
    QCOMPARE(message.style, PromptStyle::ErrorOk);
    QVERIFY2(message.strText.contains(QLatin1String("notes.mp3: ")), qPrintable(message.strText));
    QVERIFY2(message.strText.contains(QLatin1String("no row left after the last one for these "
                                                    "files, so they were not imported:\nc.wav\n"
                                                    "d.wav")),
             qPrintable(message.strText));
}

// Before a phrase file is used in a run, the phrase dialogs start in the
// folder of the open data file; after, in the folder of the one used.
void TestVocataDlg::phraseDialogsStartBesideTheDataFile()
{
    // Saving the set in a folder of its own sets it apart from the test's folder, where the sound
    // is written later, so the two starting folders can be told from each other.
    OpenWindow();
    QVERIFY(QDir(m_pDir->path()).mkdir("sets"));
    const QString strSets = m_pDir->filePath("sets/");
    m_pPrompt->QueueFile(strSets + "radio.D857");
    m_pDlg->OnFileSaveAs();
    QCOMPARE(m_pDlg->GetData()->GetFilePath(), strSets + "radio.D857");

    CGridCtrl* pGrid = m_pDlg->GetGrid();
    pGrid->SelectCells(pGrid->GetHeaderRowCount() + 3, 1, pGrid->GetHeaderRowCount() + 3, 1);
    QCoreApplication::sendPostedEvents();
    // A cancelled dialog uses no file, but its request is still recorded and shows the folder it
    // started in.
    m_pPrompt->QueueFileCancel();
    m_pDlg->ImportAndConvert();
    QCOMPARE(m_pPrompt->m_requests.last().strFolder, strSets);

    const QString strWave = WriteWave("take.wav", CWaveBuilder::Standard(QByteArray(300, '\x90')));
    m_pDlg->ImportSoundFiles(3, {strWave, strWave});
    m_pPrompt->QueueFileCancel();
    m_pDlg->ImportAndConvert();
    // path() ends without a slash, while the folder in the request has one.
    QCOMPARE(m_pPrompt->m_requests.last().strFolder, m_pDir->path() + '/');
}

// Makes the program's main(), with a QApplication, since widgets are shown. The include after it
// is needed because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestVocataDlg)
#include "tst_vocatadlg.moc"
