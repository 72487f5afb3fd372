#pragma once

#include "app/Profile.h"

#include <QString>

class QDomElement;
struct XmlDocumentFile;

// Settings in one small XML file: a section is an element, an entry a child
// element holding the value as text. Every call reloads the file and every
// write saves it whole, so a change made by hand between calls is seen.
class CXmlProfile : public IProfile
{
public:
    explicit CXmlProfile(const QString& strFilePath);

    const QString& GetFilePath() const { return m_strFilePath; }

    // Reads fall back to the default when the file is missing or malformed.
    int GetProfileInt(const QString& strSection, const QString& strEntry, int nDefault) override;
    QString GetProfileString(const QString& strSection, const QString& strEntry,
                             const QString& strDefault = QString()) override;

    // A missing or malformed file is replaced by a fresh one. Names that are
    // not XML names and values with characters XML cannot hold are refused
    // and leave the file as it was.
    bool WriteProfileInt(const QString& strSection, const QString& strEntry, int nValue) override;
    bool WriteProfileString(const QString& strSection, const QString& strEntry,
                            const QString& strValue) override;

private:
    bool Load(XmlDocumentFile& file) const;
    bool Save(const XmlDocumentFile& file) const;
    bool FindValue(const QString& strSection, const QString& strEntry, QString& strValue) const;

    QString m_strFilePath;
};

// The settings file for a program in strProgramFolder (ending in "/") named
// strBaseName: beside the program when that folder can be written (or the file
// there can), otherwise the same file name in the user's configuration folder,
// which is created when missing.
QString ChooseSettingsPath(const QString& strProgramFolder, const QString& strBaseName);

// ChooseSettingsPath for the running program.
QString GetSettingsFilePath();
