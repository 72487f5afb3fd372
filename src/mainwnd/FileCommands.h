#pragma once

#include <QString>

class CD857Data;
class CPhraseHistory;
class QMenu;
class QWidget;

// The File commands on the data set, with the undo history following them:
// a new or opened set starts a new history, a saved one becomes its clean
// state. A save also tells of the phrases whose trims cut speech.
class CFileCommands
{
public:
    // The objects are the window's and outlive the commands; pOwner owns
    // their dialogs and messages.
    CFileCommands(QWidget* pOwner, CD857Data* pData, CPhraseHistory* pHistory);

    void New();
    void Open();
    void Save();
    void SaveAs();
    // Opens a data file as Open does once its dialog has chosen strPath.
    void OpenDataFile(const QString& strPath);

    // New, Open..., Save and Save As... with their keys, on pOwner.
    void AddTo(QMenu* pMenu);

private:
    void AfterFileCommand(bool bNewSet);
    // Screen readers are told when Save or Save As wrote the set.
    void SayIfSaved() const;

    QWidget* m_pOwner;
    CD857Data* m_pData;
    CPhraseHistory* m_pHistory;
};
