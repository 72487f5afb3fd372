#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

// Says a short message to screen readers without moving the focus, the way a
// desktop notification is heard: an invisible child of a window that screen
// readers see as a notification named after its message. The messages of one
// turn of the event loop are said together once it ends, after the focus
// and state changes of the command that gave them: the notice is renamed
// and reported shown, which screen readers speak after what they are
// saying, whatever has the focus.
class CScreenReaderNotice : public QWidget
{
    Q_OBJECT
public:
    explicit CScreenReaderNotice(QWidget* pWindow);

    // Nothing is said for an empty message.
    void Announce(const QString& strMessage);
    // What was said last.
    const QString& GetMessage() const { return m_strMessage; }

    // The notice of pWidget's window, made on first use.
    static CScreenReaderNotice* Of(QWidget* pWidget);

private:
    void SayPending();

    QStringList m_pending;
    QString m_strMessage;
};
