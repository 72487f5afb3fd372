#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/mount.h>

// A file system of 16 KiB mounted on a new folder for as long as this lives,
// holding the files named (each with the text "old"): read-only, or writable
// until it is full. Only a process that may mount (root, as a rule) gets one;
// IsMounted() says whether it did.
class CTinyFileSystem
{
public:
    enum Access
    {
        ReadOnly,
        Writable,
    };

    CTinyFileSystem(const QString& strFolder, const QStringList& files, Access access)
    {
        const QByteArray folder = QFile::encodeName(strFolder);
        if (!QDir().mkpath(strFolder) ||
            mount("tmpfs", folder.constData(), "tmpfs", 0, "size=16k") != 0)
            return;
        m_folder = folder;
        for (const QString& strName : files) {
            QFile file(QDir(strFolder).filePath(strName));
            if (!file.open(QIODevice::WriteOnly) || file.write("old") != 3)
                return;
        }
        m_bMounted = access == Writable || mount("tmpfs", folder.constData(), "tmpfs",
                                                 MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~CTinyFileSystem()
    {
        if (!m_folder.isEmpty())
            umount2(m_folder.constData(), MNT_DETACH);
    }

    CTinyFileSystem(const CTinyFileSystem&) = delete;
    CTinyFileSystem& operator=(const CTinyFileSystem&) = delete;

    bool IsMounted() const { return m_bMounted; }

private:
    QByteArray m_folder; // set once mounted
    bool m_bMounted = false;
};
