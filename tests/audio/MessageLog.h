#pragma once

#include "share/WindowMessages.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

// Owner window of a phrase in tests: keeps every program message it receives.
class CMessageLog : public QObject
{
public:
    int Count(int nMessage) const { return static_cast<int>(m_messages.count(nMessage)); }
    bool Has(int nMessage) const { return m_messages.contains(nMessage); }

    // Messages received since position nFrom.
    QList<int> Since(int nFrom) const { return m_messages.mid(nFrom); }

    QList<int> m_messages;

protected:
    bool event(QEvent* pEvent) override
    {
        const int nType = static_cast<int>(pEvent->type());
        if (nType >= WM_PHRASE_UPDATE && nType <= WM_DATA_CHANGED) {
            m_messages.append(nType);
            return true;
        }
        return QObject::event(pEvent);
    }
};

// Handles everything posted so far, and whatever that posts in turn. One
// pass delivers only what was queued before it began; the program's chains of
// messages (device report, handler, owner message) are at most three deep.
inline void DrainMessages()
{
    for (int nPass = 0; nPass < 4; ++nPass)
        QCoreApplication::sendPostedEvents();
}
