/*
 * Filters the drag events of the window and of the grid's viewport and turns dropped files into an
 * opened data set or imported sounds. Each event goes through Resolve, so the pointer shows during
 * the drag what a drop would do. The drop itself only queues the work, which runs once control is
 * back in the event loop.
 */
#include "mainwnd/FileDrop.h"

#include "data/D857Data.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/PhraseSetWindow.h"
#include "mainwnd/ReplaceQuestion.h"
#include "share/PathHelpers.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

CFileDrop::CFileDrop(IPhraseSetWindow& window, CGridCtrl* pGrid)
    : QObject(window.Widget()), m_window(window), m_pGrid(pGrid)
{
    window.Widget()->setAcceptDrops(true);
    window.Widget()->installEventFilter(this);
    // Drags over the cells go to the viewport, and only there does the position tell a row.
    pGrid->viewport()->installEventFilter(this);
}

QStringList CFileDrop::LocalFiles(const QMimeData* pData)
{
    QStringList files;
    if (!pData || !pData->hasUrls())
        return files;
    for (const QUrl& url : pData->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

bool CFileDrop::IsDataFile(const QString& strPath)
{
    const QString strExtension = GetLowerExtension(strPath);
    return strExtension == QLatin1String("d857") || strExtension == QLatin1String("d604");
}

bool CFileDrop::IsSoundFile(const QString& strPath)
{
    return GetLowerExtension(strPath) == QLatin1String("wav");
}

int CFileDrop::PhraseAt(const QPoint& viewportPos) const
{
    // The grid's table rows are the data rows, phrase 0 first; the title
    // row is its header.
    const int nRow = m_pGrid->rowAt(viewportPos.y());
    // Below the last table row rowAt gives -1, which passes this test and is returned as it is; an
    // existing row without a phrase becomes -1 too.
    return nRow < m_window.Data().GetCount() ? nRow : -1;
}

// The first data file decides alone: a.wav dropped together with b.d857 opens b.d857 and imports
// nothing. Without one, the sounds are gathered in their order and other files are passed over.
bool CFileDrop::Resolve(QObject* pWatched, const QDropEvent* pEvent, QString& strDataFile,
                        QStringList& sounds, int& nPhrase) const
{
    const QStringList files = LocalFiles(pEvent->mimeData());
    for (const QString& strPath : files) {
        if (IsDataFile(strPath)) {
            strDataFile = strPath;
            return true;
        }
    }
    // The event's position is relative to the watched widget, so PhraseAt may be asked only for
    // the viewport.
    if (pWatched != m_pGrid->viewport())
        return false;
    for (const QString& strPath : files) {
        if (IsSoundFile(strPath))
            sounds.append(strPath);
    }
    nPhrase = PhraseAt(pEvent->position().toPoint());
    return !sounds.isEmpty() && nPhrase >= 0;
}

bool CFileDrop::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* pDrop = static_cast<QDropEvent*>(pEvent);
    // Rows dragged inside the grid carry no files and stay the grid's.
    if (!pDrop->mimeData()->hasUrls())
        return false;
    QString strDataFile;
    QStringList sounds;
    int nPhrase = -1;
    if (!Resolve(pWatched, pDrop, strDataFile, sounds, nPhrase)) {
        pDrop->ignore();
        return true;
    }
    // Copy is set whatever was proposed, so that the file manager does not take the drop for a
    // move and remove the files.
    pDrop->setDropAction(Qt::CopyAction);
    pDrop->accept();
    if (type != QEvent::Drop)
        return true;
    // The file manager waits until the drop returns: the questions, messages
    // and playback come after.
    QMetaObject::invokeMethod(
        this,
        [this, strDataFile, sounds, nPhrase] {
            // The event and its data are gone when this runs, which is why the lambda holds
            // copies.
            if (!strDataFile.isEmpty())
                m_window.OpenDataFile(strDataFile);
            else if (ReplaceQuestion::Ask(
                         m_window.Widget(),
                         ReplaceQuestion::FilledFrom(m_window.Data(), nPhrase, int(sounds.size()))))
                m_window.ImportSoundFiles(nPhrase, sounds);
        },
        Qt::QueuedConnection);
    return true;
}
