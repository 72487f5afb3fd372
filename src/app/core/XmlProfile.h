#pragma once

#include "share/Profile.h"

#include <QString>

struct XmlDocumentFile;
enum class XmlParse;

// Settings in one small XML file: a section is an element, an entry a child
// element holding the value as text. Every call reloads the file and every
// write saves it whole, so a change made by hand between calls is seen.
class CXmlProfile : public IProfile
{
public:
    explicit CXmlProfile(const QString& strFilePath);

    const QString& GetFilePath() const { return m_strFilePath; }

    // Reads fall back to the default when the file is missing, malformed or
    // refused (a document type declaration, nesting deeper than 32 levels).
    int GetProfileInt(const QString& strSection, const QString& strEntry, int nDefault) override;
    QString GetProfileString(const QString& strSection, const QString& strEntry,
                             const QString& strDefault = QString()) override;

    // A missing or malformed file is replaced by a fresh one; a refused file
    // is left as it is and the write fails. Names that are not XML names and
    // values with characters XML cannot hold are refused and leave the file
    // as it was. An entry is written where reads find it.
    bool WriteProfileInt(const QString& strSection, const QString& strEntry, int nValue) override;
    bool WriteProfileString(const QString& strSection, const QString& strEntry,
                            const QString& strValue) override;

private:
    // A missing file counts as malformed.
    XmlParse Load(XmlDocumentFile& file) const;
    // The write itself; on failure m_strWriteFault says why.
    bool StoreValue(const QString& strSection, const QString& strEntry, const QString& strValue);
    bool Save(const XmlDocumentFile& file);
    bool FindValue(const QString& strSection, const QString& strEntry, QString& strValue) const;

    QString m_strFilePath;
    QString m_strWriteFault; // why the last write stored nothing
};

// The settings file for a program in strProgramFolder (ending in "/") named
// strBaseName: beside the program when that folder can be written (or the file
// there can), otherwise the same file name in the user's configuration folder,
// which is created when missing.
QString ChooseSettingsPath(const QString& strProgramFolder, const QString& strBaseName);

// ChooseSettingsPath for the running program.
QString GetSettingsFilePath();
