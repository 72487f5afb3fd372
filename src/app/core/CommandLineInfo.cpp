/*
 * Picks the text that answers an information option, or an empty string when the arguments hold
 * none. Answer compares the arguments in order and hands over to one of two fixed-text helpers, so
 * with both options present the first one wins. Nothing here prints or exits: the caller tells the
 * cases apart by whether the string is empty, so both texts have to stay non-empty.
 */
#include "app/core/CommandLineInfo.h"

QString CCommandLineInfo::Answer(const QStringList& arguments)
{
    // Element 0 is the program itself, so a list with nothing after it skips the loop. Matching is
    // exact and case-sensitive: "--HELP" is passed over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--help") || arguments[i] == QLatin1String("-h"))
            return HelpText();
        if (arguments[i] == QLatin1String("--version"))
            return VersionText();
    }
    return QString();
}

QString CCommandLineInfo::HelpText()
{
    return QStringLiteral(
        "Usage: vocata [OPTION]... [FILE.D857|FILE.D604]\n"
        "Fill the 47 voice announcements of an RQ857 two-way radio and save them as\n"
        "one .D857 data file for the radio programming tool.\n"
        "\n"
        "Each phrase slot takes a sound from a .wav file (mono PCM, 8000 Hz, 8-bit),\n"
        "from a recording in another format converted on import, or from the\n"
        "microphone. The window trims leading and trailing silence, normalises the\n"
        "level, plays each phrase and keeps the whole set within the radio's\n"
        "3,762,324 bytes. It also opens the older .D604 files.\n"
        "\n"
        "A .D857 or .D604 file named on the command line (any case of the extension)\n"
        "is opened at start. Only one copy runs per user: started again, the program\n"
        "hands its file to the running copy, whose window comes to the front, and\n"
        "exits.\n"
        "\n"
        "Options:\n"
        "  -h, --help      show this help and exit\n"
        "      --version   show the version and exit\n"
        "  -eng, /eng      start in the engineer mode, after its password\n"
        "  -kaiha, /kaiha  start in the manufacture mode, after its password\n"
        "  -ship, /ship    start in the ship mode, after its password\n"
        "\n"
        "Qt's own options (such as -platform NAME) work too. The mode switches are\n"
        "matched in any case; a wrong password starts the normal mode.\n"
        "\n"
        "Keys: Ctrl+N new set, Ctrl+O open, Ctrl+S save, Ctrl+Z undo, F1 the user\n"
        "guide, Escape close. vocata-cli does the same file and sound work without\n"
        "a window.\n");
}

QString CCommandLineInfo::VersionText()
{
    // The literals are joined at compile time, so VOCATA_VERSION has to be a macro that expands to
    // a string literal.
    return QStringLiteral("vocata " VOCATA_VERSION "\n");
}
