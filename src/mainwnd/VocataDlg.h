#pragma once

#include "mainwnd/FileCommands.h"
#include "mainwnd/GridColumns.h"
#include "mainwnd/PhraseSetWindow.h"
#include "share/WindowMessages.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class CCapacityStatusBar;
class CCellCommands;
class CCrashRecovery;
class CD857Data;
class CEditCommands;
class CGridCtrl;
class CGridInputMap;
class CMainWindowLayout;
class CHistoryActions;
class CImportVoiceChoice;
class COptimizeRulesDlg;
class CPhraseHistory;
class CPhrasePreviewPane;
class CRowEditor;
class CSpeechCommands;
class CWindowPlacement;
class IProfile;
class QAction;
class QGroupBox;
class QMenu;
class QPushButton;

// The program's main window: the buttons, the options panel in its group,
// the phrase grid with one row per phrase of the data set (number, text,
// size and the Open, Play and Rec cells), the preview of the current phrase
// under the panel's chain and the status bar showing how much of the radio's
// announcement memory the set takes. It owns the data set, lays out the
// controls and menus and wires them to the commands: the file commands of
// the data set, the cell commands, the row editing and the undo history.
class CVocataDlg : public QDialog, public CGridColumns, public IPhraseSetWindow
{
    Q_OBJECT
public:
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

    // The File commands on the data set (CFileCommands).
    void OnFileNew() { m_pFileCommands->New(); }
    void OnFileOpen() { m_pFileCommands->Open(); }
    void OnFileSave() { m_pFileCommands->Save(); }
    void OnFileSaveAs() { m_pFileCommands->SaveAs(); }

    // What the commands ask of the window.
    QWidget* Widget() override { return this; }
    CD857Data& Data() override { return *m_pData; }
    int CurrentPhrase() const override;
    std::unique_ptr<COptimizer> PanelOptimizer() const override;
    CArrivalChain& Arrival() override;
    void ShowPhrase(int nPhrase) override;
    void OpenDataFile(const QString& strPath) override { m_pFileCommands->OpenDataFile(strPath); }
    void ImportSoundFiles(int nPhrase, const QStringList& paths,
                          const QString& strStepName = QString()) override;
    FileImport ImportSlotFiles(const QList<QPair<int, QString>>& slotFiles,
                               const QString& strStepName) override;
    // "Import and Convert..." for the current row, with the chosen voice.
    void ImportAndConvert();
    CImportVoiceChoice* GetVoiceChoice() const { return m_pVoiceChoice; }

    void OnDataChanged(DataChange change);
    void OnGridCellChanged();
    void OnHelp();

    CD857Data* GetData() const { return m_pData.get(); }
    CPhraseHistory* GetHistory() const { return m_pHistory.get(); }
    QAction* GetUndoAction() const;
    QAction* GetRedoAction() const;
    CGridCtrl* GetGrid() const { return m_pGrid; }
    COptimizeRulesDlg* GetOptions() const { return m_pOptions; }
    CPhrasePreviewPane* GetPreview() const { return m_pPreview; }
    CEditCommands* GetEditCommands() const { return m_pEditCommands; }
    CCellCommands* GetCellCommands() const { return m_pCellCommands.get(); }
    CSpeechCommands* GetSpeechCommands() const { return m_pSpeech; }
    CCapacityStatusBar* GetStatusBar() const { return m_pStatusBar; }
    CCrashRecovery* GetCrashRecovery() const { return m_pRecovery; }

public slots:
    // Enter outside the grid, and Escape, the close box and File > Exit:
    // both ask the data set's save question first and stay open on Cancel.
    void accept() override;
    void reject() override;
    void done(int nResult) override;

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void CreateControls();
    QPushButton* CreateButton(const QString& strText, int nX);
    void CreateGrid();
    void CreateCommands();
    void CreateMenus();
    // Undo or redo put phrases back: the first of them becomes current.
    void OnPhrasesRestored(int nFirstPhrase);
    void OnInitDialog();
    void OnDestroy();
    // Phrase nPhrase becomes the data set's current phrase.
    void MakeCurrent(int nPhrase);

    IProfile* m_pProfile;
    std::unique_ptr<CD857Data> m_pData;
    std::unique_ptr<CPhraseHistory> m_pHistory;
    std::unique_ptr<CRowEditor> m_pRowEditor;
    std::unique_ptr<CFileCommands> m_pFileCommands;
    std::unique_ptr<CCellCommands> m_pCellCommands;
    CEditCommands* m_pEditCommands = nullptr;
    CSpeechCommands* m_pSpeech = nullptr;
    CGridInputMap* m_pInputMap = nullptr;
    CHistoryActions* m_pHistoryActions = nullptr;
    CImportVoiceChoice* m_pVoiceChoice = nullptr;
    QWidget* m_pClient = nullptr;
    CMainWindowLayout* m_pClientLayout = nullptr;
    COptimizeRulesDlg* m_pOptions = nullptr;
    QGroupBox* m_pOptionGroup = nullptr;
    CGridCtrl* m_pGrid = nullptr;
    CPhrasePreviewPane* m_pPreview = nullptr;
    CCapacityStatusBar* m_pStatusBar = nullptr;
    std::unique_ptr<CWindowPlacement> m_pPlacement;
    CCrashRecovery* m_pRecovery = nullptr;
    bool m_bDestroyed = false;
};
