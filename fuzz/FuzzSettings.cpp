// The XML settings file: the program's reads, then one write of an entry the
// file itself names, which re-serialises the whole file, and the read of that
// entry afterwards.
#include "FuzzSupport.h"
#include "app/core/XmlProfile.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

struct EntryName
{
    QString strSection = QStringLiteral("Vocata");
    QString strEntry = QStringLiteral("CurrentDat");
};

// The first element two levels below the root (section and entry, prefixes
// kept), so the write meets the names and layout the file already has; the
// program's own folder entry when the file has none.
EntryName FirstEntryName(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    QString astrNames[3];
    int nDepth = 0;
    while (!reader.atEnd() && nDepth < 3) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            astrNames[nDepth++] = reader.qualifiedName().toString();
        else if (token == QXmlStreamReader::EndElement)
            --nDepth;
        if (nDepth < 0)
            break;
    }
    EntryName name;
    if (nDepth == 3) {
        name.strSection = astrNames[1];
        name.strEntry = astrNames[2];
    }
    return name;
}

// Values a folder entry may hold, with the characters XML must escape or
// turn into references, and none at all.
const char* const g_apszValues[] = {
    "/home/user/sets/",         "",
    " /media/usb stick/ ",      "a&b<c>d\"e'f]]>g",
    "line\r\nbreak\rand\nfeed", "\xc3\xa4\xe2\x82\xac\xf0\x9d\x84\x9e",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The input stays valid through the run, and may be a few hundred
    // kilobytes: it is not copied.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(pData),
                                                     static_cast<qsizetype>(nSize));
    static const QString strPath = Fuzz::ScratchFolder() + QLatin1String("settings.xml");
    Fuzz::WriteFile(strPath, bytes);

    CXmlProfile profile(strPath);
    profile.GetProfileString(QStringLiteral("Vocata"), QStringLiteral("CurrentDat"));
    profile.GetProfileString(QStringLiteral("Vocata"), QStringLiteral("CurrentPhrase"));
    profile.GetProfileInt(QStringLiteral("Vocata"), QStringLiteral("CurrentDat"), -1);

    const EntryName name = FirstEntryName(bytes);
    const QString strValue = QString::fromUtf8(g_apszValues[nSize % std::size(g_apszValues)]);
    if (!profile.WriteProfileString(name.strSection, name.strEntry, strValue))
        return 0;
    const QString strAbsent = QStringLiteral("\x01(absent)");
    const QString strRead = profile.GetProfileString(name.strSection, name.strEntry, strAbsent);
    Fuzz::Check(strRead == strValue, QLatin1String("wrote ") + name.strSection + QLatin1Char('/') +
                                         name.strEntry + QLatin1String(" = ") +
                                         Fuzz::Quote(strValue) + QLatin1String(", read ") +
                                         Fuzz::Quote(strRead));
    return 0;
}
