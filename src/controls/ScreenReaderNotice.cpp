/*
 * Queues messages and has screen readers speak them from a hidden widget. Announce turns a message
 * into a sentence and queues it; a zero timer calls SayPending, which joins the queue into one
 * text and raises two accessibility events. The name is then read through CAccessibleNotice, which
 * the factory installed by the first notice creates.
 */
#include "ScreenReaderNotice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QTimer>

namespace {

class CAccessibleNotice : public QAccessibleWidget
{
public:
    explicit CAccessibleNotice(CScreenReaderNotice* pNotice)
        : QAccessibleWidget(pNotice, QAccessible::Notification)
    {
    }

    // The application itself, so that screen readers say the message alone,
    // not the window and the labels it is in.
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(qApp);
    }

    QString text(QAccessible::Text textType) const override
    {
        if (textType != QAccessible::Name)
            return QString();
        return static_cast<const CScreenReaderNotice*>(object())->GetMessage();
    }
};

QAccessibleInterface* CreateInterface(const QString& strKey, QObject* pObject)
{
    // Qt offers the factory other classes too; null leaves those to their usual interfaces.
    if (strKey != QLatin1String(CScreenReaderNotice::staticMetaObject.className()))
        return nullptr;
    auto* pNotice = qobject_cast<CScreenReaderNotice*>(pObject);
    return pNotice ? new CAccessibleNotice(pNotice) : nullptr;
}

const char* const kNoticeName = "screenReaderNotice";

} // namespace

CScreenReaderNotice::CScreenReaderNotice(QWidget* pWindow) : QWidget(pWindow)
{
    // The static initialiser runs once per process, so notices for further windows do not install
    // the factory again.
    static const bool bInstalled = [] {
        QAccessible::installFactory(&CreateInterface);
        return true;
    }();
    Q_UNUSED(bInstalled);
    setObjectName(QLatin1String(kNoticeName));
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void CScreenReaderNotice::Announce(const QString& strMessage)
{
    // Said one after another, each message a sentence of its own.
    QString strSentence = strMessage.trimmed();
    if (!strSentence.isEmpty() && !QStringLiteral(".!?").contains(strSentence.back()))
        strSentence += QLatin1Char('.');
    // A sentence already waiting is not queued twice: "Saved" and "Saved." given in one turn are
    // said once.
    if (strSentence.isEmpty() || m_pending.contains(strSentence))
        return;
    // Only the first message of a batch starts the timer; later ones join the queue it will empty.
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, &CScreenReaderNotice::SayPending);
    m_pending.append(strSentence);
}

void CScreenReaderNotice::SayPending()
{
    // Stored before the events go out, since a name asked for in answer is read from m_strMessage.
    m_strMessage = m_pending.join(QLatin1Char(' '));
    m_pending.clear();
    QAccessibleEvent nameChange(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChange);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

CScreenReaderNotice* CScreenReaderNotice::Of(QWidget* pWidget)
{
    QWidget* pWindow = pWidget->window();
    auto* pNotice = pWindow->findChild<CScreenReaderNotice*>(QLatin1String(kNoticeName),
                                                             Qt::FindDirectChildrenOnly);
    return pNotice ? pNotice : new CScreenReaderNotice(pWindow);
}
