// Turns access-mode passwords ("<mode> <password>" per line) into the hash
// file read beside the program, so that neither the program nor its sources
// hold them in the clear. Run by hand whenever a password changes.
#include "app/access/AccessPasswords.h"
#include "share/SafeFile.h"

#include <QFile>

#include <cstdio>

namespace {

constexpr int kIterations = 200'000;

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PASSWORDS HASHFILE\n", argv[0]);
        return 2;
    }
    QFile input(QFile::decodeName(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    QByteArray output = "# Access-mode passwords: mode, PBKDF2-HMAC-SHA256 iterations, salt, key\n";
    while (!input.atEnd()) {
        const QByteArray line = input.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype nSpace = line.indexOf(' ');
        bool bModeOk = false;
        const int nMode = line.left(nSpace).toInt(&bModeOk);
        if (nSpace <= 0 || !bModeOk) {
            std::fprintf(stderr, "%s: malformed line in %s\n", argv[0], argv[1]);
            return 1;
        }
        output += CAccessPasswords::MakeHashLine(nMode, QString::fromUtf8(line.mid(nSpace + 1)),
                                                 kIterations) +
                  '\n';
    }
    const WholeFileWrite written = WriteWholeFile(QFile::decodeName(argv[2]), {output});
    if (!written.IsDone()) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[2],
                     qPrintable(written.strError));
        return 1;
    }
    return 0;
}
