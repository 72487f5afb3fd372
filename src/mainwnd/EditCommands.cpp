/*
 * Runs the edit commands on the phrase rows from one set of actions that the shortcuts and the
 * menus share. A triggered row command reaches Run, which turns the grid's selection into phrase
 * numbers, lets the row editor do the work and, where rows may have changed, has the set shown
 * anew through a callback. Grid rows count the header rows and phrases do not, so the header row
 * count is subtracted on the way from one to the other. Rows travel as text through the clipboard
 * or the data of a drag.
 */
#include "mainwnd/EditCommands.h"

#include "controls/ScreenReaderNotice.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/PhraseWarnings.h"
#include "mainwnd/ReplaceQuestion.h"
#include "mainwnd/RowClipboard.h"
#include "mainwnd/RowEditor.h"
#include "mainwnd/SpeechCutNotice.h"
#include "optimize/widgets/OptimizeRulesDlg.h"
#include "share/UserPrompt.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

namespace {

// One entry of the table below. The entries must stand in the order of the Command values, because
// CreateActions uses one index for the table and for m_actions, which is later read by Command.
struct CommandDeclaration
{
    const char* pszText;
    QList<QKeySequence> keys;
};

// Texts as the menus show them, with the main key after the tab.
const CommandDeclaration kCommands[CEditCommands::kCommandCount] = {
    {"Cu&t\tCtrl+X",
     {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
    {"&Copy\tCtrl+C",
     {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
    {"&Paste\tCtrl+V",
     {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
    {"&Delete\tDel", {QKeySequence(Qt::Key_Delete)}},
    {"&Apply Optimize Option\tCtrl+T", {QKeySequence(Qt::CTRL | Qt::Key_T)}},
    {"&Fit Trims\tCtrl+Shift+T", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)}},
    {"&Import and Convert...", {}},
    {"Spea&k Text...\tCtrl+K", {QKeySequence(Qt::CTRL | Qt::Key_K)}},
};

} // namespace

CEditCommands::CEditCommands(QWidget* pWindow, CGridCtrl* pGrid, COptimizeRulesDlg* pOptions,
                             CRowEditor* pEditor, std::function<void()> importAndConvert,
                             std::function<void()> speakText, std::function<void(bool)> rowsChanged)
    : QObject(pWindow), m_pGrid(pGrid), m_pOptions(pOptions), m_pEditor(pEditor),
      m_rowsChanged(std::move(rowsChanged))
{
    CreateActions(pWindow, std::move(importAndConvert), std::move(speakText));
}

void CEditCommands::CreateActions(QWidget* pWindow, std::function<void()> importAndConvert,
                                  std::function<void()> speakText)
{
    for (int i = 0; i < kCommandCount; ++i) {
        auto* pAction = new QAction(QString::fromLatin1(kCommands[i].pszText), pWindow);
        pAction->setShortcuts(kCommands[i].keys);
        m_actions[i] = pAction;
    }
    // The row keys belong to the grid: elsewhere Delete and the clipboard
    // keys keep their own meaning. Apply Optimize Option and Fit Trims also
    // work from the panel whose options they set.
    for (int i = ID_EDIT_CUT; i <= ID_EDIT_FIT_TRIMS; ++i) {
        // The loop relies on Cut to Fit Trims being consecutive Command values. The two commands
        // after them keep Qt's default shortcut context, the whole window, and call their
        // callbacks without passing through Run.
        const auto command = static_cast<Command>(i);
        m_actions[i]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_pGrid->addAction(m_actions[i]);
        connect(m_actions[i], &QAction::triggered, this, [this, command] { Run(command); });
    }
    // A shortcut with this context works from each widget the action was added to, so adding the
    // same action here is enough for the panel.
    m_pOptions->addAction(m_actions[ID_EDIT_APPLY_OPTIMIZE]);
    m_pOptions->addAction(m_actions[ID_EDIT_FIT_TRIMS]);
    connect(m_actions[ID_IMPORT_CONVERT], &QAction::triggered, this,
            [importAndConvert = std::move(importAndConvert)] { importAndConvert(); });
    connect(m_actions[ID_SPEAK_TEXT], &QAction::triggered, this,
            [speakText = std::move(speakText)] { speakText(); });
}

void CEditCommands::AddTo(QMenu* pMenu) const
{
    for (int i = ID_EDIT_CUT; i <= ID_EDIT_FIT_TRIMS; ++i)
        pMenu->addAction(m_actions[i]);
    pMenu->addAction(m_actions[ID_IMPORT_CONVERT]);
    pMenu->addAction(m_actions[ID_SPEAK_TEXT]);
    connect(pMenu, &QMenu::aboutToShow, this, &CEditCommands::UpdatePaste);
    // Paste stays a key that works whatever the menu showed.
    connect(pMenu, &QMenu::aboutToHide, m_actions[ID_EDIT_PASTE],
            [pPaste = m_actions[ID_EDIT_PASTE]] { pPaste->setEnabled(true); });
}

void CEditCommands::UpdatePaste()
{
    // Checked whenever a menu is about to show, since another program may have changed the
    // clipboard since the last time.
    m_actions[ID_EDIT_PASTE]->setEnabled(!CRowClipboard::Get().isEmpty());
}

void CEditCommands::OpenContextMenu(const QPoint& point)
{
    m_pGrid->setFocus(Qt::OtherFocusReason);
    // The menu lives for this call only. The actions belong to the window and survive it, while
    // the connections AddTo makes end with the menu and do not pile up over repeated openings.
    QMenu menu(m_pGrid);
    menu.setTitle(QStringLiteral("&Edit"));
    AddTo(&menu);
    menu.exec(point == QPoint(-1, -1) ? CurrentCellMenuPoint() : point);
}

// Adds up the columns and rows up to and including the current cell, which leads to its lower
// right corner. Hidden ones and those scrolled out of view take no space on the screen and are
// left out.
QPoint CEditCommands::CurrentCellMenuPoint() const
{
    int nWidths = 0;
    for (int i = 0; i <= m_pGrid->GetCurrentColumn(); ++i) {
        if (m_pGrid->IsColumnOnScreen(i) && !m_pGrid->IsColumnHidden(i))
            nWidths += m_pGrid->GetShownColumnWidth(i);
    }
    int nHeights = 0;
    for (int i = 0; i <= m_pGrid->GetCurrentRow(); ++i) {
        if (m_pGrid->IsRowOnScreen(i) && !m_pGrid->IsRowHidden(i))
            nHeights += m_pGrid->GetRowHeight(i);
    }
    const QPoint topLeft = m_pGrid->mapToGlobal(QPoint(0, 0));
    // The division comes after the sum so that rounding does not add up: at 15 twips to a pixel,
    // two columns of 100 twips give 200 / 15 = 13 pixels, where dividing each first would give 12.
    const int nX = qMin(nWidths / CGridCtrl::TWIPS_PER_PIXEL, m_pGrid->width());
    return topLeft + QPoint(nX, nHeights / CGridCtrl::TWIPS_PER_PIXEL);
}

void CEditCommands::Run(Command command)
{
    switch (command) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
        // Cut and Copy differ only in the flag given to the editor. A cut leaves the rows in place
        // until the paste, so the set is not shown anew here.
        CRowClipboard::Put(m_pEditor->Copy(SelectedPhrases(), command == ID_EDIT_CUT));
        // Nothing on the screen changes: screen readers are told.
        Say(command == ID_EDIT_CUT
                ? QStringLiteral("Cut %1: paste to move them.").arg(RowsInWords(SelectedPhrases()))
                : QStringLiteral("Copied %1.").arg(RowsInWords(SelectedPhrases())));
        break;
    case ID_EDIT_PASTE: {
        const QString strRows = CRowClipboard::Get();
        const int nTarget = m_pGrid->GetCurrentRow() - m_pGrid->GetHeaderRowCount();
        // A refusal leaves before anything is pasted, so the clipboard keeps its rows for another
        // try.
        if (!ReplaceQuestion::Ask(m_pGrid, m_pEditor->ReplacedRows(strRows, nTarget)))
            break;
        // A move happens once: its rows cannot be pasted again as a move.
        if (m_pEditor->Paste(strRows, nTarget))
            CRowClipboard::Put(QString());
        m_rowsChanged(true);
        break;
    }
    case ID_EDIT_DELETE:
        if (m_pEditor->Delete(RowsToEmpty()) == 0)
            Say(QStringLiteral("Nothing to delete: the rows are empty."));
        m_rowsChanged(false);
        break;
    case ID_EDIT_APPLY_OPTIMIZE: {
        // Kept in a variable because the list is shortened below, before the notice about cut
        // speech.
        QVector<int> phrases = SelectedPhrases();
        const CRowEditor::ChainRun run = m_pEditor->ApplyChain(
            phrases, [this](int nPhrase) { m_pOptions->ApplyToPhrase(nPhrase); });
        // The set is shown anew before the messages, so the grid already has the result while the
        // user reads them.
        m_rowsChanged(false);
        if (!run.emptied.isEmpty())
            GetUserPrompt().ShowMessage(m_pGrid->window(),
                                        PhraseWarnings::PhrasesKeptFromTrims(run.emptied),
                                        PromptStyle::ErrorOk);
        // The phrases that kept what they had are not the chain's doing.
        phrases.removeIf([&run](int nPhrase) { return run.emptied.contains(nPhrase); });
        // With phrases 3, 4 and 5 selected and 4 among the emptied ones, the notice looks at 3 and
        // 5 only.
        SpeechCutNotice::Tell(m_pGrid->window(),
                              SpeechCutNotice::For(m_pEditor->GetData(), phrases));
        break;
    }
    case ID_EDIT_FIT_TRIMS:
        FitTrims();
        break;
    default:
        break;
    }
}

void CEditCommands::FitTrims()
{
    // Each phrase is tried with every trim setting: a long selection takes
    // a while.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const CRowEditor::FitRun run = m_pEditor->FitTrims(SelectedPhrases());
    // Restored before the message below, which would otherwise open under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    m_rowsChanged(false);
    if (!run.noSpeech.isEmpty())
        GetUserPrompt().ShowMessage(m_pGrid->window(), PhraseWarnings::NoSpeechToFit(run.noSpeech),
                                    PromptStyle::WarningOk);
}

void CEditCommands::Say(const QString& strMessage) const
{
    CScreenReaderNotice::Of(m_pGrid)->Announce(strMessage);
}

// Names only the first and the last number, so the list must be ascending and without gaps, as
// SelectedPhrases builds it: 1, 2, 3 becomes "rows 1 to 3".
QString CEditCommands::RowsInWords(const QVector<int>& phrases)
{
    if (phrases.isEmpty())
        return QStringLiteral("no rows");
    if (phrases.size() == 1)
        return QStringLiteral("row %1").arg(phrases.first());
    return QStringLiteral("rows %1 to %2").arg(phrases.first()).arg(phrases.last());
}

QVector<int> CEditCommands::SelectedPhrases() const
{
    int nRow1, nColumn1, nRow2, nColumn2;
    m_pGrid->GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    // A selection within the title row that starts in one of the first two columns is widened to
    // the data rows. With one header row among 101 grid rows it becomes rows 1 to 100, which are
    // phrases 0 to 99.
    if (nRow1 == 0 && nRow2 == 0 && nColumn1 <= 1) {
        nRow1 = nHeaderRows;
        nRow2 = m_pGrid->GetRowCount() - nHeaderRows;
    }
    QVector<int> phrases;
    // A selection that begins in the header rows and reaches into the data counts from the first
    // data row, so no phrase number is negative.
    for (int nRow = qMax(nRow1, nHeaderRows); nRow <= nRow2; ++nRow)
        phrases.append(nRow - nHeaderRows);
    return phrases;
}

QVector<int> CEditCommands::RowsToEmpty() const
{
    int nRow1, nColumn1, nRow2, nColumn2;
    m_pGrid->GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);
    QVector<int> phrases;
    // Columns 0 to 3 give no rows, while column 0 alone or columns 1 to 3 give the selected ones.
    if (nColumn1 < 1 && nColumn2 > 1)
        return phrases;
    const int nFirst = nRow1 - m_pGrid->GetHeaderRowCount();
    for (int j = 0; j < m_pGrid->GetSelectedRowCount(); ++j)
        phrases.append(nFirst + j);
    return phrases;
}

// Asks the grid for each selected row by its index instead of taking the bounds, so rows with gaps
// between them are not filled up. Header rows would give negative numbers and are skipped.
void CEditCommands::OnGridDragStart(QMimeData* pData)
{
    QVector<int> phrases;
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    for (int i = 0; i < m_pGrid->GetSelectedRowCount(); ++i) {
        const int nPhrase = m_pGrid->GetSelectedRow(i) - nHeaderRows;
        if (nPhrase >= 0)
            phrases.append(nPhrase);
    }
    // The move begins in the editor even without drag data to fill; OnGridDragEnd closes it.
    const QString strRows = m_pEditor->BeginMove(phrases);
    if (pData)
        CRowClipboard::SetRows(pData, strRows);
}

void CEditCommands::OnGridDrop(const QMimeData* pData)
{
    // The target is the row under the pointer, not the current row that Paste uses.
    const int nTarget = m_pGrid->GetPointerRow() - m_pGrid->GetHeaderRowCount();
    const QString strRows = CRowClipboard::RowsOf(pData);
    if (!ReplaceQuestion::Ask(m_pGrid, m_pEditor->ReplacedRows(strRows, nTarget)))
        return;
    // A finished move empties the row clipboard, as a pasted move does in Run.
    if (m_pEditor->DropMove(strRows, nTarget))
        CRowClipboard::Put(QString());
    m_rowsChanged(true);
}

void CEditCommands::OnGridDragEnd()
{
    m_pEditor->EndMove();
}
