/*
 * Keeps the program's user-visible texts in one constant table and looks them up by number,
 * scanning from the top until an id matches.
 */
#include "StringTable.h"

namespace {

struct StringEntry
{
    int nId;
    const char* pszText;
};

// The order of entries is free, but an id should stand here once, since a second entry would never
// be reached. Texts are returned as they stand: the %s in IDS_SAVE_CHANGES is not filled in here.
const StringEntry g_aStrings[] = {
    {IDS_WAV_FORMAT_ERROR, "Wav Format Error"},
    {IDS_SAVE_CHANGES, "Save changes to %s?"},
    {IDS_ENGINEER_MODE, "There may be possibility to have fatal damage to the radio control when "
                        "using the Engineer Mode.\nOrvane LMR, Inc. does not have any "
                        "responsibility for the defected radio by using Engineer Mode."},
    {IDS_MANUFACTURE_MODE,
     "There may be possibility to have fatal damage to the radio control when using the "
     "Manufacture Mode.\nOrvane LMR, Inc. does not have any responsibility for the defected "
     "radio by using Manufacture Mode."},
    {IDS_READ_ONLY, "The File's attribute is Read_Only.\nFile Name = "},
    {IDS_OVER_MAXIMUM_SIZE, "Over Maximum Size"},
    {IDS_UNTITLED, "Untitled"},
    {IDS_WRITE_PROBLEM, "Problem writing to file.\nFile Name = "},
    {IDS_READ_PROBLEM, "Problem reading to file.\nFile Name = "},
    {IDS_SOUND_TOO_LONG, "Sound too long for the data file (at most 9.99 seconds):"},
    {IDS_FILE_DAMAGED, "The file is damaged. These phrases could not be read whole and may be "
                       "empty, hold another phrase's sound or lack their text:"},
    {IDS_APP_TITLE, "Vocata for RQ857"},
    {IDS_HELP_LAUNCH_FAILED, "Failed to launch help."},
};

} // namespace

QString LoadResourceString(int nId)
{
    for (const StringEntry& entry : g_aStrings) {
        // The literals are read as UTF-8, so a non-ASCII text must be stored in that encoding.
        if (entry.nId == nId)
            return QString::fromUtf8(entry.pszText);
    }
    return QString();
}
