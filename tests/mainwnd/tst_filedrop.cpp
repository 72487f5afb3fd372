/*
 * Checks how files dropped on the phrase set window are routed. Each data row names the files, the
 * grid row they land on, whether the drop is taken and the calls expected. A plain widget
 * implements the window interface and notes calls as strings, which the test compares with the
 * expected list. The events are sent straight to the target widget, so no real drag is run.
 */
#include "data/D857Data.h"
#include "mainwnd/FileDrop.h"
#include "mainwnd/GridColumns.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/PhraseSetWindow.h"
#include "optimize/Optimizer.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

// The file drop alone, on a window that only notes what it was asked: which
// drops it takes and what each one asks the window to do.
namespace {
class CNotingWindow : public QWidget, public IPhraseSetWindow
{
public:
    CNotingWindow() : m_pGrid(new CGridCtrl(this))
    {
        // The count is read here and not in the initialiser list: m_data is declared after
        // m_pGrid, so it is constructed after the grid but before this body runs.
        CGridColumns::SetUpGrid(*m_pGrid, m_data.GetCount());
        (new QVBoxLayout(this))->addWidget(m_pGrid);
        resize(600, 400);
    }

    QWidget* Widget() override { return this; }
    CD857Data& Data() override { return m_data; }
    int CurrentPhrase() const override { return 0; }
    std::unique_ptr<COptimizer> PanelOptimizer() const override { return nullptr; }
    CArrivalChain& Arrival() override { throw std::logic_error("a drop needs no arrival chain"); }
    void ShowPhrase(int nPhrase) override
    {
        m_calls.append(QStringLiteral("show %1").arg(nPhrase));
    }
    void OpenDataFile(const QString& strPath) override
    {
        // Only the file name is noted, which keeps the expected strings free of the temporary
        // folder's path.
        m_calls.append(QStringLiteral("open ") + QFileInfo(strPath).fileName());
    }
    void ImportSoundFiles(int nPhrase, const QStringList& paths, const QString&) override
    {
        QStringList names;
        for (const QString& strPath : paths)
            names.append(QFileInfo(strPath).fileName());
        // One string holds the row, the files kept and their order, for example "import 0: b.WAV
        // a.wav".
        m_calls.append(QStringLiteral("import %1: %2").arg(nPhrase).arg(names.join(' ')));
    }
    FileImport ImportSlotFiles(const QList<QPair<int, QString>>&, const QString&) override
    {
        return {};
    }

    CGridCtrl* m_pGrid;
    QStringList m_calls;

private:
    CD857Data m_data;
};
} // namespace

class TestFileDrop : public QObject
{
    Q_OBJECT
private slots:
    void routesTheDrop_data();
    void routesTheDrop();
};

void TestFileDrop::routesTheDrop_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("phrase"); // the row dropped on; -1: the window outside the grid
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("calls");
    const QStringList none;
    QTest::newRow("a sound on a row")
        << QStringList{"a.wav"} << 7 << true << QStringList{"import 7: a.wav"};
    QTest::newRow("sounds keep their order, others are left out")
        << QStringList{"b.WAV", "notes.txt", "a.wav"} << 0 << true
        << QStringList{"import 0: b.WAV a.wav"};
    // Rows are counted from 0 as in the grid's model, so 46 is the 47th row.
    QTest::newRow("a sound on the last row")
        << QStringList{"a.wav"} << 46 << true << QStringList{"import 46: a.wav"};
    QTest::newRow("a data file anywhere on the window")
        << QStringList{"Fleet.D857"} << -1 << true << QStringList{"open Fleet.D857"};
    QTest::newRow("a data file among sounds opens; the sounds are left")
        << QStringList{"a.wav", "Old.d604"} << 3 << true << QStringList{"open Old.d604"};
    QTest::newRow("a sound beside the grid") << QStringList{"a.wav"} << -1 << false << none;
    QTest::newRow("no sound and no data file") << QStringList{"notes.txt"} << 3 << false << none;
}

void TestFileDrop::routesTheDrop()
{
    QFETCH(QStringList, files);
    QFETCH(int, phrase);
    QFETCH(bool, taken);
    QFETCH(QStringList, calls);
    CNotingWindow window;
    new CFileDrop(window, window.m_pGrid);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QMimeData data;
    QList<QUrl> urls;
    for (const QString& strName : files)
        urls.append(QUrl::fromLocalFile(QDir::temp().filePath(strName)));
    data.setUrls(urls);
    QWidget* pTarget = &window;
    // Two pixels in from the corner lies in the layout's margin: on the window, but beside the
    // grid.
    QPoint pos(2, 2);
    if (phrase >= 0) {
        CGridCtrl* pGrid = window.m_pGrid;
        // Scrolling comes first because viewport positions depend on it; the point of a row below
        // the visible part would otherwise lie outside the viewport.
        pGrid->scrollTo(pGrid->model()->index(phrase, CGridColumns::COLUMN_PATH));
        pTarget = pGrid->viewport();
        pos = QPoint(pGrid->columnViewportPosition(CGridColumns::COLUMN_PATH) + 4,
                     pGrid->rowViewportPosition(phrase) + pGrid->rowHeight(phrase) / 2);
    }
    // Qt hands a drop to the widget that accepted the drag enter, so the enter must be sent before
    // the drop. Both events start out ignored, and isAccepted() is true only if a handler took
    // them.
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &enter);
    QCOMPARE(enter.isAccepted(), taken);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pTarget, &drop);
    QCOMPARE(drop.isAccepted(), taken);
    // The file manager gets its drop back before the window acts on it.
    QVERIFY(window.m_calls.isEmpty());
    // Delivers what the drop posted without running an event loop. A refused drop must still have
    // left the list empty.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window.m_calls, calls);
}

QTEST_MAIN(TestFileDrop)
#include "tst_filedrop.moc"
