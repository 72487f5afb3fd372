#include "XmlProfile.h"

#include "XmlDocumentFile.h"
#include "share/HLogPrint.h"
#include "share/LeadingInt.h"
#include "share/PathHelpers.h"
#include "share/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A new settings file: the declaration, CR LF and an empty root holding one
// line break.
const char g_szTemplate[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                            "<InitialFile>\r\n</InitialFile>";

// Writes add line feeds; the file gets CR LF for each.
const QString g_strLineBreak = QStringLiteral("\n");

// The first child element of parent named strName; names are compared whole,
// prefix included, so "p:Entry" and "Entry" are different entries.
QDomElement FindChildElement(const QDomElement& parent, const QString& strName)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == strName)
            return child;
    }
    return QDomElement();
}

// The entry element a read takes its value from: every element named like the
// section counts, the root included, and the last one holding the entry wins.
// Writes update this same element, so a value written always reads back.
QDomElement FindEntry(const QDomDocument& document, const QString& strSection,
                      const QString& strEntry)
{
    QDomElement found;
    const QDomNodeList sections = document.elementsByTagName(strSection);
    for (int i = 0; i < sections.count(); ++i) {
        const QDomElement entry = FindChildElement(sections.item(i).toElement(), strEntry);
        if (!entry.isNull())
            found = entry;
    }
    return found;
}

void SetText(QDomDocument& document, QDomElement& element, const QString& strText)
{
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    if (!strText.isEmpty())
        element.appendChild(document.createTextNode(strText));
}

bool CanWriteBeside(const QString& strFolder, const QString& strFile)
{
    const QFileInfo file(strFile);
    if (file.exists())
        return file.isWritable();
    const QFileInfo folder(strFolder);
    return folder.isDir() && folder.isWritable();
}

} // namespace

CXmlProfile::CXmlProfile(const QString& strFilePath) : m_strFilePath(strFilePath)
{
}

XmlParse CXmlProfile::Load(XmlDocumentFile& file) const
{
    QFile input(m_strFilePath);
    if (!input.open(QIODevice::ReadOnly))
        return XmlParse::Malformed;
    return ParseXmlDocumentFile(input.readAll(), file);
}

bool CXmlProfile::Save(const XmlDocumentFile& file)
{
    // A read-only settings file stays as it is, even where the folder would
    // let it be replaced.
    if (IsReadOnlyFile(m_strFilePath)) {
        m_strWriteFault = QLatin1String("the settings file is read-only");
        return false;
    }
    // Never save what the next load would refuse, such as an entry added
    // below the deepest level allowed.
    const QByteArray bytes = SerializeXmlDocumentFile(file);
    XmlDocumentFile reloaded;
    if (ParseXmlDocumentFile(bytes, reloaded) != XmlParse::Parsed) {
        m_strWriteFault = QLatin1String("the settings file would not read back");
        return false;
    }
    const WholeFileWrite written = WriteWholeFile(m_strFilePath, {bytes});
    m_strWriteFault = written.strError;
    return written.IsDone();
}

bool CXmlProfile::FindValue(const QString& strSection, const QString& strEntry,
                            QString& strValue) const
{
    XmlDocumentFile file;
    if (Load(file) != XmlParse::Parsed)
        return false;
    const QDomElement entry = FindEntry(file.document, strSection, strEntry);
    if (entry.isNull())
        return false;
    strValue = entry.text();
    return true;
}

int CXmlProfile::GetProfileInt(const QString& strSection, const QString& strEntry, int nDefault)
{
    QString strValue;
    if (!FindValue(strSection, strEntry, strValue) || strValue.isEmpty())
        return nDefault;
    return ToLeadingInt(strValue);
}

QString CXmlProfile::GetProfileString(const QString& strSection, const QString& strEntry,
                                      const QString& strDefault)
{
    QString strValue;
    if (!FindValue(strSection, strEntry, strValue))
        return strDefault;
    return strValue;
}

bool CXmlProfile::WriteProfileInt(const QString& strSection, const QString& strEntry, int nValue)
{
    return WriteProfileString(strSection, strEntry, QString::number(nValue));
}

bool CXmlProfile::WriteProfileString(const QString& strSection, const QString& strEntry,
                                     const QString& strValue)
{
    if (StoreValue(strSection, strEntry, strValue))
        return true;
    // Callers go on without the value; the log keeps why it was not stored.
    HLOG_PRINT(0, HLOG_ERROR, "Setting %s/%s not stored: %s", qPrintable(strSection),
               qPrintable(strEntry), qPrintable(m_strWriteFault));
    return false;
}

bool CXmlProfile::StoreValue(const QString& strSection, const QString& strEntry,
                             const QString& strValue)
{
    if (!IsXmlName(strSection) || !IsXmlName(strEntry) || !IsXmlText(strValue)) {
        m_strWriteFault = QLatin1String("a name or value the settings file cannot hold");
        return false;
    }

    XmlDocumentFile file;
    switch (Load(file)) {
    case XmlParse::Parsed:
        break;
    case XmlParse::Malformed:
        if (ParseXmlDocumentFile(QByteArray(g_szTemplate), file) != XmlParse::Parsed) {
            m_strWriteFault = QLatin1String("the fresh settings file would not read back");
            return false;
        }
        break;
    case XmlParse::Refused:
        m_strWriteFault = QLatin1String("the settings file is one the program refuses to read");
        return false;
    }
    QDomDocument& document = file.document;
    QDomElement entry = FindEntry(document, strSection, strEntry);
    if (!entry.isNull()) {
        SetText(document, entry, strValue);
        return Save(file);
    }

    // A new entry goes into the first section below the root, created when
    // there is none. One line-break node per write: appending it again moves
    // it, so it ends up behind the last element this write creates.
    QDomElement root = document.documentElement();
    QDomText lineBreak = document.createTextNode(g_strLineBreak);
    QDomElement section = root.elementsByTagName(strSection).item(0).toElement();
    if (section.isNull()) {
        QDomElement newSection = document.createElement(strSection);
        newSection.appendChild(document.createTextNode(g_strLineBreak));
        root.appendChild(lineBreak);
        root.appendChild(newSection);
        root.appendChild(lineBreak);
        section = newSection;
    }

    entry = document.createElement(strEntry);
    SetText(document, entry, strValue);
    section.appendChild(lineBreak);
    section.appendChild(entry);
    section.appendChild(lineBreak);
    return Save(file);
}

QString ChooseSettingsPath(const QString& strProgramFolder, const QString& strBaseName)
{
    const QString strFileName = strBaseName + QLatin1String(".xml");
    const QString strBeside = strProgramFolder + strFileName;
    if (CanWriteBeside(strProgramFolder, strBeside))
        return strBeside;
    const QString strConfigFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(strConfigFolder);
    return strConfigFolder + QLatin1Char('/') + strFileName;
}

QString GetSettingsFilePath()
{
    return ChooseSettingsPath(GetModuleFolder(), GetModuleBaseName());
}
