#pragma once

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QStringList>

#include <QVector>

#include <memory>
#include <vector>

class CD857Data;
class CPhrase;
class CPhraseHistory;
class CPhrasePreviewPane;
class CPhraseSnapshot;
class CGridCtrl;
class COptimizeRulesDlg;
class IProfile;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QWidget;

// The program's main window: the buttons, the options panel in its group,
// the phrase grid with one row per phrase of the data set (number, text,
// size and the Open, Play and Rec cells), the preview of the current phrase
// under the panel's chain and the status bar showing how much of the radio's
// announcement memory the set takes. It owns the data set and
// the panel, turns keys and clicks on grid cells into cell actions and runs
// the file commands on the data set.
class CVocataDlg : public QDialog
{
    Q_OBJECT
public:
    // What a key or click on a grid cell does.
    enum CellAction
    {
        CellActionNone = 0,    // select the cell, then the grid handles the input
        CellActionSelect = 1,  // select the cell and consume the input
        CellActionCommand = 6, // select the cell and run its column's command
    };
    // One column of the grid: its initial width in twips and its actions.
    struct GridColumn
    {
        int nColumn;
        int nWidth;
        int nSpaceAction;
        int nDoubleClickAction;
        int nEnterAction;
        int nClickAction;
    };
    static constexpr int kColumnCount = 6;
    static const GridColumn GridColumns[kColumnCount];
    enum GridColumnIndex
    {
        COLUMN_NUMBER = 0,
        COLUMN_PATH = 1,
        COLUMN_SIZE = 2,
        COLUMN_OPEN = 3,
        COLUMN_PLAY = 4,
        COLUMN_REC = 5,
    };
    // Commands of the Edit context menu and its accelerators.
    enum EditCommand
    {
        ID_EDIT_COPY = 57634,
        ID_EDIT_CUT = 57635,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_DELETE = 32935,
        ID_EDIT_APPLY_OPTIMIZE = 32936,
        ID_IMPORT_CONVERT = 32937,
    };
    static const QColor kNormalTextColor;
    static const QColor kOverCapacityColor;

    // pProfile (not owned, may be null) holds the grid widths, the panel's
    // settings and the data set's folders.
    explicit CVocataDlg(IProfile* pProfile, QWidget* pParent = nullptr);
    ~CVocataDlg() override;

    // Caption, grid texts, gauge and byte count from the data set.
    void RefreshGrid();
    // Selects the cell and runs the action; 1 when the input is consumed.
    // strStepName names the undo step of a cell command; empty: the cell's.
    int DispatchCellAction(int nRow, int nPhrase, int nColumn, int nAction,
                           const QString& strStepName = QString());

    // The commands of the Open, Play and Rec cells on phrase nPhrase.
    int RunCellCommand(int nPhrase, int nColumn, const QString& strStepName = QString());
    int ImportPhrase(int nPhrase);
    int PlayPhrase(int nPhrase);
    int RecordPhrase(int nPhrase);

    // The File commands on the data set. A new or opened set starts a new
    // undo history; a saved one becomes the history's clean state.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();

    // Opens a data file as the Open command does once its dialog has chosen
    // strPath: the save-changes question first, then the same checks and
    // messages; a file that cannot be read leaves the set as it was.
    void OpenDataFile(const QString& strPath);
    // Sound files dropped on phrase nPhrase. One file is imported as the Open
    // cell does once its dialog has chosen it, and played. Several fill
    // nPhrase and the slots after it, up to the last, without playing; the
    // files that are no usable sound are skipped and named in one message.
    void ImportSoundFiles(int nPhrase, const QStringList& paths);
    // "Import and Convert..." for the current row: any sound file, converted
    // to a .wav file, then imported there as the Open cell imports a file
    // picked in its dialog, as one undo step.
    void ImportAndConvert();

    void OnDataChanged(int nWhat);
    void OnGridMouseDown();
    void OnGridCellChanged();
    void OnHelp();

    // Row editing: Copy, Cut, Paste, Delete or Apply Optimize Option on the
    // grid's selection; does nothing unless the grid has the keyboard focus
    // (or, for Apply Optimize Option, the options panel).
    void OnEditCommand(int nCommand);
    // The Edit menu for a right-click in the grid at a screen point, or for
    // the current cell when the point is (-1, -1) (asked from the keyboard).
    void OnContextMenu(QWidget* pWindow, const QPoint& point);
    // Greys Paste (item 2) when the clipboard holds no rows of ours.
    void OnInitMenu(QMenu* pMenu);
    // Where the keyboard's context menu opens: the current cell's lower
    // right corner, never right of the grid.
    QPoint CurrentCellMenuPoint() const;
    void OnGridDragStart();
    void OnGridDrop();
    void OnGridDragEnd();
    // Copies the phrases of the recorded source rows to grid row nTarget
    // onward; bMove empties the sources as well.
    void PasteRows(int nTarget, int bMove);
    void EmptySelectedPhrases();
    // Gives every selected phrase with sound the panel's chain and runs it,
    // on the phrase's .wav file when it can still be read, else on the raw
    // sound the phrase holds. A phrase with neither keeps what it has.
    void ApplyOptimizeToSelection();
    int PutClipboardText(const QString& strText);
    QString GetClipboardText() const;

    // The "%d.%d KB" text of a sound-image size: tenths truncated, and any
    // size from 1 to 102 bytes as 0.1 KB so that a used slot never reads 0.0.
    static QString FormatSizeKb(int nSize);
    // The phrase number of a grid row from its number cell: the leading
    // decimal digits, 0 when there are none.
    static int PhraseNumberFromText(const QString& strText);

    CD857Data* GetData() const { return m_pData.get(); }
    CPhraseHistory* GetHistory() const { return m_pHistory.get(); }
    QAction* GetUndoAction() const { return m_pUndoAction; }
    QAction* GetRedoAction() const { return m_pRedoAction; }
    CGridCtrl* GetGrid() const { return m_pGrid; }
    COptimizeRulesDlg* GetOptions() const { return m_pOptions; }
    CPhrasePreviewPane* GetPreview() const { return m_pPreview; }
    QProgressBar* GetGauge() const { return m_pGauge; }
    QLabel* GetSizeText() const { return m_pSizeText; }
    QColor GetSizeTextColor() const { return m_crSizeText; }

public slots:
    // Enter outside the grid, and Escape, the close box and File > Exit:
    // both ask the data set's save question first and stay open on Cancel.
    void accept() override;
    void reject() override;
    void done(int nResult) override;

protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void CreateControls();
    void CreateMenus();
    void CreateHistoryActions(QMenu* pEdit);
    void AfterFileCommand(bool bNewSet);
    // Undo or redo put phrases back: the first of them becomes current.
    void OnPhrasesRestored(int nFirstPhrase);
    void OnInitDialog();
    void InitGrid();
    void SetColumnPicture(int nColumn, int nPicture);
    void LoadGridWidths();
    void SaveGridWidths();
    void CreateStatusBar();
    void OnDestroy();
    // Keyboard and mouse input of the window, its buttons and the grid,
    // before they handle it; true when it was consumed.
    bool PreTranslateMessage(QEvent* pEvent);
    bool PreTranslateGridInput(QEvent* pEvent);
    bool PreTranslateOtherInput(QEvent* pEvent);
    int DispatchPointerCell(int nPointerRow, int nPointerColumn);
    // Loads a sound into phrase nPhrase with the panel's chain, without
    // playing it; false (and the phrase as it was) when the file is unusable.
    bool LoadDroppedSound(int nPhrase, const QString& strPath, const CPhraseSnapshot& before);
    int ActionOf(int nColumn, int GridColumn::*pAction) const;
    void CreateEditActions();
    void RunEditCommand(int nCommand);
    void CopySelectedRows();
    // The phrase numbers of the selected rows, first to last; a selection in
    // the title row stands for every row.
    QVector<int> SelectedPhrases() const;
    void PasteFromClipboard();
    void CopySourceRows(int nFirstTarget, int bMove);
    CPhrase* ClipPhrase(int nPhrase) const;
    // Copies phrase nPhrase into its spare, where a paste or drop takes it from.
    void TakeSpareCopy(int nPhrase);
    bool IsGridPart(const QObject* pObject) const;
    void OnOK();
    void OnCancel();

    IProfile* m_pProfile;
    std::unique_ptr<CD857Data> m_pData;
    std::unique_ptr<CPhraseHistory> m_pHistory;
    QAction* m_pUndoAction = nullptr;
    QAction* m_pRedoAction = nullptr;
    QWidget* m_pClient = nullptr;
    COptimizeRulesDlg* m_pOptions = nullptr;
    QGroupBox* m_pOptionGroup = nullptr;
    QPushButton* m_pNewButton = nullptr;
    QPushButton* m_pOpenButton = nullptr;
    QPushButton* m_pSaveButton = nullptr;
    QPushButton* m_pHelpButton = nullptr;
    QPushButton* m_pMinusButton = nullptr;
    CGridCtrl* m_pGrid = nullptr;
    CPhrasePreviewPane* m_pPreview = nullptr;
    QFrame* m_pStatusBar = nullptr;
    QProgressBar* m_pGauge = nullptr;
    QLabel* m_pSizeText = nullptr;
    QColor m_crSizeText;
    // Phrase numbers of the rows being pasted or dragged; empty in between.
    QVector<int> m_SourceRows;
    // One spare per phrase slot: the copy taken by the last Copy, Cut or
    // drag that included that phrase. Paste and drop copy from here.
    std::vector<std::unique_ptr<CPhrase>> m_ClipPhrases;
    // The last Copy was a Cut: its Paste moves.
    int m_bCut = 0;
    bool m_bDestroyed = false;
};
