/*
 * Runs the row commands of CRowEditor against a small data set and checks the result slot by slot.
 * init() builds a new set, history and editor before a test and cleanup() takes them down after
 * it. A test edits a copy of the starting list, Original(), into what it expects, then compares
 * that with Slots(), which reads the set back. The text returned by Copy() or BeginMove() is
 * handed on to Paste() or DropMove(), as a clipboard or a drag would carry it. The undo side is
 * checked through the step count and the name of the newest step.
 */
#include "data/D857Data.h"
#include "data/DataTestSupport.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/RowEditor.h"
#include "optimize/Optimizer.h"

#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace DataTest;

// The row editing on a data set, without a window: what each command does
// to the phrases, and that each makes exactly one undo step, or none when
// nothing changed. Every slot starts with a sound and text of its own, so a
// command that reaches the wrong slot shows.
class TestRowEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyPastesWithoutTouchingTheSources();
    void cutPastesAsAMoveOnce();
    void dragMoves_data();
    void dragMoves();
    void dropAfterTheDragEndedMovesNothing();
    void deleteEmptiesTheRows();
    void applyChainRunsOnRowsWithSound();
    void stepRecordsOnlyAChange();

private:
    // What every slot holds at the start: "text:samples", or "-" when empty.
    static QStringList Original();
    QString Slot(int nPhrase) const;
    QStringList Slots() const;
    QString LastStep() const;

    // Passed to the constructor of each data set. It outlives them, as cleanup() destroys the set
    // while the test object lives on.
    QObject m_owner;
    // The history and the editor are built on bare pointers to the set, so the set is declared
    // first and destroyed last.
    std::unique_ptr<CD857Data> m_pSet;
    std::unique_ptr<CPhraseHistory> m_pHistory;
    std::unique_ptr<CRowEditor> m_pEditor;
};

void TestRowEditor::init()
{
    m_pSet = std::make_unique<CD857Data>(&m_owner);
    // Text and length both carry the slot number: slot 4 reads "p4:104".
    for (int i = 0; i < 12; ++i)
        Fill(*m_pSet->GetPhrase(i), Samples(100 + i, i), QStringLiteral("p%1").arg(i));
    m_pHistory = std::make_unique<CPhraseHistory>(m_pSet.get());
    m_pEditor = std::make_unique<CRowEditor>(m_pSet.get(), m_pHistory.get());
    // A failure here makes QtTest skip the test function, so no test runs on a wrong starting set.
    QCOMPARE(Slots(), Original());
}

QStringList TestRowEditor::Original()
{
    QStringList contents;
    for (int i = 0; i < CDData::PHRASE_COUNT; ++i)
        contents.append(i < 12 ? QStringLiteral("p%1:%2").arg(i).arg(100 + i)
                               : QStringLiteral("-"));
    return contents;
}

void TestRowEditor::cleanup()
{
    // The reverse of the order in init(): the editor points to the history and the set, and the
    // history to the set.
    m_pEditor.reset();
    m_pHistory.reset();
    m_pSet.reset();
}

QString TestRowEditor::Slot(int nPhrase) const
{
    const CPhrase* pPhrase = m_pSet->GetPhrase(nPhrase);
    // A slot counts as empty by its sound alone; text left in a slot without sound would not show.
    if (pPhrase->HasNoSound())
        return QStringLiteral("-");
    return QStringLiteral("%1:%2").arg(pPhrase->GetText()).arg(pPhrase->GetSound().size());
}

QStringList TestRowEditor::Slots() const
{
    QStringList contents;
    for (int i = 0; i < CDData::PHRASE_COUNT; ++i)
        contents.append(Slot(i));
    return contents;
}

// Reads the newest step on the stack, not the current one, and gives an empty string when there
// are no steps.
QString TestRowEditor::LastStep() const
{
    const QUndoStack* pStack = m_pHistory->GetStack();
    return pStack->count() ? pStack->text(pStack->count() - 1) : QString();
}

void TestRowEditor::copyPastesWithoutTouchingTheSources()
{
    // The returned text lists the row numbers, each followed by a comma. Paste() takes the same
    // text back.
    QCOMPARE(m_pEditor->Copy({2, 3}, false), QString("2,3,"));
    // A later change to a source does not reach the copy.
    Fill(*m_pSet->GetPhrase(2), Samples(7), QStringLiteral("changed"));
    // Paste() returns true when it moved the rows and false when it copied them.
    QVERIFY(!m_pEditor->Paste(QStringLiteral("2,3,"), 12));
    QStringList expected = Original();
    expected[2] = "changed:7";
    expected[12] = Original()[2];
    expected[13] = Original()[3];
    QCOMPARE(Slots(), expected);
    QCOMPARE(LastStep(), QString("Paste of 2 rows"));
    // Undo takes back the paste alone. The change to slot 2 came before that step, so it stays in
    // the expected list.
    m_pHistory->GetStack()->undo();
    expected[12] = expected[13] = "-";
    QCOMPARE(Slots(), expected);
}

void TestRowEditor::cutPastesAsAMoveOnce()
{
    m_pEditor->Copy({4, 5}, true);
    // A cut leaves the rows in place until the paste.
    QCOMPARE(Slots(), Original());
    QVERIFY(m_pEditor->Paste(QStringLiteral("4,5,"), 20));
    QCOMPARE(Slot(4), QString("-"));
    QCOMPARE(Slot(5), QString("-"));
    QCOMPARE(Slot(20), Original()[4]);
    QCOMPARE(Slot(21), Original()[5]);
    // The same text pasted again is a copy of the spares.
    QVERIFY(!m_pEditor->Paste(QStringLiteral("4,5,"), 30));
    // Slot 4 is empty by now, so this content can't have been read from the source row.
    QCOMPARE(Slot(30), Original()[4]);
    QCOMPARE(Slot(20), Original()[4]);
    // Two steps for two pastes: the cut itself adds none.
    QCOMPARE(m_pHistory->GetStepCount(), 2);
}

void TestRowEditor::dragMoves_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("expected");

    // Rows 3, 4 and 5 land on 4, 5 and 6, two of which are sources. Copying one row at a time from
    // the top would carry p3 into all three, so the sources must be read before any is
    // overwritten.
    QStringList down = Original();
    down[3] = "-";
    down[4] = Original()[3];
    down[5] = Original()[4];
    down[6] = Original()[5];
    QStringList up = Original();
    // Row 3 is both source and target: it gives p3 to row 1 and ends with p5.
    up[1] = Original()[3];
    up[2] = Original()[4];
    up[3] = Original()[5];
    up[4] = up[5] = "-";
    // The last source has no row to go to: it stays where it is.
    QStringList last = Original();
    // Slot 46 is the last, so p3 and p4 fit and p5 would need slot 47.
    last[3] = last[4] = "-";
    last[45] = Original()[3];
    last[46] = Original()[4];
    // An empty list stands for a refused drop: DropMove() returns false, the set is unchanged and
    // no step is made.
    QTest::newRow("onto their own first row") << 3 << QStringList();
    QTest::newRow("one down, overlapping") << 4 << down;
    QTest::newRow("two up, overlapping") << 1 << up;
    QTest::newRow("past the last row") << 45 << last;
    QTest::newRow("outside the set") << -1 << QStringList();
}

void TestRowEditor::dragMoves()
{
    QFETCH(int, target);
    QFETCH(QStringList, expected);
    const QString strRows = m_pEditor->BeginMove({3, 4, 5});
    QCOMPARE(strRows, QString("3,4,5,"));
    QCOMPARE(m_pEditor->DropMove(strRows, target), !expected.isEmpty());
    m_pEditor->EndMove();
    QCOMPARE(Slots(), expected.isEmpty() ? Original() : expected);
    QCOMPARE(m_pHistory->GetStepCount(), expected.isEmpty() ? 0 : 1);
    if (!expected.isEmpty())
        QCOMPARE(LastStep(), QString("Move of 3 rows"));
}

void TestRowEditor::dropAfterTheDragEndedMovesNothing()
{
    const QString strRows = m_pEditor->BeginMove({1});
    m_pEditor->EndMove();
    // The text is one a running drag would accept, so the refusal comes from EndMove().
    QVERIFY(!m_pEditor->DropMove(strRows, 8));
    QCOMPARE(Slots(), Original());
    QCOMPARE(m_pHistory->GetStepCount(), 0);
}

void TestRowEditor::deleteEmptiesTheRows()
{
    // Rows -1 and 99 don't exist and are passed over, yet the step's name counts all four rows
    // given.
    m_pEditor->Delete({-1, 6, 7, 99});
    QStringList expected = Original();
    expected[6] = expected[7] = "-";
    QCOMPARE(Slots(), expected);
    QCOMPARE(LastStep(), QString("Delete of 4 rows"));
    m_pHistory->GetStack()->undo();
    QCOMPARE(Slots(), Original());
}

void TestRowEditor::applyChainRunsOnRowsWithSound()
{
    // Slots 0 and 1 hold a raw sound as an import leaves it; slot 2 a sound
    // read from a data file without its .wav file, slot 13 none.
    for (int i : {0, 1}) {
        const QByteArray image = CWaveBuilder::Standard(Samples(300, i));
        QVERIFY(m_pSet->GetPhrase(i)->ParseWave(reinterpret_cast<const quint8*>(image.constData()),
                                                image.size()));
    }
    QList<int> given;
    // The callback gets only the rows that have a raw sound, and nDone counts them. Here it gives
    // the row its chain.
    const CRowEditor::ChainRun run =
        m_pEditor->ApplyChain({0, 1, 2, 13}, [this, &given](int nPhrase) {
            given.append(nPhrase);
            m_pSet->SetPhraseChain(nPhrase, std::make_unique<CSoundLevelOptimizer>());
        });
    QCOMPARE(run.nDone, 2);
    QVERIFY(run.emptied.isEmpty());
    QCOMPARE(given, QList<int>({0, 1}));
    QCOMPARE(RulesOf(*m_pSet->GetPhrase(0)), LevelRecord());
    QCOMPARE(m_pSet->GetPhrase(1)->GetSound().size(), 300);
    QCOMPARE(Slot(2), Original()[2]);
    // Unlike Delete, the name counts the rows done, two of the four given.
    QCOMPARE(LastStep(), QString("Apply Optimize Option to 2 rows"));
    QVERIFY(m_pSet->IsModified());
}

void TestRowEditor::stepRecordsOnlyAChange()
{
    {
        // The step compares and records when it goes out of scope, hence the inner blocks.
        // Restoring slot 2 from Before() leaves no difference to record.
        CHistoryStep step(*m_pHistory, QStringLiteral("nothing"));
        Fill(*m_pSet->GetPhrase(2), Samples(5), QStringLiteral("passing"));
        m_pSet->GetPhrase(2)->CopyFrom(step.Before().Get(2));
    }
    QCOMPARE(m_pHistory->GetStepCount(), 0);
    {
        CHistoryStep step(*m_pHistory, QStringLiteral("first name"));
        Fill(*m_pSet->GetPhrase(2), Samples(5), QStringLiteral("kept"));
        // The name can still change until the scope ends; the last one set is kept.
        step.SetName(QStringLiteral("Rename"));
    }
    QCOMPARE(m_pHistory->GetStepCount(), 1);
    QCOMPARE(LastStep(), QString("Rename"));
}

// No window is used, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestRowEditor)
#include "tst_roweditor.moc"
