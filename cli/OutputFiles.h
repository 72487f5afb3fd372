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
    std::vector<std::unique_ptr<QSaveFile>> m_files;
    QString m_strFault;
};

// Reads standard input to its end, or to nMost bytes when it holds more
// (more than nMost - 1 tells a caller's limit apart); false with the reason
// in strFault.
bool ReadStandardInput(QByteArray& bytes, qint64 nMost, QString& strFault);
// Writes bytes to standard output; false with the reason in strFault.
bool WriteStandardOutput(const QByteArray& bytes, QString& strFault);
