#pragma once

#include <QString>

// Numbers of the texts the program shows to the user.
enum StringId : int
{
    IDS_WAV_FORMAT_ERROR = 101,
    IDS_SAVE_CHANGES = 102,
    IDS_ENGINEER_MODE = 104,
    IDS_MANUFACTURE_MODE = 105,
    IDS_READ_ONLY = 106,
    IDS_OVER_MAXIMUM_SIZE = 114,
    IDS_UNTITLED = 115,
    IDS_WRITE_PROBLEM = 116,
    IDS_READ_PROBLEM = 117,
    IDS_SOUND_TOO_LONG = 118,
    IDS_FILE_DAMAGED = 119,
    IDS_APP_TITLE = 57344,
    IDS_HELP_LAUNCH_FAILED = 61703,
};

// The text of a string-table entry; empty for an unknown number.
QString LoadResourceString(int nId);
