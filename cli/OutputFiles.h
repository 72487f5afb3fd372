#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QSaveFile;

// Checks, before any work is done, that a file can be written at strPath:
// its folder exists and is writable, and it is neither a folder nor a
// read-only file. Empty when it can; else the line to report.
QString CheckOutputTarget(const QString& strPath);

// A verb's output files, written so that a failure leaves none of them: each
// goes to a temporary file beside its target, and only when all have been
// written do they replace their targets.
class COutputFiles
{
public:
    COutputFiles();
    ~COutputFiles();

    COutputFiles(const COutputFiles&) = delete;
    COutputFiles& operator=(const COutputFiles&) = delete;

    // False when the file could not be written; Fault() says why.
    bool Add(const QString& strPath, const QByteArray& bytes);
    // Puts every file in place. When one cannot be, those already put are
    // removed again and it returns false.
    bool Commit();

    const QString& Fault() const { return m_strFault; }

private:
    struct File
    {
        std::unique_ptr<QSaveFile> pFile;
        qint64 nBytes;
    };

    std::vector<File> m_files;
    QString m_strFault;
};

// What keeps a file of nBytes from being written at strPath when the writer
// gave no reason: the file-size limit or the space left on its disk. Empty
// when it is neither.
QString DescribeSpaceShortage(const QString& strPath, qint64 nBytes);

// Writes bytes to standard output; false with the reason in strFault.
bool WriteStandardOutput(const QByteArray& bytes, QString& strFault);
