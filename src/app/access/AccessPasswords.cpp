/*
 * Checks access-mode passwords against a file of salted hashes and makes the lines for that file.
 * Load fills m_hashes, and IsPassword derives a key from the typed password with the stored salt
 * and iteration count, then compares it with the stored key. MakeHashLine uses the same
 * derivation, so both sides must change together.
 */
#include "AccessPasswords.h"

#include "share/PathHelpers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {

constexpr int kSaltLength = 16;
// Load drops a line whose key has another length, so a change here invalidates existing hash
// files.
constexpr int kKeyLength = 32;
// Keeps a damaged file from stalling start-up for minutes.
constexpr int kMaxIterations = 10'000'000;

QByteArray DeriveKey(const QString& strPassword, const QByteArray& salt, int nIterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, strPassword.toUtf8(),
                                              salt, nIterations, kKeyLength);
}

bool EqualInConstantTime(const QByteArray& left, const QByteArray& right)
{
    if (left.size() != right.size())
        return false;
    // Differences are gathered over the whole key instead of stopping at the first, so the time
    // taken does not tell how many leading bytes match.
    unsigned char nDifference = 0;
    for (qsizetype i = 0; i < left.size(); ++i)
        nDifference |= static_cast<unsigned char>(left[i] ^ right[i]);
    return nDifference == 0;
}

} // namespace

QString CAccessPasswords::DefaultFilePath()
{
    return GetModuleFolder() + QLatin1String("AccessModes.hash");
}

bool CAccessPasswords::Load(const QString& strPath)
{
    // Cleared before opening, so a failed load leaves no mode with a password.
    m_hashes.clear();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 4)
            continue;
        bool bModeOk = false;
        bool bIterationsOk = false;
        const int nMode = fields[0].toInt(&bModeOk);
        PasswordHash hash;
        hash.nIterations = fields[1].toInt(&bIterationsOk);
        hash.salt = QByteArray::fromHex(fields[2]);
        hash.key = QByteArray::fromHex(fields[3]);
        // fromHex skips characters that are not hex digits, so a damaged key is noticed by its
        // length. A later valid line for the same mode replaces the earlier one.
        if (bModeOk && bIterationsOk && hash.nIterations > 0 &&
            hash.nIterations <= kMaxIterations && !hash.salt.isEmpty() &&
            hash.key.size() == kKeyLength)
            m_hashes.insert(nMode, hash);
    }
    return true;
}

bool CAccessPasswords::HasPassword(int nMode) const
{
    return m_hashes.contains(nMode);
}

bool CAccessPasswords::IsPassword(int nMode, const QString& strPassword) const
{
    const auto it = m_hashes.constFind(nMode);
    if (it == m_hashes.cend())
        return false;
    return EqualInConstantTime(DeriveKey(strPassword, it->salt, it->nIterations), it->key);
}

QByteArray CAccessPasswords::MakeHashLine(int nMode, const QString& strPassword, int nIterations)
{
    QByteArray salt(kSaltLength, '\0');
    // Fills the 16 bytes as four 32-bit words; kSaltLength must stay a multiple of 4 or the last
    // bytes would remain zero.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltLength / sizeof(quint32));
    return QByteArray::number(nMode) + ' ' + QByteArray::number(nIterations) + ' ' + salt.toHex() +
           ' ' + DeriveKey(strPassword, salt, nIterations).toHex();
}
