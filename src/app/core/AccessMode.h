#pragma once

#include <QString>
#include <QStringList>

// Access level granted at start-up: 0 none, 1 engineer, 2 manufacture. Set
// once by the start-up check and only read afterwards.
extern int g_nAccessLevel;

// One start-up access mode and what granting it sets.
struct AccessModeRow
{
    int nAccessMode;
    int nAccessLevel;
    bool bNeedsPassword;
    int nMessageId; // warning shown after the right password, 0 for none
};

// Modes 0 (normal) to 3 (ship) by number, closed by a row with both numbers -1.
extern const AccessModeRow g_aAccessModes[];

// Mode requested on the command line (arguments[0] is the program): the
// manufacture and engineer switches end the scan, the ship switch does not.
// Only whole arguments count, in either case.
int ScanAccessSwitches(const QStringList& arguments);

// One password prompt.
class IPasswordInput
{
public:
    virtual ~IPasswordInput() = default;

    // True and the typed text when the user confirmed; false when cancelled.
    virtual bool AskPassword(QString& strPassword) = 0;
};

// Knows each mode's password without holding it in the clear.
class IPasswordCheck
{
public:
    virtual ~IPasswordCheck() = default;

    virtual bool HasPassword(int nMode) const = 0;
    virtual bool IsPassword(int nMode, const QString& strPassword) const = 0;
};

// The start-up check: asks for a requested mode's password up to three times
// and shows the mode's warning once it is right.
class CAccessModeCheck
{
public:
    CAccessModeCheck(const IPasswordCheck& passwords, IPasswordInput& input);

    // The mode granted for nRequested; 0 after a cancel, an empty entry, three
    // wrong passwords, or when the mode's password is not configured.
    int GrantMode(int nRequested);

    // Scans arguments, grants a mode and stores it in nAccessMode and
    // g_nAccessLevel.
    void Run(const QStringList& arguments, int& nAccessMode);

private:
    const IPasswordCheck& m_passwords;
    IPasswordInput& m_input;
};
