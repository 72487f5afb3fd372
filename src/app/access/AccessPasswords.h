#pragma once

#include "app/core/AccessMode.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// The access-mode passwords as salted PBKDF2-HMAC-SHA256 hashes, read from a
// text file beside the program. One line per mode:
//     <mode> <iterations> <salt, hex> <derived key, hex>
// Empty lines and lines starting with '#' are skipped.
class CAccessPasswords : public IPasswordCheck
{
public:
    // The hash file installed beside the program.
    static QString DefaultFilePath();

    // Replaces the known hashes with the file's; false when it cannot be read.
    // Lines that do not parse are skipped, so their mode cannot be granted.
    bool Load(const QString& strPath);

    bool HasPassword(int nMode) const override;
    // Compares the derived keys in constant time.
    bool IsPassword(int nMode, const QString& strPassword) const override;

    // A file line for nMode with a fresh random salt.
    static QByteArray MakeHashLine(int nMode, const QString& strPassword, int nIterations);

private:
    struct PasswordHash
    {
        int nIterations = 0;
        QByteArray salt;
        QByteArray key;
    };

    QHash<int, PasswordHash> m_hashes;
};
