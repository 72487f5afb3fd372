#pragma once

#include <QString>

// Section/entry settings as the program reads and writes them. The XML
// settings store implements it; the data set, the options panel and the main
// window use it without knowing where the settings live.
class IProfile
{
public:
    virtual ~IProfile() = default;

    virtual int GetProfileInt(const QString& strSection, const QString& strEntry, int nDefault) = 0;
    virtual QString GetProfileString(const QString& strSection, const QString& strEntry,
                                     const QString& strDefault = QString()) = 0;
    // Both writes return true when the value was stored.
    virtual bool WriteProfileInt(const QString& strSection, const QString& strEntry,
                                 int nValue) = 0;
    virtual bool WriteProfileString(const QString& strSection, const QString& strEntry,
                                    const QString& strValue) = 0;
};
