/*
 * Turns the command line's access switch into a mode and its level. ScanAccessSwitches picks the
 * requested mode, GrantMode asks for the password where the table demands one, and Run publishes
 * the level in g_nAccessLevel. Any refusal falls back to mode 0.
 */
#include "AccessMode.h"

#include "resources/StringTable.h"
#include "share/UserPrompt.h"

int g_nAccessLevel = 0;

// The row with mode -1 ends the table for FindRow. The row for mode 0 must stay, since Run looks
// it up after a refusal.
const AccessModeRow g_aAccessModes[] = {
    {0, 0, false, 0},
    {1, 1, true, IDS_ENGINEER_MODE},
    {2, 2, true, IDS_MANUFACTURE_MODE},
    {3, 0, true, 0},
    {-1, -1, false, 0},
};

namespace {

constexpr int kMaxAttempts = 3;

struct AccessSwitch
{
    const char* pszSwitch;
    int nMode;
    // When false, a later switch can still replace this one: "-ship -eng" gives 1, and so does
    // "-eng -ship", because "-eng" stops the scan.
    bool bEndsScan;
};

const AccessSwitch g_aSwitches[] = {
    {"/kaiha", 2, true}, {"-kaiha", 2, true}, {"/eng", 1, true},
    {"-eng", 1, true},   {"/ship", 3, false}, {"-ship", 3, false},
};

const AccessModeRow* FindRow(int nMode)
{
    for (const AccessModeRow* pRow = g_aAccessModes; pRow->nAccessMode >= 0; ++pRow) {
        if (pRow->nAccessMode == nMode)
            return pRow;
    }
    return nullptr;
}

} // namespace

int ScanAccessSwitches(const QStringList& arguments)
{
    int nRequested = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        for (const AccessSwitch& entry : g_aSwitches) {
            if (arguments[i].compare(QLatin1String(entry.pszSwitch), Qt::CaseInsensitive) != 0)
                continue;
            nRequested = entry.nMode;
            if (entry.bEndsScan)
                return nRequested;
        }
    }
    return nRequested;
}

CAccessModeCheck::CAccessModeCheck(const IPasswordCheck& passwords, IPasswordInput& input)
    : m_passwords(passwords), m_input(input)
{
}

int CAccessModeCheck::GrantMode(int nRequested)
{
    const AccessModeRow* pRow = FindRow(nRequested);
    if (!pRow)
        return 0;
    if (!pRow->bNeedsPassword)
        return nRequested;
    // Without a stored hash no password could match, so the mode is refused without asking.
    if (!m_passwords.HasPassword(nRequested))
        return 0;

    for (int nAttempt = 0; nAttempt < kMaxAttempts; ++nAttempt) {
        QString strPassword;
        // Cancelling or entering nothing gives up at once; only wrong passwords use up the
        // attempts.
        if (!m_input.AskPassword(strPassword) || strPassword.isEmpty())
            return 0;
        if (m_passwords.IsPassword(nRequested, strPassword)) {
            if (pRow->nMessageId != 0)
                GetUserPrompt().ShowMessage(nullptr, LoadResourceString(pRow->nMessageId),
                                            PromptStyle::InformationOk);
            return nRequested;
        }
    }
    return 0;
}

void CAccessModeCheck::Run(const QStringList& arguments, int& nAccessMode)
{
    // GrantMode returns 0 or a mode it found in the table, so pRow is not null here.
    const AccessModeRow* pRow = FindRow(GrantMode(ScanAccessSwitches(arguments)));
    nAccessMode = pRow->nAccessMode;
    g_nAccessLevel = pRow->nAccessLevel;
}
