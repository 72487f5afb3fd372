#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// The program's own notifications. They travel as posted events whose type is
// the message number, so they are handled one at a time, in queue order, after
// the code that posted them has returned.
enum WindowMessage : int
{
    WM_PHRASE_UPDATE = 0x8101,   // phrase -> owner: sound or device state changed
    WM_PHRASE_PLAY_END = 0x8102, // phrase -> owner: playback ended
    WM_PHRASE_OUT_DONE = 0x8104, // engine -> itself: output buffer came back
    WM_DATA_CHANGED = 0x8201,    // data set -> main window: refresh (a DataChange)
};

// What WM_DATA_CHANGED asks of the main window besides refreshing the grid;
// its parameter is the number.
enum class DataChange : int
{
    Refresh = 0,
    ReloadOptions = 1, // the options panel shows the current phrase's chain again
    SelectCurrent = 2, // the current phrase's row becomes the grid's current row
};

class CWindowMessage : public QEvent
{
public:
    CWindowMessage(int nMessage, qintptr wParam)
        : QEvent(static_cast<QEvent::Type>(nMessage)), m_wParam(wParam)
    {
    }

    qintptr WParam() const { return m_wParam; }

private:
    qintptr m_wParam;
};

// Queues a message for target; a target that is gone (null) gets nothing.
// Qt drops events still queued for an object when it is destroyed.
inline void PostWindowMessage(QObject* pTarget, int nMessage, qintptr wParam = 0)
{
    if (pTarget)
        QCoreApplication::postEvent(pTarget, new CWindowMessage(nMessage, wParam));
}

// Posts WM_DATA_CHANGED with change to pTarget, a main window.
inline void PostDataChanged(QObject* pTarget, DataChange change)
{
    PostWindowMessage(pTarget, WM_DATA_CHANGED, static_cast<qintptr>(change));
}
