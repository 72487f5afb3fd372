#include "mainwnd/VocataDlg.h"

#include "audio/Phrase.h"
#include "audio/RecordingDlg.h"
#include "data/D857Data.h"
#include "mainwnd/AppIcon.h"
#include "mainwnd/CellPictures.h"
#include "mainwnd/ChosenFilePrompt.h"
#include "mainwnd/FileDrop.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/HelpFile.h"
#include "mainwnd/ImportConvertCommand.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/PhrasePreviewPane.h"
#include "mainwnd/RowClipboard.h"
#include "optimize/OptimizeRulesDlg.h"
#include "resources/StringTable.h"
#include "share/HLogPrint.h"
#include "share/LeadingInt.h"
#include "share/PathHelpers.h"
#include "share/Profile.h"
#include "share/UserPrompt.h"
#include "share/WindowMessages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QUndoStack>
#include <QVBoxLayout>

#include <climits>

const CVocataDlg::GridColumn CVocataDlg::GridColumns[kColumnCount] = {
    {0, 480, CellActionSelect, CellActionSelect, CellActionSelect, CellActionNone},
    {1, 5580, CellActionSelect, CellActionSelect, CellActionSelect, CellActionNone},
    {2, 960, CellActionSelect, CellActionSelect, CellActionSelect, CellActionNone},
    {3, 540, CellActionCommand, CellActionSelect, CellActionCommand, CellActionCommand},
    {4, 540, CellActionCommand, CellActionSelect, CellActionCommand, CellActionCommand},
    {5, 540, CellActionCommand, CellActionSelect, CellActionCommand, CellActionCommand},
};

const QColor CVocataDlg::kNormalTextColor(1, 1, 1);
const QColor CVocataDlg::kOverCapacityColor(255, 0, 0);

namespace {
const char* const kSection = "Vocata";
const char* const kGridWidthKey = "Grid_Width";
const char* const kColumnTitles[CVocataDlg::kColumnCount] = {"No.",  "File Path", "Size",
                                                             "Open", "Play",      "Rec"};
// The preview's band between the grid and the status bar, in dialog units:
// the window grows by it and everything above keeps its place.
constexpr int kPreviewTop = 274;
constexpr int kPreviewHeight = 58;
constexpr int kPreviewBand = 64;
// Right edges of the first two status-bar parts, in pixels.
constexpr int kGaugePartRight = 64;
constexpr int kSizePartRight = 480;

// Dialog units of the layout's font, converted as the platform converts
// them: horizontal units are a quarter of the average character width,
// vertical units an eighth of the character height.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const QString alphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        m_nBaseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
        m_nBaseY = metrics.height();
    }

    QRect Rect(int nX, int nY, int nWidth, int nHeight) const
    {
        return QRect(X(nX), Y(nY), X(nX + nWidth) - X(nX), Y(nY + nHeight) - Y(nY));
    }
    int X(int nUnits) const { return nUnits * m_nBaseX / 4; }
    int Y(int nUnits) const { return nUnits * m_nBaseY / 8; }

private:
    int m_nBaseX;
    int m_nBaseY;
};

const QKeySequence kUndoKey(Qt::CTRL | Qt::Key_Z);
const QList<QKeySequence> kRedoKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                       QKeySequence(Qt::CTRL | Qt::Key_Y)};

// The panel's edit fields would take the undo and redo keys for their own
// text; in this window they take back changes to the phrases.
class CHistoryKeyClaim : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::ShortcutOverride) {
            const QKeySequence pressed(static_cast<QKeyEvent*>(pEvent)->keyCombination());
            // Left unaccepted, the key goes on to the window's shortcuts.
            if (pressed == kUndoKey || kRedoKeys.contains(pressed))
                return true;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }
};

// Names of the steps of the Open, Play and Rec cells.
QString CellStepName(int nColumn)
{
    switch (nColumn) {
    case CVocataDlg::COLUMN_OPEN:
        return QStringLiteral("Import");
    case CVocataDlg::COLUMN_PLAY:
        return QStringLiteral("Optimize on Play");
    default:
        return QStringLiteral("Recording");
    }
}

} // namespace

CVocataDlg::CVocataDlg(IProfile* pProfile, QWidget* pParent)
    : QDialog(pParent), m_pProfile(pProfile), m_crSizeText(kNormalTextColor)
{
    m_pData = std::make_unique<CD857Data>(this, pProfile);
    m_pHistory = std::make_unique<CPhraseHistory>(m_pData.get());
    connect(m_pHistory.get(), &CPhraseHistory::phrasesRestored, this,
            &CVocataDlg::OnPhrasesRestored);
    for (int i = 0; i < m_pData->GetCount(); ++i)
        m_ClipPhrases.push_back(std::make_unique<CPhrase>());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Vocata"));
    setWindowIcon(CAppIcon::Make());
    setFont(QFont(QStringLiteral("Courier New"), 9));
    CreateControls();
    CreateMenus();
    CreateEditActions();
    OnInitDialog();
}

CVocataDlg::~CVocataDlg()
{
    // The grid outlives this part of the window: its last events must not
    // reach handlers whose data set is gone.
    m_pGrid->disconnect(this);
    // The panel and the preview hold pointers to the data set: they go first.
    delete m_pOptions;
    m_pOptions = nullptr;
    delete m_pPreview;
    m_pPreview = nullptr;
    m_pHistory.reset();
    m_pData.reset();
}

void CVocataDlg::CreateControls()
{
    const CDialogUnits units(font());
    m_pClient = new QWidget(this);
    m_pClient->setFixedSize(units.X(358), units.Y(284 + kPreviewBand));

    const auto makeButton = [this, &units](const QString& strText, int nX, int nWidth) {
        auto* pButton = new QPushButton(strText, m_pClient);
        pButton->setGeometry(units.Rect(nX, 8, nWidth, 20));
        pButton->installEventFilter(this);
        return pButton;
    };
    m_pNewButton = makeButton(QStringLiteral("New"), 8, 49);
    m_pOpenButton = makeButton(QStringLiteral("Open"), 57, 49);
    m_pSaveButton = makeButton(QStringLiteral("Save"), 106, 49);
    m_pHelpButton = makeButton(QStringLiteral("Help"), 156, 49);
    connect(m_pNewButton, &QPushButton::clicked, this, &CVocataDlg::OnFileNew);
    connect(m_pOpenButton, &QPushButton::clicked, this, &CVocataDlg::OnFileOpen);
    connect(m_pSaveButton, &QPushButton::clicked, this, &CVocataDlg::OnFileSave);
    connect(m_pHelpButton, &QPushButton::clicked, this, &CVocataDlg::OnHelp);

    m_pOptionGroup = new QGroupBox(QStringLiteral(" Optimize Option "), m_pClient);
    m_pOptionGroup->setGeometry(units.Rect(7, 29, 341, 69));
    m_pMinusButton = new QPushButton(QStringLiteral("-"), m_pClient);
    m_pMinusButton->setGeometry(units.Rect(8, 30, 10, 9));
    m_pMinusButton->installEventFilter(this);

    // Created before the grid, so that Tab reaches the buttons, then the
    // panel's controls, then the grid.
    m_pOptions = new COptimizeRulesDlg(m_pClient, m_pData.get(), m_pProfile);
    auto* pKeyClaim = new CHistoryKeyClaim(this);
    for (QWidget* pControl : m_pOptions->findChildren<QWidget*>())
        pControl->installEventFilter(pKeyClaim);

    m_pGrid = new CGridCtrl(m_pClient);
    m_pGrid->setGeometry(units.Rect(8, 103, 341, 167));
    m_pGrid->SetColumnCount(kColumnCount);
    for (int nColumn = 0; nColumn < kColumnCount; ++nColumn)
        m_pGrid->SetCellText(0, nColumn, QString::fromLatin1(kColumnTitles[nColumn]));
    for (QObject* pTarget :
         {static_cast<QObject*>(m_pGrid), static_cast<QObject*>(m_pGrid->viewport()),
          static_cast<QObject*>(m_pGrid->horizontalHeader()->viewport()),
          static_cast<QObject*>(m_pGrid->verticalHeader()->viewport())})
        pTarget->installEventFilter(this);
    connect(m_pGrid, &CGridCtrl::OnGridMouseDown, this, &CVocataDlg::OnGridMouseDown);
    connect(m_pGrid, &CGridCtrl::OnGridCellChanged, this, &CVocataDlg::OnGridCellChanged);
    connect(m_pGrid, &CGridCtrl::OnGridDragStart, this, &CVocataDlg::OnGridDragStart);
    connect(m_pGrid, &CGridCtrl::OnGridDrop, this, &CVocataDlg::OnGridDrop);
    connect(m_pGrid, &CGridCtrl::OnGridDragEnd, this, &CVocataDlg::OnGridDragEnd);
    new CFileDrop(this);

    // Created after the grid, so that Tab reaches it last.
    m_pPreview = new CPhrasePreviewPane(m_pClient, m_pData.get());
    m_pPreview->setGeometry(units.Rect(8, kPreviewTop, 341, kPreviewHeight));
    connect(m_pOptions, &COptimizeRulesDlg::optimizerApplied, m_pPreview,
            &CPhrasePreviewPane::Refresh);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pClient);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
}

void CVocataDlg::CreateMenus()
{
    auto* pMenuBar = new QMenuBar(this);
    QMenu* pFile = pMenuBar->addMenu(QStringLiteral("&File"));
    QAction* pNew = pFile->addAction(QStringLiteral("&New"), this, &CVocataDlg::OnFileNew);
    pNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* pOpen = pFile->addAction(QStringLiteral("&Open..."), this, &CVocataDlg::OnFileOpen);
    pOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* pSave = pFile->addAction(QStringLiteral("&Save"), this, &CVocataDlg::OnFileSave);
    pSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    pFile->addAction(QStringLiteral("Save &As..."), this, &CVocataDlg::OnFileSaveAs);
    pFile->addSeparator();
    pFile->addAction(QStringLiteral("&Import and Convert..."), this, &CVocataDlg::ImportAndConvert);
    pFile->addSeparator();
    pFile->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    CreateHistoryActions(pMenuBar->addMenu(QStringLiteral("&Edit")));
    QMenu* pHelp = pMenuBar->addMenu(QStringLiteral("&Help"));
    pHelp->addAction(QStringLiteral("&Help"), this, &CVocataDlg::OnHelp);
    // The menu actions are the window's accelerators: they live on the
    // window, so they fire before the focused control sees the key.
    addActions(pFile->actions());
    addActions({m_pUndoAction, m_pRedoAction});
    layout()->setMenuBar(pMenuBar);

    auto* pHelpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(pHelpKey, &QShortcut::activated, this, &CVocataDlg::OnHelp);
}

void CVocataDlg::CreateHistoryActions(QMenu* pEdit)
{
    // Their texts name the step ("&Undo Paste of 3 rows"); they are greyed
    // while there is nothing to take back or do again.
    QUndoStack* pStack = m_pHistory->GetStack();
    m_pUndoAction = pStack->createUndoAction(this, QStringLiteral("&Undo"));
    m_pUndoAction->setShortcut(kUndoKey);
    m_pRedoAction = pStack->createRedoAction(this, QStringLiteral("&Redo"));
    m_pRedoAction->setShortcuts(kRedoKeys);
    pEdit->addAction(m_pUndoAction);
    pEdit->addAction(m_pRedoAction);
}

void CVocataDlg::OnFileNew()
{
    m_pData->OnFileNew();
    // The set stays modified only when the save question was cancelled.
    AfterFileCommand(!m_pData->IsModified());
}

void CVocataDlg::OnFileOpen()
{
    AfterFileCommand(m_pData->OnFileOpen());
}

void CVocataDlg::OnFileSave()
{
    m_pData->OnFileSave();
    AfterFileCommand(false);
}

void CVocataDlg::OnFileSaveAs()
{
    m_pData->OnFileSaveAs();
    AfterFileCommand(false);
}

void CVocataDlg::AfterFileCommand(bool bNewSet)
{
    if (bNewSet)
        m_pHistory->Clear();
    else if (!m_pData->IsModified())
        m_pHistory->MarkSaved();
}

void CVocataDlg::OnPhrasesRestored(int nFirstPhrase)
{
    m_pData->SetCurrent(nFirstPhrase);
    m_pGrid->SetCurrentRow(m_pGrid->GetHeaderRowCount() + nFirstPhrase);
    RefreshGrid();
}

void CVocataDlg::CreateEditActions()
{
    // Window actions like the File menu's: they fire before the grid sees
    // the key, and the grid never gets its own copy or delete handling.
    const struct
    {
        int nCommand;
        QList<QKeySequence> keys;
    } commands[] = {
        {ID_EDIT_COPY,
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {ID_EDIT_CUT,
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {ID_EDIT_PASTE,
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {ID_EDIT_DELETE, {QKeySequence(Qt::Key_Delete)}},
        {ID_EDIT_APPLY_OPTIMIZE, {QKeySequence(Qt::CTRL | Qt::Key_T)}},
    };
    for (const auto& command : commands) {
        auto* pAction = new QAction(this);
        pAction->setShortcuts(command.keys);
        const int nCommand = command.nCommand;
        connect(pAction, &QAction::triggered, this, [this, nCommand] { OnEditCommand(nCommand); });
        addAction(pAction);
    }
}

void CVocataDlg::OnInitDialog()
{
    // The panel goes inside its group, clear of the group's frame and title.
    const QRect group = m_pOptionGroup->geometry();
    m_pOptions->setGeometry(QRect(
        QPoint(group.left() + 20, group.top() + 20),
        QPoint(group.left() + group.width() - 10 - 1, group.top() + group.height() - 10 - 1)));
    m_pOptions->show();

    setWindowTitle(LoadResourceString(IDS_APP_TITLE));
    InitGrid();
    CreateStatusBar();
    LoadGridWidths();
    m_pMinusButton->hide();
    m_pOptions->LoadSettings();
    m_pData->LoadFolders();
    RefreshGrid();
}

void CVocataDlg::InitGrid()
{
    m_pGrid->SetRowCount(m_pGrid->GetHeaderRowCount() + m_pData->GetCount());
    for (const GridColumn& column : GridColumns) {
        if (column.nColumn < m_pGrid->GetColumnCount())
            m_pGrid->SetColumnWidth(column.nColumn, column.nWidth);
    }
    SetColumnPicture(COLUMN_OPEN, CCellPictures::PICTURE_OPEN);
    SetColumnPicture(COLUMN_PLAY, CCellPictures::PICTURE_PLAY);
    SetColumnPicture(COLUMN_REC, CCellPictures::PICTURE_REC);
    m_pGrid->SetCurrentRow(1);
}

void CVocataDlg::SetColumnPicture(int nColumn, int nPicture)
{
    const QPixmap picture = CCellPictures::Make(static_cast<CCellPictures::Picture>(nPicture));
    const int nFirst = m_pGrid->GetHeaderRowCount();
    const int nLast = m_pGrid->GetRowCount() - 1;
    m_pGrid->SetCellAttribute(CGridCtrl::ATTR_PICTURE_PLACEMENT, nFirst, nColumn, nLast, nColumn,
                              CGridCtrl::PICTURE_CENTERED);
    m_pGrid->SetCellAttribute(CGridCtrl::ATTR_PICTURE, nFirst, nColumn, nLast, nColumn, picture);
}

void CVocataDlg::LoadGridWidths()
{
    if (!m_pProfile)
        return;
    const QStringList tokens = m_pProfile->GetProfileString(kSection, kGridWidthKey, QString())
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < m_pGrid->GetColumnCount() && i < tokens.size(); ++i)
        m_pGrid->SetColumnWidth(i, ToLeadingInt(tokens[i]));
}

void CVocataDlg::SaveGridWidths()
{
    if (!m_pProfile)
        return;
    QString strWidths;
    for (int i = 0; i < m_pGrid->GetColumnCount(); ++i)
        strWidths += QString::asprintf("%d,", m_pGrid->GetColumnWidth(i));
    m_pProfile->WriteProfileString(kSection, kGridWidthKey, strWidths);
}

void CVocataDlg::CreateStatusBar()
{
    const int nHeight = QFontMetrics(font()).height() + 8;
    m_pStatusBar = new QFrame(m_pClient);
    m_pStatusBar->setGeometry(0, m_pClient->height() - nHeight, m_pClient->width(), nHeight);
    auto* pTopBorder = new QFrame(m_pStatusBar);
    pTopBorder->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    pTopBorder->setGeometry(0, 0, m_pClient->width(), 2);

    const QRect parts[3] = {
        QRect(QPoint(2, 3), QPoint(kGaugePartRight - 1, nHeight - 2)),
        QRect(QPoint(kGaugePartRight + 2, 3), QPoint(kSizePartRight - 1, nHeight - 2)),
        QRect(QPoint(kSizePartRight + 2, 3), QPoint(m_pClient->width() - 3, nHeight - 2)),
    };
    for (const QRect& part : parts) {
        auto* pPart = new QFrame(m_pStatusBar);
        pPart->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pPart->setGeometry(part);
    }

    m_pGauge = new QProgressBar(m_pStatusBar);
    m_pGauge->setTextVisible(false);
    m_pGauge->setRange(0, CD857Data::MAX_DATA_SIZE >> 1);
    m_pGauge->setValue(0);
    m_pGauge->setGeometry(parts[0].adjusted(1, 1, -1, -1));

    m_pSizeText = new QLabel(m_pStatusBar);
    m_pSizeText->setGeometry(parts[1].adjusted(2, 1, -2, -1));
    m_pSizeText->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
}

void CVocataDlg::RefreshGrid()
{
    const QString strPath = m_pData->GetFilePath();
    setWindowTitle((strPath.isEmpty() ? LoadResourceString(IDS_UNTITLED) : strPath) +
                   QStringLiteral(" - ") + LoadResourceString(IDS_APP_TITLE));

    m_pGrid->SetDrawing(0);
    int nUsed = m_pData->GetHeaderSize();
    const int nCapacity = m_pData->GetMaxDataSize();
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    for (int i = 0; i < m_pData->GetCount(); ++i) {
        const CPhrase* pPhrase = m_pData->GetPhrase(i);
        if (!pPhrase)
            continue;
        const int nSize = pPhrase->GetSoundImageSize();
        nUsed += nSize;
        m_pGrid->SetCellText(nHeaderRows + i, COLUMN_NUMBER, QString::number(i));
        m_pGrid->SetCellText(nHeaderRows + i, COLUMN_PATH, pPhrase->GetText());
        m_pGrid->SetCellText(nHeaderRows + i, COLUMN_SIZE, FormatSizeKb(nSize));
    }
    m_pGrid->SetDrawing(1);

    const int nCurrent = m_pData->GetCurrent();
    if (nCurrent >= 0 && nCurrent < m_pData->GetCount()) {
        const CPhrase* pCurrent = m_pData->GetPhrase(nCurrent);
        if (pCurrent && pCurrent->GetSoundImageSize() != 0)
            m_pOptions->ShowOptimizer(pCurrent->GetOptimizer());
    }

    // The current row, its sound or its playback may have changed.
    m_pPreview->Refresh();

    const QString strSize = QString::asprintf("%6d / %6d bytes", nUsed, nCapacity);
    if (m_pGauge) {
        m_pGauge->setValue(qMin(nUsed >> 1, m_pGauge->maximum()));
        QPalette palette = m_pStatusBar->palette();
        if (nUsed > nCapacity) {
            m_crSizeText = kOverCapacityColor;
            palette.setColor(QPalette::Base, kOverCapacityColor);
            palette.setColor(QPalette::Window, kOverCapacityColor);
        } else {
            m_crSizeText = kNormalTextColor;
        }
        m_pGauge->setPalette(palette);
    }
    if (m_pSizeText) {
        QPalette palette = m_pSizeText->palette();
        palette.setColor(QPalette::WindowText, m_crSizeText);
        m_pSizeText->setPalette(palette);
        m_pSizeText->setText(strSize);
    }
}

QString CVocataDlg::FormatSizeKb(int nSize)
{
    int nWhole = 0;
    int nTenths = 0;
    if (nSize >= 1 && nSize <= 102) {
        nTenths = 1;
    } else if (nSize > 102) {
        nWhole = static_cast<int>(nSize * 0.0009765625);
        nTenths = static_cast<int>((nSize - 1024.0 * nWhole) * 0.0009765625 * 10.0);
    }
    return QString::asprintf("%d.%d KB", nWhole, nTenths);
}

int CVocataDlg::PhraseNumberFromText(const QString& strText)
{
    int nNumber = 0;
    for (const QChar c : strText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || nNumber > (INT_MAX - 9) / 10)
            break;
        nNumber = nNumber * 10 + (c.unicode() - '0');
    }
    return nNumber;
}

int CVocataDlg::ActionOf(int nColumn, int GridColumn::*pAction) const
{
    if (nColumn < 0 || nColumn >= kColumnCount)
        return CellActionNone;
    return GridColumns[nColumn].*pAction;
}

int CVocataDlg::DispatchCellAction(int nRow, int nPhrase, int nColumn, int nAction,
                                   const QString& strStepName)
{
    m_pGrid->SelectCells(nRow, nColumn, nRow, nColumn);
    int nResult = 0;
    if (nAction == CellActionSelect)
        nResult = 1;
    else if (nAction == CellActionCommand)
        nResult = RunCellCommand(nPhrase, nColumn, strStepName);
    if (nResult != 0 && m_pData->GetCurrent() != nPhrase) {
        m_pData->SetCurrent(nPhrase);
        m_pData->NotifyChanged();
    }
    return nResult;
}

int CVocataDlg::RunCellCommand(int nPhrase, int nColumn, const QString& strStepName)
{
    int nResult = 0;
    CPhrase* pPhrase = nPhrase >= 0 ? m_pData->GetPhrase(nPhrase) : nullptr;
    if (pPhrase && nColumn >= COLUMN_OPEN && nColumn <= COLUMN_REC) {
        const CPhraseSnapshot before(*m_pData);
        if (pPhrase->HasNoSound())
            m_pOptions->ApplyToPhrase(nPhrase);
        else
            m_pOptions->ApplyToCurrent();
        int nDone = 0;
        if (nColumn == COLUMN_OPEN)
            nDone = ImportPhrase(nPhrase);
        else if (nColumn == COLUMN_PLAY)
            nDone = PlayPhrase(nPhrase);
        else
            nDone = RecordPhrase(nPhrase);
        if (nDone == 0) {
            // Undo whatever the command changed: a sound that cannot be
            // played is not kept.
            pPhrase->CopyFrom(before.Get(nPhrase));
            RefreshGrid();
        } else {
            // Play makes a step only when it processed the sound anew.
            m_pHistory->Record(strStepName.isEmpty() ? CellStepName(nColumn) : strStepName, before);
        }
        nResult = 1;
    }
    m_pGrid->setFocus();
    return nResult;
}

int CVocataDlg::ImportPhrase(int nPhrase)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (!pPhrase)
        return 0;
    FileDialogRequest request;
    request.bOpen = true;
    request.strFilter = QStringLiteral("Sounds (*.wav)|*.wav||");
    request.bOverwritePrompt = true;
    SetDialogFolder(m_pData->GetPhrasePath(), request);
    QString strPath;
    if (!GetUserPrompt().AskFileName(this, request, strPath))
        return 0;
    if (pPhrase->LoadWaveFile(strPath, 1)) {
        m_pData->SetPhrasePath(strPath);
        return PlayPhrase(nPhrase);
    }
    GetUserPrompt().ShowMessage(this, LoadResourceString(IDS_WAV_FORMAT_ERROR),
                                PromptStyle::ErrorOk);
    return 0;
}

int CVocataDlg::PlayPhrase(int nPhrase)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (!pPhrase)
        return 0;
    if (pPhrase->EnsureLoaded())
        pPhrase->Reoptimize();
    const int nStarted = pPhrase->Play();
    if (nStarted)
        m_pData->SetModified(1);
    return nStarted;
}

int CVocataDlg::RecordPhrase(int nPhrase)
{
    CRecordingDlg recording(this, m_pData->GetPhrasePath());
    int nResult = 0;
    if (recording.exec() == IDOK) {
        const QString strPath = recording.GetPath();
        m_pData->SetPhrasePath(strPath);
        CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
        if (pPhrase && pPhrase->LoadWaveFile(strPath, 1))
            nResult = PlayPhrase(nPhrase);
    }
    return nResult;
}

void CVocataDlg::OpenDataFile(const QString& strPath)
{
    HLOG_PRINT(0, HLOG_DEBUG1, "Opening %s from outside", qPrintable(strPath));
    {
        CChosenFilePrompt chosen(strPath);
        OnFileOpen();
    }
    HLOG_PRINT(0, HLOG_DEBUG1, "Data set: %s",
               qPrintable(m_pData->GetFilePath().isEmpty() ? QStringLiteral("Untitled")
                                                           : m_pData->GetFilePath()));
}

void CVocataDlg::ImportSoundFiles(int nPhrase, const QStringList& paths)
{
    if (nPhrase < 0 || nPhrase >= m_pData->GetCount() || paths.isEmpty())
        return;
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    if (paths.size() == 1) {
        CChosenFilePrompt chosen(paths.first());
        DispatchCellAction(nHeaderRows + nPhrase, nPhrase, COLUMN_OPEN, CellActionCommand);
        return;
    }
    const CPhraseSnapshot before(*m_pData);
    QStringList refused;
    int nTarget = nPhrase;
    for (const QString& strPath : paths) {
        if (nTarget >= m_pData->GetCount())
            break;
        if (LoadDroppedSound(nTarget, strPath, before))
            ++nTarget;
        else
            refused.append(QFileInfo(strPath).fileName());
    }
    m_pHistory->Record(
        QStringLiteral("Import of ") + CPhraseHistory::CountOf(nTarget - nPhrase, "file"), before);
    m_pGrid->SelectCells(nHeaderRows + nPhrase, COLUMN_PATH, nHeaderRows + nPhrase, COLUMN_PATH);
    m_pData->SetCurrent(nPhrase);
    m_pData->NotifyChanged();
    RefreshGrid();
    if (!refused.isEmpty())
        GetUserPrompt().ShowMessage(this,
                                    LoadResourceString(IDS_WAV_FORMAT_ERROR) +
                                        QStringLiteral("\n") + refused.join(QLatin1Char('\n')),
                                    PromptStyle::ErrorOk);
}

void CVocataDlg::ImportAndConvert()
{
    const int nPhrase = m_pGrid->GetCurrentRow() - m_pGrid->GetHeaderRowCount();
    if (!m_pData->GetPhrase(nPhrase))
        return;
    const ImportConversion conversion = RunImportConvert(this, m_pData->GetPhrasePath());
    if (conversion.outcome != ImportConversion::Outcome::Written)
        return;
    CChosenFilePrompt chosen(conversion.strWavePath);
    DispatchCellAction(m_pGrid->GetHeaderRowCount() + nPhrase, nPhrase, COLUMN_OPEN,
                       CellActionCommand, QStringLiteral("Import and Convert"));
}

bool CVocataDlg::LoadDroppedSound(int nPhrase, const QString& strPath,
                                  const CPhraseSnapshot& before)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    m_pOptions->ApplyToPhrase(nPhrase);
    if (!pPhrase->LoadWaveFile(strPath, 1)) {
        // A refused file leaves the row as the drop found it; the next file
        // is tried on the same row.
        pPhrase->CopyFrom(before.Get(nPhrase));
        return false;
    }
    if (pPhrase->EnsureLoaded())
        pPhrase->Reoptimize();
    m_pData->SetPhrasePath(strPath);
    m_pData->SetModified(1);
    return true;
}

void CVocataDlg::OnDataChanged(int nWhat)
{
    if (nWhat == 1)
        m_pOptions->LoadSettings();
    else if (nWhat == 2)
        m_pGrid->SetCurrentRow(m_pGrid->GetHeaderRowCount() + m_pData->GetCurrent());
    RefreshGrid();
}

void CVocataDlg::OnGridMouseDown()
{
    if (!m_pGrid->isVisible())
        return;
    const int nPointerRow = m_pGrid->GetPointerRow();
    const int nPointerColumn = m_pGrid->GetPointerColumn();
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    const int nHeaderColumns = m_pGrid->GetHeaderColumnCount();
    int nRow1, nColumn1, nRow2, nColumn2;
    m_pGrid->GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);

    if (nPointerRow == 0 && nPointerColumn == 0) {
        m_pGrid->SelectCells(nHeaderRows, nHeaderColumns, m_pGrid->GetRowCount() - nHeaderRows,
                             m_pGrid->GetColumnCount() - nHeaderColumns);
    } else if (nPointerRow >= nHeaderRows && (nPointerRow < nRow1 || nPointerRow > nRow2)) {
        // A press inside the selected rows keeps them, so that a drag acts
        // on all of them.
        m_pGrid->SelectCells(nPointerRow, nColumn1, nPointerRow, nColumn2);
    }
    const int nPhrase = nPointerRow - m_pGrid->GetHeaderRowCount();
    if (nPhrase != m_pData->GetCurrent()) {
        m_pData->SetCurrent(nPhrase);
        m_pData->NotifyChanged();
    }
}

void CVocataDlg::OnGridCellChanged()
{
    const int nOld = m_pData->GetCurrent();
    if (!m_pGrid->isVisible())
        return;
    const int nPhrase = m_pGrid->GetCurrentRow() - m_pGrid->GetHeaderRowCount();
    if (nPhrase != nOld && nPhrase >= 0) {
        m_pData->SetCurrent(nPhrase);
        m_pData->NotifyChanged();
    }
    RefreshGrid();
}

void CVocataDlg::OnHelp()
{
    CHelpFile::Show(this);
}

void CVocataDlg::OnEditCommand(int nCommand)
{
    // The panel is set just before its options are applied to the selected
    // rows, so that key works from the panel as well.
    const bool bFromPanel =
        nCommand == ID_EDIT_APPLY_OPTIMIZE && m_pOptions->isAncestorOf(QApplication::focusWidget());
    if (m_pGrid->hasFocus() || bFromPanel)
        RunEditCommand(nCommand);
}

void CVocataDlg::RunEditCommand(int nCommand)
{
    switch (nCommand) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
        m_bCut = nCommand == ID_EDIT_CUT ? 1 : 0;
        CopySelectedRows();
        break;
    case ID_EDIT_PASTE:
        PasteFromClipboard();
        break;
    case ID_EDIT_DELETE:
        EmptySelectedPhrases();
        break;
    case ID_EDIT_APPLY_OPTIMIZE:
        ApplyOptimizeToSelection();
        break;
    case ID_IMPORT_CONVERT:
        ImportAndConvert();
        break;
    default:
        break;
    }
}

void CVocataDlg::CopySelectedRows()
{
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    QString strText;
    for (const int nPhrase : SelectedPhrases()) {
        strText += m_pGrid->GetCellText(nHeaderRows + nPhrase, COLUMN_NUMBER) + QLatin1Char(',');
        TakeSpareCopy(nPhrase);
    }
    // The set itself is unchanged: a Cut empties its rows only when pasted.
    PutClipboardText(strText);
}

QVector<int> CVocataDlg::SelectedPhrases() const
{
    int nRow1, nColumn1, nRow2, nColumn2;
    m_pGrid->GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    if (nRow1 == 0 && nRow2 == 0 && nColumn1 <= 1) {
        nRow1 = nHeaderRows;
        nRow2 = m_pGrid->GetRowCount() - nHeaderRows;
    }
    QVector<int> phrases;
    for (int nRow = qMax(nRow1, nHeaderRows); nRow <= nRow2; ++nRow)
        phrases.append(nRow - nHeaderRows);
    return phrases;
}

void CVocataDlg::PasteFromClipboard()
{
    const QString strText = GetClipboardText();
    int nSkipped = 0;
    m_SourceRows =
        CRowClipboard::ParseRows(strText, static_cast<int>(m_ClipPhrases.size()), &nSkipped);
    if (nSkipped > 0)
        HLOG_PRINT(0, HLOG_WARNING, "Paste: %d number(s) naming no phrase slot left out of \"%s\"",
                   nSkipped, qPrintable(strText.left(80)));
    const CPhraseSnapshot before(*m_pData);
    const int nRows = m_SourceRows.size();
    PasteRows(m_pGrid->GetCurrentRow(), m_bCut);
    m_pHistory->Record(QStringLiteral("Paste of ") + CPhraseHistory::CountOf(nRows, "row"), before);
    m_bCut = 0;
    PostWindowMessage(this, WM_DATA_CHANGED, 2);
}

void CVocataDlg::PasteRows(int nTarget, int bMove)
{
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    if (nTarget >= nHeaderRows && !m_SourceRows.isEmpty()) {
        m_pGrid->SetDrawing(0);
        // Rows dropped onto their own first row stay as they are.
        if (!bMove || nHeaderRows + m_SourceRows.first() != nTarget) {
            CopySourceRows(nTarget - nHeaderRows, bMove);
            m_pData->SetModified(1);
            // A move happens once: its rows cannot be pasted again as a move.
            if (bMove)
                PutClipboardText(QString());
        }
        m_pGrid->SetDrawing(1);
    }
    m_SourceRows.clear();
}

void CVocataDlg::CopySourceRows(int nFirstTarget, int bMove)
{
    const int nCount = m_SourceRows.size();
    const int nDataRows = m_pGrid->GetRowCount() - m_pGrid->GetHeaderRowCount();
    // Rows going down are copied from the last, rows going up from the
    // first, so that a move onto overlapping rows reads every source before
    // it is overwritten.
    const bool bFromLast = m_SourceRows.first() < nFirstTarget;
    for (int j = 0; j < nCount; ++j) {
        const int k = bFromLast ? nCount - 1 - j : j;
        const int nSource = m_SourceRows[k];
        const int nTarget = nFirstTarget + k;
        const CPhrase* pCopy = ClipPhrase(nSource);
        CPhrase* pTarget = nTarget < nDataRows ? m_pData->GetPhrase(nTarget) : nullptr;
        // A source whose copy has no row to go to stays where it is.
        if (!pCopy || !pTarget)
            continue;
        pTarget->CopyFrom(*pCopy);
        if (bMove) {
            if (CPhrase* pSource = m_pData->GetPhrase(nSource))
                pSource->Reset(0);
        }
    }
}

CPhrase* CVocataDlg::ClipPhrase(int nPhrase) const
{
    if (nPhrase < 0 || nPhrase >= static_cast<int>(m_ClipPhrases.size()))
        return nullptr;
    return m_ClipPhrases[static_cast<size_t>(nPhrase)].get();
}

void CVocataDlg::EmptySelectedPhrases()
{
    const CPhraseSnapshot before(*m_pData);
    int nRow1, nColumn1, nRow2, nColumn2;
    m_pGrid->GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);
    // A selection from the number column across the cells empties nothing.
    if (!(nColumn1 < 1 && nColumn2 > 1)) {
        int nPhrase = nRow1 - m_pGrid->GetHeaderRowCount();
        for (int j = 0; j < m_pGrid->GetSelectedRowCount(); ++j, ++nPhrase) {
            if (CPhrase* pPhrase = m_pData->GetPhrase(nPhrase)) {
                pPhrase->Reset(0);
                m_pData->SetModified(1);
            }
        }
    }
    m_pHistory->Record(QStringLiteral("Delete of ") +
                           CPhraseHistory::CountOf(m_pGrid->GetSelectedRowCount(), "row"),
                       before);
    RefreshGrid();
}

void CVocataDlg::ApplyOptimizeToSelection()
{
    const CPhraseSnapshot before(*m_pData);
    int nDone = 0;
    for (const int nPhrase : SelectedPhrases()) {
        CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
        if (!pPhrase || pPhrase->HasNoSound())
            continue;
        // A sound read from a data file is already processed: without its
        // .wav file there is nothing to run the chain on.
        if (!pPhrase->EnsureLoaded() && pPhrase->GetRawSound().isEmpty())
            continue;
        m_pOptions->ApplyToPhrase(nPhrase);
        pPhrase->Reoptimize();
        ++nDone;
    }
    if (nDone > 0)
        m_pData->SetModified(1);
    m_pHistory->Record(QStringLiteral("Apply Optimize Option to ") +
                           CPhraseHistory::CountOf(nDone, "row"),
                       before);
    RefreshGrid();
}

void CVocataDlg::OnGridDragStart()
{
    m_SourceRows.clear();
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    for (int i = 0; i < m_pGrid->GetSelectedRowCount(); ++i) {
        const int nPhrase = m_pGrid->GetSelectedRow(i) - nHeaderRows;
        if (nPhrase < 0)
            continue;
        m_SourceRows.append(nPhrase);
        TakeSpareCopy(nPhrase);
    }
}

void CVocataDlg::TakeSpareCopy(int nPhrase)
{
    const CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (CPhrase* pSpare = ClipPhrase(nPhrase); pSpare && pPhrase)
        pSpare->CopyFrom(*pPhrase);
}

void CVocataDlg::OnGridDrop()
{
    const CPhraseSnapshot before(*m_pData);
    const int nRows = m_SourceRows.size();
    PasteRows(m_pGrid->GetPointerRow(), 1);
    m_pHistory->Record(QStringLiteral("Move of ") + CPhraseHistory::CountOf(nRows, "row"), before);
    PostWindowMessage(this, WM_DATA_CHANGED, 2);
}

void CVocataDlg::OnGridDragEnd()
{
    m_SourceRows.clear();
}

int CVocataDlg::PutClipboardText(const QString& strText)
{
    return CRowClipboard::Put(strText) ? 1 : 0;
}

QString CVocataDlg::GetClipboardText() const
{
    return CRowClipboard::Get();
}

void CVocataDlg::OnContextMenu(QWidget* pWindow, const QPoint& point)
{
    if (pWindow != m_pGrid)
        return;
    m_pGrid->setFocus(Qt::OtherFocusReason);
    QMenu menu(this);
    menu.setTitle(QStringLiteral("&Edit"));
    const struct
    {
        const char* pszText;
        int nCommand;
    } items[] = {
        {"Cu&t\tCtrl+X", ID_EDIT_CUT},
        {"&Copy\tCtrl+C", ID_EDIT_COPY},
        {"&Paste\tCtrl+V", ID_EDIT_PASTE},
        {"&Delete\tDel", ID_EDIT_DELETE},
        {"&Apply Optimize Option\tCtrl+T", ID_EDIT_APPLY_OPTIMIZE},
        {"&Import and Convert...", ID_IMPORT_CONVERT},
    };
    for (const auto& item : items)
        menu.addAction(QString::fromLatin1(item.pszText))->setData(item.nCommand);
    connect(&menu, &QMenu::aboutToShow, this, [this, &menu] { OnInitMenu(&menu); });
    const QPoint at = point == QPoint(-1, -1) ? CurrentCellMenuPoint() : point;
    // The menu acts on the grid it was opened for, even where the platform
    // has not yet given the focus back to the grid when the menu closes.
    if (const QAction* pChosen = menu.exec(at))
        RunEditCommand(pChosen->data().toInt());
}

QPoint CVocataDlg::CurrentCellMenuPoint() const
{
    int nWidths = 0;
    for (int i = 0; i <= m_pGrid->GetCurrentColumn(); ++i) {
        if (m_pGrid->IsColumnOnScreen(i) && !m_pGrid->IsColumnHidden(i))
            nWidths += m_pGrid->GetColumnWidth(i);
    }
    int nHeights = 0;
    for (int i = 0; i <= m_pGrid->GetCurrentRow(); ++i) {
        if (m_pGrid->IsRowOnScreen(i) && !m_pGrid->IsRowHidden(i))
            nHeights += m_pGrid->GetRowHeight(i);
    }
    const QPoint topLeft = m_pGrid->mapToGlobal(QPoint(0, 0));
    const int nX = qMin(nWidths / CGridCtrl::TWIPS_PER_PIXEL, m_pGrid->width());
    return topLeft + QPoint(nX, nHeights / CGridCtrl::TWIPS_PER_PIXEL);
}

void CVocataDlg::OnInitMenu(QMenu* pMenu)
{
    if (!pMenu || !m_pGrid->hasFocus())
        return;
    const QList<QAction*> actions = pMenu->actions();
    if (actions.size() > 2)
        actions[2]->setEnabled(!GetClipboardText().isEmpty());
}

bool CVocataDlg::IsGridPart(const QObject* pObject) const
{
    return pObject == m_pGrid || pObject == m_pGrid->viewport() ||
           pObject == m_pGrid->horizontalHeader()->viewport() ||
           pObject == m_pGrid->verticalHeader()->viewport();
}

bool CVocataDlg::event(QEvent* pEvent)
{
    switch (static_cast<int>(pEvent->type())) {
    case WM_PHRASE_UPDATE:
        RefreshGrid();
        return true;
    case WM_PHRASE_PLAY_END:
    case WM_PHRASE_RECORD_END:
        return true;
    case WM_DATA_CHANGED:
        OnDataChanged(static_cast<int>(static_cast<CWindowMessage*>(pEvent)->WParam()));
        return true;
    default:
        return QDialog::event(pEvent);
    }
}

bool CVocataDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ContextMenu && IsGridPart(pWatched)) {
        // The menu keys open it at their key press (PreTranslateGridInput).
        const auto* pMenuEvent = static_cast<QContextMenuEvent*>(pEvent);
        if (pMenuEvent->reason() != QContextMenuEvent::Keyboard)
            OnContextMenu(m_pGrid, pMenuEvent->globalPos());
        return true;
    }
    if (PreTranslateMessage(pEvent))
        return true;
    return QDialog::eventFilter(pWatched, pEvent);
}

bool CVocataDlg::PreTranslateMessage(QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick)
        return false;
    return m_pGrid->hasFocus() ? PreTranslateGridInput(pEvent) : PreTranslateOtherInput(pEvent);
}

bool CVocataDlg::PreTranslateGridInput(QEvent* pEvent)
{
    const int nRow = m_pGrid->GetCurrentRow();
    const int nColumn = m_pGrid->GetCurrentColumn();
    const int nPhrase = PhraseNumberFromText(m_pGrid->GetCellText(nRow, COLUMN_NUMBER));
    int nResult = 0;
    if (pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        switch (pKey->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            nResult = DispatchCellAction(nRow, nPhrase, nColumn,
                                         ActionOf(nColumn, &GridColumn::nEnterAction));
            break;
        case Qt::Key_Space:
            nResult = DispatchCellAction(nRow, nPhrase, nColumn,
                                         ActionOf(nColumn, &GridColumn::nSpaceAction));
            break;
        case Qt::Key_Delete:
            // Plain Delete belongs to the row editing; with Ctrl it does nothing.
            return pKey->modifiers() & Qt::ControlModifier;
        case Qt::Key_F2:
            return true;
        case Qt::Key_Menu:
            OnContextMenu(m_pGrid, QPoint(-1, -1));
            return true;
        case Qt::Key_F10:
            if (pKey->modifiers() != Qt::ShiftModifier)
                break;
            OnContextMenu(m_pGrid, QPoint(-1, -1));
            return true;
        default:
            break;
        }
        return nResult == 1;
    }
    const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    if (pMouse->button() != Qt::LeftButton)
        return false;
    if (pEvent->type() == QEvent::MouseButtonDblClick) {
        nResult = DispatchCellAction(nRow, nPhrase, nColumn,
                                     ActionOf(nColumn, &GridColumn::nDoubleClickAction));
        return nResult == 1;
    }
    const int nPointerRow = m_pGrid->GetPointerRow();
    const int nPointerColumn = m_pGrid->GetPointerColumn();
    if (nPointerRow < 0 || nPointerColumn < 0)
        return false;
    if (nPointerColumn == COLUMN_PATH && m_pGrid->IsRowSelected(nPointerRow)) {
        m_pGrid->BeginDrag();
        return false;
    }
    if (nPointerRow < m_pGrid->GetHeaderRowCount())
        return false;
    return DispatchPointerCell(nPointerRow, nPointerColumn) == 1;
}

bool CVocataDlg::PreTranslateOtherInput(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress)
        return static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_F2;
    const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    if (pEvent->type() != QEvent::MouseButtonPress || pMouse->button() != Qt::LeftButton)
        return false;
    QWidget* pFocus = QApplication::focusWidget();
    if (pFocus && m_pOptions->isAncestorOf(pFocus) && m_pOptions->IsComboDroppedDown())
        return false;
    const int nPointerRow = m_pGrid->GetPointerRow();
    const int nPointerColumn = m_pGrid->GetPointerColumn();
    if (nPointerRow < m_pGrid->GetHeaderRowCount() || nPointerRow >= m_pGrid->GetRowCount() ||
        nPointerColumn < 0 || nPointerColumn >= m_pGrid->GetColumnCount())
        return false;
    return DispatchPointerCell(nPointerRow, nPointerColumn) == 1;
}

int CVocataDlg::DispatchPointerCell(int nPointerRow, int nPointerColumn)
{
    const int nPhrase = PhraseNumberFromText(m_pGrid->GetCellText(nPointerRow, COLUMN_NUMBER));
    return DispatchCellAction(nPointerRow, nPhrase, nPointerColumn,
                              ActionOf(nPointerColumn, &GridColumn::nClickAction));
}

void CVocataDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter that no control used closes the window like an OK button.
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) &&
        pEvent->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CVocataDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    HLOG_PRINT(0, HLOG_DEBUG1, "Main window shown");
}

void CVocataDlg::OnOK()
{
    if (m_pData->QuerySaveChanges() == 1)
        QDialog::accept();
}

void CVocataDlg::OnCancel()
{
    if (m_pData->QuerySaveChanges() == 1)
        QDialog::reject();
}

void CVocataDlg::accept()
{
    OnOK();
}

void CVocataDlg::reject()
{
    OnCancel();
}

void CVocataDlg::done(int nResult)
{
    QDialog::done(nResult);
    OnDestroy();
}

void CVocataDlg::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    SaveGridWidths();
    m_pData->SaveFolders();
}
