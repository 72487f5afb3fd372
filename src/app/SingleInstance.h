#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Keeps one running copy of the program per program name and user. The first
// copy holds a lock file and listens on a local socket, both named from the
// program's base name and the user; a later copy finds the lock taken and
// asks the first, over the socket, to come to the front (and to open the
// data file it was started with). A lock left behind
// by a copy that crashed is taken over, since its process is gone.
class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit CSingleInstance(const QString& strBaseName, QObject* pParent = nullptr);
    ~CSingleInstance() override;

    // True when this is the first copy; it then answers later copies.
    bool Acquire();
    // Asks the running copy to come to the front; true when the request was
    // delivered.
    bool RequestRaise() const;
    // Asks the running copy to come to the front and open a data file
    // (an absolute path); true when the request was delivered.
    bool RequestOpen(const QString& strPath) const;

    // The name of the lock and the socket for a program name and this user.
    static QString KeyFor(const QString& strBaseName);
    QString GetLockFilePath() const;

signals:
    void RaiseRequested();
    void OpenRequested(const QString& strPath);

private:
    void OnNewConnection();
    void ReadRequest(QLocalSocket* pSocket);
    bool SendRequest(const QByteArray& request) const;

    QString m_strKey;
    std::unique_ptr<QLockFile> m_pLock;
    QLocalServer* m_pServer = nullptr;
};
