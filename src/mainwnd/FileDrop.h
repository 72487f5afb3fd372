#pragma once

#include <QObject>
#include <QStringList>

class CGridCtrl;
class IPhraseSetWindow;
class QDropEvent;
class QMimeData;

// Files dragged in from a file manager: a ".D857" or ".D604" data file
// dropped anywhere on the window opens, ".wav" files dropped on a data row
// of the grid are imported from that row on. Rows dragged inside the grid
// are left to the grid.
class CFileDrop : public QObject
{
    Q_OBJECT
public:
    // Watches the window and pGrid, its grid; the window owns this.
    CFileDrop(IPhraseSetWindow& window, CGridCtrl* pGrid);

    // The local files of a drop, in the order the file manager gave them.
    static QStringList LocalFiles(const QMimeData* pData);
    static bool IsDataFile(const QString& strPath);
    static bool IsSoundFile(const QString& strPath);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The phrase under a point of the grid's viewport; -1 when none.
    int PhraseAt(const QPoint& viewportPos) const;
    // Whether the files dragged to that point would do anything; strDataFile or
    // the sounds and nPhrase say what.
    bool Resolve(QObject* pWatched, const QDropEvent* pEvent, QString& strDataFile,
                 QStringList& sounds, int& nPhrase) const;

    IPhraseSetWindow& m_window;
    CGridCtrl* m_pGrid;
};
