#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QUrl>

#include <unistd.h>

namespace {
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
// Followed by the percent-encoded path, so that a path holding a line break
// stays one line.
const QByteArray kOpenRequest = QByteArrayLiteral("open ");
constexpr int kSocketWaitMs = 2000;
} // namespace

CSingleInstance::CSingleInstance(const QString& strBaseName, QObject* pParent)
    : QObject(pParent), m_strKey(KeyFor(strBaseName))
{
}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::KeyFor(const QString& strBaseName)
{
    QString strName = strBaseName;
    // The name becomes a file name in the temporary folder.
    strName.replace(QLatin1Char('/'), QLatin1Char('_'));
    return strName + QStringLiteral("-") + QString::number(getuid());
}

QString CSingleInstance::GetLockFilePath() const
{
    return QDir::temp().filePath(m_strKey + QStringLiteral(".lock"));
}

bool CSingleInstance::Acquire()
{
    auto pLock = std::make_unique<QLockFile>(GetLockFilePath());
    // The lock never goes stale by age: the first copy may run for days.
    pLock->setStaleLockTime(0);
    if (!pLock->tryLock(0))
        return false;
    m_pLock = std::move(pLock);

    // A socket file left by a crashed copy would block listening.
    QLocalServer::removeServer(m_strKey);
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    // Without the socket later copies cannot raise this one, but it still
    // runs alone: the lock is what keeps them out.
    m_pServer->listen(m_strKey);
    return true;
}

bool CSingleInstance::RequestRaise() const
{
    return SendRequest(kRaiseRequest);
}

bool CSingleInstance::RequestOpen(const QString& strPath) const
{
    return SendRequest(kOpenRequest + QUrl::toPercentEncoding(strPath) + '\n');
}

bool CSingleInstance::SendRequest(const QByteArray& request) const
{
    QLocalSocket socket;
    socket.connectToServer(m_strKey);
    if (!socket.waitForConnected(kSocketWaitMs))
        return false;
    socket.write(request);
    const bool bSent = socket.waitForBytesWritten(kSocketWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kSocketWaitMs);
    return bSent;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* pSocket = m_pServer->nextPendingConnection()) {
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] { ReadRequest(pSocket); });
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        // The request may have arrived with the connection.
        ReadRequest(pSocket);
    }
}

void CSingleInstance::ReadRequest(QLocalSocket* pSocket)
{
    if (!pSocket->canReadLine())
        return;
    const QByteArray request = pSocket->readLine();
    if (request == kRaiseRequest) {
        emit RaiseRequested();
    } else if (request.startsWith(kOpenRequest) && request.endsWith('\n')) {
        const QByteArray encoded = request.mid(kOpenRequest.size()).chopped(1);
        emit OpenRequested(QUrl::fromPercentEncoding(encoded));
    }
    pSocket->disconnectFromServer();
}
