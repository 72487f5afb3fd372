/*
 * Builds the main window and passes events between its controls and the data set. Construction
 * runs in a fixed order, data set and history, controls, commands, menus, first fill, because the
 * later steps use pointers made by the earlier ones. Cell input comes through the input map to
 * DispatchCellAction(), and window messages come through event(); changes are then shown by
 * RefreshGrid(), which reads them back from the data set. Closing goes through accept() or
 * reject() to done(), whose OnDestroy() stores the window's state once.
 */
#include "mainwnd/VocataDlg.h"

#include "controls/CommandButton.h"
#include "data/D857Data.h"
#include "data/RecoveryKeeper.h"
#include "mainwnd/AppIcon.h"
#include "mainwnd/ArrivalChain.h"
#include "mainwnd/CapacityStatusBar.h"
#include "mainwnd/CellCommands.h"
#include "mainwnd/ChosenFilePrompt.h"
#include "mainwnd/CrashRecovery.h"
#include "mainwnd/DialogUnits.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/FileCommands.h"
#include "mainwnd/FileDrop.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/GridInputMap.h"
#include "mainwnd/HelpFile.h"
#include "mainwnd/HistoryActions.h"
#include "mainwnd/ImportConvertCommand.h"
#include "mainwnd/ImportVoiceChoice.h"
#include "mainwnd/MainWindowLayout.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/PhrasePreviewPane.h"
#include "mainwnd/RowEditor.h"
#include "mainwnd/SpeechCommands.h"
#include "mainwnd/SpokenFeedback.h"
#include "mainwnd/WindowCaption.h"
#include "mainwnd/WindowPlacement.h"
#include "optimize/widgets/OptimizeRulesDlg.h"
#include "resources/StringTable.h"
#include "share/HLogPrint.h"
#include "share/UserPrompt.h"
#include "share/WindowMessages.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// The preview's band between the grid and the status bar, in dialog units:
// the window grows by it and everything above keeps its place.
constexpr int kPreviewTop = 274;
constexpr int kPreviewHeight = 58;
// The preview's 58 units and 6 more. The client area becomes 284 + 64 = 348 high, and the preview
// ends at 274 + 58 = 332.
constexpr int kPreviewBand = 64;
// The grid's least height, in dialog units: its titles and a few rows.
constexpr int kGridMinHeight = 60;
} // namespace

CVocataDlg::CVocataDlg(IProfile* pProfile, QWidget* pParent)
    : QDialog(pParent), m_pProfile(pProfile)
{
    // Comes before anything can ask for the window's accessible interface: Qt keeps the first one
    // made for an object, so a later mark would have no effect on it.
    WindowCaption::MarkAsFrame(this);
    // The history, the row editor and the file commands below take this raw pointer, so the data
    // set is made before them.
    m_pData = std::make_unique<CD857Data>(this, pProfile);
    m_pHistory = std::make_unique<CPhraseHistory>(m_pData.get());
    connect(m_pHistory.get(), &CPhraseHistory::phrasesRestored, this,
            &CVocataDlg::OnPhrasesRestored);
    m_pRowEditor = std::make_unique<CRowEditor>(m_pData.get(), m_pHistory.get());
    m_pFileCommands = std::make_unique<CFileCommands>(this, m_pData.get(), m_pHistory.get());
    m_pVoiceChoice = new CImportVoiceChoice(pProfile, this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Vocata"));
    setWindowIcon(CAppIcon::Make());
    // Must precede CreateControls(): the dialog units that place the controls are worked out from
    // this font.
    setFont(QFont(QStringLiteral("Courier New"), 9));
    // The commands take the grid, the panel and the history actions made here, and the menus take
    // the commands' actions, so these three calls cannot change places.
    CreateControls();
    CreateCommands();
    CreateMenus();
    OnInitDialog();
    // Made last because its callback ends in RefreshGrid(), which uses the preview and the status
    // bar without a null check.
    m_pRecovery = new CCrashRecovery(
        this, m_pData.get(), m_pHistory.get(), [this] { OnDataChanged(DataChange::SelectCurrent); },
        RecoveryFolder());
}

CVocataDlg::~CVocataDlg()
{
    // The grid outlives this part of the window: its last events must not
    // reach handlers whose data set is gone.
    m_pGrid->disconnect(this);
    m_pGrid->disconnect(m_pEditCommands);
    // The panel, the preview and the recovery copy hold pointers to the data
    // set: they go first.
    delete m_pRecovery;
    // Deleting a child by hand also takes it off its parent's list, so Qt does not delete it a
    // second time with the window.
    delete m_pOptions;
    m_pOptions = nullptr;
    delete m_pPreview;
    m_pPreview = nullptr;
    // These go in reverse order of dependence: the cell commands were given the history and the
    // data set, the row editor too, and the history was given the data set, which therefore goes
    // last.
    m_pCellCommands.reset();
    m_pRowEditor.reset();
    m_pHistory.reset();
    m_pData.reset();
}

void CVocataDlg::CreateControls()
{
    const CDialogUnits units(font());
    m_pClient = new QWidget(this);
    // Sized before the layout is made, since the layout is given this size to start from.
    m_pClient->resize(units.X(358), units.Y(284 + kPreviewBand));
    // A larger window gives the grid and the preview the room; the buttons
    // and the panel keep their place.
    m_pClientLayout = new CMainWindowLayout(m_pClient, m_pClient->size());

    QPushButton* buttons[] = {
        CreateButton(QStringLiteral("New"), 8), CreateButton(QStringLiteral("Open"), 57),
        CreateButton(QStringLiteral("Save"), 106), CreateButton(QStringLiteral("Help"), 156)};
    connect(buttons[0], &QPushButton::clicked, this, &CVocataDlg::OnFileNew);
    connect(buttons[1], &QPushButton::clicked, this, &CVocataDlg::OnFileOpen);
    connect(buttons[2], &QPushButton::clicked, this, &CVocataDlg::OnFileSave);
    connect(buttons[3], &QPushButton::clicked, this, &CVocataDlg::OnHelp);

    m_pOptionGroup = new QGroupBox(QStringLiteral(" Optimize Option "), m_pClient);
    m_pOptionGroup->setGeometry(units.Rect(7, 29, 341, 69));

    // Created before the grid, so that Tab reaches the buttons, then the
    // panel's controls, then the grid.
    m_pOptions = new COptimizeRulesDlg(m_pClient, m_pData.get(), m_pProfile);
    m_pHistoryActions = new CHistoryActions(m_pHistory.get(), this);
    m_pHistoryActions->ClaimKeysFrom(m_pOptions);

    CreateGrid();
    // Beside the panel, the grid's top is the buttons'.
    m_pClientLayout->SetGrid(m_pGrid, units.Rect(8, 103, 341, 167), units.Y(kGridMinHeight),
                             units.Y(8));
    // The input map is made in CreateGrid(), so the buttons can be watched only from here on.
    for (QPushButton* pButton : buttons)
        m_pInputMap->Watch(pButton);

    // Created after the grid, so that Tab reaches it last.
    m_pPreview = new CPhrasePreviewPane(m_pClient, m_pData.get());
    m_pClientLayout->SetPreview(m_pPreview, units.Rect(8, kPreviewTop, 341, kPreviewHeight));
    connect(m_pOptions, &COptimizeRulesDlg::optimizerApplied, m_pPreview,
            &CPhrasePreviewPane::Refresh);
    // What the preview shows is what the set keeps.
    connect(
        m_pOptions, &COptimizeRulesDlg::settingChanged, this, [this](const QString& strSetting) {
            // The row editor gets the current phrase, the setting's name and a callback that puts
            // the panel's chain on a phrase. The refresh that follows shows the outcome in the
            // grid and the preview.
            m_pRowEditor->FollowPanel(m_pData->GetCurrent(), strSetting,
                                      [this](int nPhrase) { m_pOptions->ApplyToPhrase(nPhrase); });
            RefreshGrid();
        });

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pClient);
}

QPushButton* CVocataDlg::CreateButton(const QString& strText, int nX)
{
    const CDialogUnits units(font());
    // No default-button ring: only the control with the focus looks focused.
    auto* pButton = new CCommandButton(strText, m_pClient);
    // With a width of 49, New at 8 ends where Open starts, at 57, and Open ends where Save starts,
    // at 106.
    pButton->setGeometry(units.Rect(nX, 8, 49, 20));
    return pButton;
}

void CVocataDlg::CreateGrid()
{
    m_pGrid = new CGridCtrl(m_pClient);
    // m_pEditCommands is still null here. The callbacks capture this and read the member when they
    // run, so CreateCommands() can fill it in later; capturing the pointer itself would keep the
    // null.
    m_pInputMap = new CGridInputMap(
        m_pGrid, m_pOptions,
        [this](int nRow, int nPhrase, int nColumn, int nAction) {
            return DispatchCellAction(nRow, nPhrase, nColumn, nAction);
        },
        [this](const QPoint& point) { m_pEditCommands->OpenContextMenu(point); },
        [this](int nPhrase) { MakeCurrent(nPhrase); }, this);
    connect(m_pGrid, &CGridCtrl::OnGridCellChanged, this, &CVocataDlg::OnGridCellChanged);
    new CFileDrop(*this, m_pGrid);
}

void CVocataDlg::CreateCommands()
{
    m_pCellCommands =
        std::make_unique<CCellCommands>(this, m_pData.get(), m_pOptions, m_pHistory.get(),
                                        m_pProfile, m_pVoiceChoice, [this] { RefreshGrid(); });
    m_pSpeech = new CSpeechCommands(*this, m_pProfile);
    // Must come after the history actions are made: Qt calls slots in the order they were
    // connected, and the feedback reads the undo stack once the actions have moved it.
    new CSpokenFeedback(this, m_pHistory.get(), m_pHistoryActions, m_pGrid);
    // The last callback tells two cases apart: with bSelectCurrent the grid must also move to the
    // data set's current row, which OnDataChanged() does; without it, redrawing the rows is
    // enough.
    m_pEditCommands = new CEditCommands(
        this, m_pGrid, m_pOptions, m_pRowEditor.get(), [this] { ImportAndConvert(); },
        [this] { m_pSpeech->SpeakText(); },
        [this](bool bSelectCurrent) {
            if (bSelectCurrent)
                PostDataChanged(this, DataChange::SelectCurrent);
            else
                RefreshGrid();
        });
    connect(m_pGrid, &CGridCtrl::OnGridDragStart, m_pEditCommands, &CEditCommands::OnGridDragStart);
    connect(m_pGrid, &CGridCtrl::OnGridDrop, m_pEditCommands, &CEditCommands::OnGridDrop);
    connect(m_pGrid, &CGridCtrl::OnGridDragEnd, m_pEditCommands, &CEditCommands::OnGridDragEnd);
}

void CVocataDlg::CreateMenus()
{
    auto* pMenuBar = new QMenuBar(this);
    QMenu* pFile = pMenuBar->addMenu(QStringLiteral("&File"));
    m_pFileCommands->AddTo(pFile);
    pFile->addSeparator();
    // The menu shares the edit commands' own action object, so its text, shortcut and enabled
    // state are kept in one place.
    pFile->addAction(m_pEditCommands->GetAction(CEditCommands::ID_IMPORT_CONVERT));
    pFile->addMenu(
        m_pVoiceChoice->CreateMenu(pFile, {m_pCellCommands->GetArrival()->GetFitAction()}));
    pFile->addAction(m_pEditCommands->GetAction(CEditCommands::ID_SPEAK_TEXT));
    pFile->addAction(m_pSpeech->GetSpeakListAction());
    pFile->addSeparator();
    // close() leads to QDialog's close event, which calls reject(), so Exit asks the save question
    // as the close box does.
    pFile->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    QMenu* pEdit = pMenuBar->addMenu(QStringLiteral("&Edit"));
    m_pHistoryActions->AddTo(pEdit);
    pEdit->addSeparator();
    m_pEditCommands->AddTo(pEdit);
    QMenu* pHelp = pMenuBar->addMenu(QStringLiteral("&Help"));
    pHelp->addAction(QStringLiteral("&Help"), this, &CVocataDlg::OnHelp);
    // The menu actions are the window's accelerators: they live on the
    // window, so they fire before the focused control sees the key.
    addActions(pFile->actions());
    // Needs the layout that CreateControls() put on the window; layout() would be null before
    // that.
    layout()->setMenuBar(pMenuBar);

    auto* pHelpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(pHelpKey, &QShortcut::activated, this, &CVocataDlg::OnHelp);
    // F10 opens the first menu, as on the other desktops.
    auto* pMenuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(pMenuKey, &QShortcut::activated, pMenuBar,
            [pMenuBar] { pMenuBar->setActiveAction(pMenuBar->actions().constFirst()); });
}

void CVocataDlg::OnPhrasesRestored(int nFirstPhrase)
{
    // The data set moves before the grid, so a cell change raised by the grid's move finds the
    // phrase already current and MakeCurrent() sends no notice.
    m_pData->SetCurrent(nFirstPhrase);
    m_pGrid->SetCurrentRow(m_pGrid->GetHeaderRowCount() + nFirstPhrase);
    RefreshGrid();
}

void CVocataDlg::OnInitDialog()
{
    // The panel goes inside its group, clear of the group's frame and title.
    const QRect group = m_pOptionGroup->geometry();
    // A QRect made from two points includes both corners, hence the - 1. For a group at left 10
    // and 300 wide, the panel runs from 30 to 299, which is 270 pixels, with 10 left free before
    // the group's last pixel at 309.
    m_pOptions->setGeometry(QRect(
        QPoint(group.left() + 20, group.top() + 20),
        QPoint(group.left() + group.width() - 10 - 1, group.top() + group.height() - 10 - 1)));
    m_pOptions->show();

    // Stands only until the RefreshGrid() below, which sets a caption with the data file's path or
    // the untitled name.
    setWindowTitle(LoadResourceString(IDS_APP_TITLE));
    SetUpGrid(*m_pGrid, m_pData->GetCount());
    // Must exist before the first RefreshGrid(), which writes the usage to it.
    m_pStatusBar = new CCapacityStatusBar(m_pClient);
    m_pClientLayout->SetStatusBar(m_pStatusBar, CCapacityStatusBar::GetBarRect(m_pClient));
    LoadWidths(*m_pGrid, m_pProfile);
    // Loaded before the refresh, so that a current phrase with sound can still put its own chain
    // on the panel over the stored settings.
    m_pOptions->LoadSettings();
    m_pData->LoadFolders();
    RefreshGrid();
    m_pPlacement = std::make_unique<CWindowPlacement>(this, m_pProfile);
    m_pPlacement->Restore();
}

void CVocataDlg::RefreshGrid()
{
    WindowCaption::Show(this, m_pData->GetFilePath());
    const int nUsed = FillRows(*m_pGrid, *m_pData);

    const int nCurrent = m_pData->GetCurrent();
    // The current phrase may be out of range, and then the panel is left alone. It is also left
    // alone for a phrase without sound, so settings made on the panel are not replaced when the
    // user moves to an empty row.
    if (nCurrent >= 0 && nCurrent < m_pData->GetCount()) {
        const CPhrase* pCurrent = m_pData->GetPhrase(nCurrent);
        if (pCurrent && pCurrent->GetSoundImageSize() != 0)
            m_pOptions->ShowOptimizer(pCurrent->GetOptimizer());
    }
    // The current row, its sound or its playback may have changed.
    m_pPreview->Refresh();
    m_pStatusBar->ShowUsage(nUsed, m_pData->GetMaxDataSize());
    m_pStatusBar->ShowLoudnessSpread(m_pPreview->GetSetLoudness().GetSpread());
}

QAction* CVocataDlg::GetUndoAction() const
{
    return m_pHistoryActions->GetUndoAction();
}

QAction* CVocataDlg::GetRedoAction() const
{
    return m_pHistoryActions->GetRedoAction();
}

// nRow counts the title rows and nPhrase does not, so the caller passes both. The cell is selected
// whatever the action; an action other than select or command returns 0, and the input counts as
// not consumed.
int CVocataDlg::DispatchCellAction(int nRow, int nPhrase, int nColumn, int nAction,
                                   const QString& strStepName)
{
    m_pGrid->SelectCells(nRow, nColumn, nRow, nColumn);
    int nResult = 0;
    if (nAction == CellActionSelect) {
        nResult = 1;
    } else if (nAction == CellActionCommand) {
        nResult = m_pCellCommands->Run(nPhrase, nColumn, strStepName);
        // The command may have moved the focus, for instance to a dialog, so the keyboard is given
        // back to the grid.
        m_pGrid->setFocus();
    }
    // A command that returns 0 does not make its phrase current here.
    if (nResult != 0)
        MakeCurrent(nPhrase);
    return nResult;
}

void CVocataDlg::ImportSoundFiles(int nPhrase, const QStringList& paths, const QString& strStepName)
{
    if (nPhrase < 0 || nPhrase >= m_pData->GetCount() || paths.isEmpty())
        return;
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    // A single file takes the same way as the row's Open cell. The prompt object lives to the end
    // of this block and so covers the whole dispatched command. With one title row, phrase 7 is
    // dispatched as row 8.
    if (paths.size() == 1) {
        CChosenFilePrompt chosen(paths.first());
        DispatchCellAction(nHeaderRows + nPhrase, nPhrase, COLUMN_OPEN, CellActionCommand,
                           strStepName);
        return;
    }
    const FileImport result = m_pCellCommands->ImportFiles(nPhrase, paths, strStepName);
    // The rows are redrawn before any message, so the user reads about the problems with the
    // imported files already in view.
    ShowPhrase(nPhrase);
    if (!result.Problems().isEmpty())
        GetUserPrompt().ShowMessage(this, result.Problems(), result.Style());
}

void CVocataDlg::ImportAndConvert()
{
    ImportAndConvertAtCurrentRow(*this, m_pVoiceChoice->GetPreset());
}

FileImport CVocataDlg::ImportSlotFiles(const QList<QPair<int, QString>>& slotFiles,
                                       const QString& strStepName)
{
    return m_pCellCommands->ImportSlotFiles(slotFiles, strStepName);
}

// Taken from the grid, not from the data set's own current phrase. With one title row, row 5 gives
// 4 and the title row gives -1, so a caller must be ready for a negative number.
int CVocataDlg::CurrentPhrase() const
{
    return m_pGrid->GetCurrentRow() - m_pGrid->GetHeaderRowCount();
}

std::unique_ptr<COptimizer> CVocataDlg::PanelOptimizer() const
{
    return m_pOptions->BuildOptimizer();
}

CArrivalChain& CVocataDlg::Arrival()
{
    return *m_pCellCommands->GetArrival();
}

void CVocataDlg::ShowPhrase(int nPhrase)
{
    const int nRow = m_pGrid->GetHeaderRowCount() + nPhrase;
    m_pGrid->SelectCells(nRow, COLUMN_PATH, nRow, COLUMN_PATH);
    m_pData->SetCurrent(nPhrase);
    // Sent even when the phrase was already current, unlike in MakeCurrent(), because its content
    // may be new.
    m_pData->NotifyChanged();
    RefreshGrid();
}

void CVocataDlg::OnDataChanged(DataChange change)
{
    // The settings are loaded before the refresh; the other way round they would cover the chain
    // of the current phrase.
    if (change == DataChange::ReloadOptions)
        m_pOptions->LoadSettings();
    else if (change == DataChange::SelectCurrent)
        m_pGrid->SetCurrentRow(m_pGrid->GetHeaderRowCount() + m_pData->GetCurrent());
    RefreshGrid();
}

void CVocataDlg::MakeCurrent(int nPhrase)
{
    // Choosing the same phrase again sends no notice, so repeated cell events on one row cost
    // nothing here.
    if (nPhrase != m_pData->GetCurrent()) {
        m_pData->SetCurrent(nPhrase);
        m_pData->NotifyChanged();
    }
}

void CVocataDlg::OnGridCellChanged()
{
    // The grid is connected before the preview and the status bar exist. Ignoring changes while it
    // is hidden keeps those raised during construction from reaching RefreshGrid() too early.
    if (!m_pGrid->isVisible())
        return;
    const int nPhrase = m_pGrid->GetCurrentRow() - m_pGrid->GetHeaderRowCount();
    // On a title row the number is negative, and the data set keeps the phrase it had.
    if (nPhrase >= 0)
        MakeCurrent(nPhrase);
    RefreshGrid();
}

void CVocataDlg::OnHelp()
{
    CHelpFile::Show(this);
}

bool CVocataDlg::event(QEvent* pEvent)
{
    // The switch works on int because the window messages are numbers of the program's own, not
    // named values of QEvent::Type.
    switch (static_cast<int>(pEvent->type())) {
    case WM_PHRASE_UPDATE:
        RefreshGrid();
        return true;
    case WM_DATA_CHANGED:
        OnDataChanged(static_cast<DataChange>(static_cast<CWindowMessage*>(pEvent)->WParam()));
        return true;
    default:
        return QDialog::event(pEvent);
    }
}

void CVocataDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter that no control used closes the window like an OK button.
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) &&
        pEvent->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    // Escape is handled by QDialog here, which calls reject().
    QDialog::keyPressEvent(pEvent);
}

void CVocataDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    m_pPlacement->KeepOnScreen();
    HLOG_PRINT(0, HLOG_DEBUG1, "Main window shown");
}

// Only an answer of 1 lets the window close; any other leaves it open. QDialog::accept() then
// calls the virtual done(), which brings control back to this class for OnDestroy().
void CVocataDlg::accept()
{
    if (m_pData->QuerySaveChanges() == 1)
        QDialog::accept();
}

// QDialog's close event calls this and ignores the close if the window is still visible
// afterwards, so returning without the base call is what keeps it open.
void CVocataDlg::reject()
{
    if (m_pData->QuerySaveChanges() == 1)
        QDialog::reject();
}

void CVocataDlg::done(int nResult)
{
    QDialog::done(nResult);
    OnDestroy();
}

void CVocataDlg::OnDestroy()
{
    // done() can be called more than once; the flag lets only the first call discard the recovery
    // copy and write the settings.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // accept() and reject() get this far only after the save question has let the window close, so
    // the recovery copy has served its turn.
    m_pRecovery->Discard();
    SaveWidths(*m_pGrid, m_pProfile);
    m_pPlacement->Save();
    m_pData->SaveFolders();
}
