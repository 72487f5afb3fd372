// vocata-cli: the program's data and sound work from the command line.
#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "share/SafeFile.h"
#include "share/UserPrompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The one list of verbs: FindVerb looks names up in it, and the help pages and the unknown-verb
// message are built from it in this order. An entry without options help or notes must hold "" and
// not null, since the help code reads the first character to see whether there is any text. An
// entry with true before its option names also takes the chain options, which RunVerb adds, so its
// own list names only the others.
const CliVerb g_aVerbs[] = {
    {"optimize",
     "optimize [--level] [--trim-top] [--trim-end] [--top-threshold N] [--top-reduction P] "
     "[--end-threshold N] [--end-reduction P] [--fit-trims] [--allow-empty] IN.wav OUT.wav",
     "optimise a .wav file as a phrase would be before it is played and stored",
     "  --fit-trims     fit the trims' thresholds and reduction levels to the speech\n"
     "                  (the level as given) and print the settings chosen\n"
     "  --allow-empty   write the result even when the trims leave no sound\n",
     "IN.wav or OUT.wav may be - for standard input or output.\n",
     true,
     {{QStringLiteral("--allow-empty"), QStringLiteral("--fit-trims")}, {}},
     RunOptimize},
    {"info",
     "info [--json] [--loudness] FILE",
     "list the phrases of a .D857 or .D604 data file, or of a recovery copy of the open set,\n"
     "      and its size against the capacity",
     "  --json          one JSON object with the file, its size and all 47 slots\n"
     "  --loudness      list each slot's speech level in LUFS instead, as prepare\n"
     "                  measures it, and the spread between them\n",
     "",
     false,
     {{QStringLiteral("--json"), QStringLiteral("--loudness")}, {}},
     RunInfo},
    {"extract",
     "extract FILE DIR",
     "write each phrase of a data file with sound as DIR/phrase-NN.wav",
     "",
     "DIR is made when it does not exist. Either all files are written or none.\n",
     false,
     {},
     RunExtract},
    {"build",
     "build -o OUT.D857 [--from BASE.D857] [--level] [--trim-top] [--trim-end] "
     "[--top-threshold N] [--top-reduction P] [--end-threshold N] [--end-reduction P] "
     "[--fit-trims] [--allow-empty] [N=]FILE.wav|N= ...",
     "fill slot N (or the next slot) from each .wav file, optimise it and save the set",
     "  -o OUT.D857     the data file to write\n"
     "  --from BASE     start from the slots of this data file instead of an empty set\n"
     "  --fit-trims     fit each slot's trims to its speech and print the settings chosen\n"
     "  --allow-empty   store a sound the trims leave empty\n",
     "N=FILE.wav fills slot N (0 to 46), FILE.wav the slot after the previous one,\n"
     "N= empties slot N.\n",
     true,
     {{QStringLiteral("--allow-empty"), QStringLiteral("--fit-trims")},
      {QStringLiteral("-o"), QStringLiteral("--from")}},
     RunBuild},
    {"convert",
     "convert [--force] IN OUT.D857",
     "open a .D857 or .D604 data file and save it as a .D857 file",
     "  --force         convert a damaged file, keeping what could be read\n",
     "",
     false,
     {{QStringLiteral("--force")}, {}},
     RunConvert},
    {"prepare",
     "prepare [--voice|--as-is] [--target DB] IN... OUT",
     "convert any sound file (WAV of any kind, FLAC, Ogg...) to a phrase's .wav file",
     "  --voice         ready the sound for a radio's speaker (the default): keep the\n"
     "                  band from 200 Hz to 3.4 kHz, cut the noise before and after\n"
     "                  the speech, bring the speech to one loudness and hold the\n"
     "                  peaks under full scale\n"
     "  --as-is         convert only, keeping the input's band and level\n"
     "  --target DB     the speech level --voice brings sounds to, in LUFS from -40\n"
     "                  to -10 (default -13)\n",
     "The channels are mixed to one, resampled to 8000 Hz and dithered to 8 bits.\n"
     "OUT is the .wav file for one IN, or an existing folder for several, where each\n"
     "gets its input's name with .wav; either all are written or none.\n"
     "IN or OUT may be - for standard input or output (one IN only).\n",
     false,
     {{QStringLiteral("--voice"), QStringLiteral("--as-is")}, {QStringLiteral("--target")}},
     RunPrepare},
    {"voices",
     "voices",
     "list the voices speak can use: name, language and engine",
     "",
     "flite speaks English with five voices; espeak-ng speaks the other languages,\n"
     "named by the language's code (de, fr-fr, pt-br...), each also in espeak-ng's\n"
     "numbered female and male variants (de+f3, en-us+m3...).\n",
     false,
     {},
     RunVoices},
    {"speak",
     "speak [--voice V] [--rate R] [--pitch P] TEXT OUT.wav | --list LIST.txt OUTDIR",
     "speak a text, or a list of them, into phrase .wav files ready for the radio",
     "  --voice V       the voice (see voices; default slt)\n"
     "  --rate R        the speed in percent of the voice's own, 50 to 200 (default 100)\n"
     "  --pitch P       the pitch in percent of the voice's own, 50 to 200 (default 100)\n"
     "  --list LIST     speak every phrase of this UTF-8 text file into the existing\n"
     "                  folder OUTDIR\n",
     "The speech is made ready as prepare --voice does and written as 8000 Hz 8-bit.\n"
     "A list has one phrase a line for the slot after the previous one (slot 0\n"
     "first), or \"N<TAB>text\" or \"N,text\" for slot N (0 to 46); blank lines and\n"
     "lines starting with # are skipped. Each phrase goes to OUTDIR/phrase-NN.wav,\n"
     "and its line says N=OUTDIR/phrase-NN.wav, as build takes it. Either all files\n"
     "are written or none.\n",
     false,
     {{},
      {QStringLiteral("--voice"), QStringLiteral("--rate"), QStringLiteral("--pitch"),
       QStringLiteral("--list")}},
     RunSpeak},
    {"play",
     "play [--level] [--trim-top] [--trim-end] [--top-threshold N] [--top-reduction P] "
     "[--end-threshold N] [--end-reduction P] FILE.wav|FILE.D857:N",
     "play a .wav file, optimised as the program plays a phrase, or slot N of a data file",
     "",
     "FILE.D857:N plays the sound slot N holds, as stored; the chain options are for\n"
     "a .wav file.\n",
     true,
     {},
     RunPlay},
    {"record",
     "record [--as-is] SECONDS OUT.wav",
     "record about SECONDS (at most 10) from the default input and save it as a phrase's "
     ".wav file",
     "  --as-is         convert the take only, keeping its band and level; by default\n"
     "                  it is readied for a radio's speaker as prepare --voice does\n",
     "OUT.wav is checked before the recording starts. The input opens first and\n"
     "\"recording\u2026\" on stderr tells when the take has begun; an input that\n"
     "delivers nothing for half a second is said there too. The take is recorded\n"
     "at the input's own rate and made 8000 Hz 8-bit once it is in.\n",
     false,
     {{QStringLiteral("--as-is")}, {}},
     RunRecord},
};

// Shown on the full help page and on each verb's own page, so it holds only what every verb takes.
const char* const kCommonOptionsHelp =
    "  -q, --quiet     print nothing but errors and warnings\n"
    "  --              end the options; what follows is a file even if it starts with -\n";

// Shown on the full help page, and on a verb's own page only when its bChainOptions is set.
const char* const kChainHelp =
    "Chain options: --level normalises the level; --trim-top and --trim-end trim\n"
    "leading and trailing silence. N (threshold) is 5, 10, 15, 20, 25 or 30, default 15;\n"
    "P (reduction level, percent) is 10 to 90, default 80 for the top and 40 for the end.\n";

// Messages the program shows while a verb runs are not printed: each
// failure reaches the verb with its reason, and the verb reports it in its
// one line on stderr.
class CCliPrompt : public CConsolePrompt
{
public:
    // Answers at once without waiting for anybody: a yes/no/cancel question gets Cancel, so
    // neither yes nor no is chosen for the user, and any other message gets OK.
    int ShowMessage(QObject*, const QString&, PromptStyle style) override
    {
        return style == PromptStyle::QuestionYesNoCancel ? IDCANCEL : IDOK;
    }
};

// Handed to SetUserPrompt by address, so it lives as long as the program and not just as long as a
// verb.
CCliPrompt g_prompt;
// Set by RunVerb from --quiet before the verb runs. It silences PrintLine and ShowsProgress, but
// not warnings or errors.
bool g_bQuiet = false;
// The command line, kept for the application object and for handing on.
int g_nArgc = 0;
// QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both are
// globals and not locals of a function that returns.
char** g_ppArgv = nullptr;
// Empty until EnsureApplication is called. main destroys it before returning, so that it does not
// last into the destruction of the globals.
std::unique_ptr<QCoreApplication> g_pApplication;
// The handler that was in place before FilterQtMessage, which passes on to it whatever it does not
// drop.
QtMessageHandler g_pQtMessageHandler = nullptr;

// Qt Multimedia reports an unreachable sound server itself (on Qt 6.4 without
// a category); the verb's own line already says so.
void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& strText)
{
    // The category is compared by its beginning, so "qt.multimedia" also covers the categories
    // below it. The text is compared for messages that come without such a category.
    if ((context.category && QByteArrayView(context.category).startsWith("qt.multimedia")) ||
        strText.startsWith(QLatin1String("PulseAudioService:")))
        return;
    g_pQtMessageHandler(type, context, strText);
}

// Names must match exactly, case included. The result points into g_aVerbs and stays valid for the
// whole run; it is null for an unknown name.
const CliVerb* FindVerb(const QString& strName)
{
    for (const CliVerb& verb : g_aVerbs) {
        if (strName == QLatin1String(verb.pszName))
            return &verb;
    }
    return nullptr;
}

// The stream depends on why the page is shown: stdout when help was asked for, stderr when the
// verb is missing.
void PrintHelp(FILE* pStream)
{
    std::fprintf(pStream,
                 "Usage: vocata-cli VERB [OPTION]... ARGUMENT...\n"
                 "  or:  vocata-cli help VERB\n"
                 "  or:  vocata-cli --version\n"
                 "Read, fill and convert the voice announcement data files (.D857, .D604) of\n"
                 "an RQ857 two-way radio, and ready, play and record their phrases, without a\n"
                 "window. \"vocata-cli help VERB\" (or \"VERB --help\") shows one verb's usage.\n"
                 "\nVerbs:\n");
    for (const CliVerb& verb : g_aVerbs)
        std::fprintf(pStream, "  %s\n      %s\n", verb.pszUsage, verb.pszSummary);
    std::fprintf(pStream, "\nOptions of every verb:\n%s\n%s", kCommonOptionsHelp, kChainHelp);
    // Each verb's own options and notes, as its help gives them, so that
    // this page (and the manual page made from it) tells everything.
    for (const CliVerb& verb : g_aVerbs) {
        // Notes follow a verb's options under the same heading and get a heading of their own only
        // when there are no options: prepare has both under "Options of prepare", extract has just
        // "Notes on extract".
        if (*verb.pszOptionsHelp)
            std::fprintf(pStream, "\nOptions of %s:\n%s%s%s", verb.pszName, verb.pszOptionsHelp,
                         *verb.pszNotes ? "\n" : "", verb.pszNotes);
        else if (*verb.pszNotes)
            std::fprintf(pStream, "\nNotes on %s:\n%s", verb.pszName, verb.pszNotes);
    }
    std::fprintf(pStream, "\nExit codes: 0 done, 1 failed, 2 bad usage.\n");
}

void PrintVerbHelp(const CliVerb& verb)
{
    // The summaries in the table start in lower case and have no full stop, as the verb list shows
    // them; here one is made a sentence. The summary must not be empty, as its first character is
    // changed.
    QString strSentence = QString::fromLatin1(verb.pszSummary) + QLatin1Char('.');
    strSentence[0] = strSentence[0].toUpper();
    std::printf("Usage: vocata-cli %s\n\n%s\n\nOptions:\n%s%s", verb.pszUsage,
                qPrintable(strSentence), verb.pszOptionsHelp, kCommonOptionsHelp);
    if (*verb.pszNotes)
        std::printf("\n%s", verb.pszNotes);
    if (verb.bChainOptions)
        std::printf("\n%s", kChainHelp);
}

int RunVerb(const CliVerb& verb, const QStringList& args)
{
    // A copy, so that adding the chain options leaves the table's entry as it is.
    CliOptionNames names = verb.options;
    if (verb.bChainOptions) {
        names.flags += ChainOptionNames().flags;
        names.valued += ChainOptionNames().valued;
    }
    const CCliArguments parsed(args, names);
    // Looked at before the parse fault, so a --help that was recognised shows the page even when
    // another argument is wrong.
    if (parsed.Has(QStringLiteral("--help"))) {
        PrintVerbHelp(verb);
        return EXIT_DONE;
    }
    // Must come before the verb runs, since its output functions look at the flag each time they
    // are called.
    SetQuiet(parsed.Has(QStringLiteral("--quiet")));
    try {
        // Thrown so that a fault found by the parser and a CliUsageError thrown by a verb end in
        // the same handler, with the reason and the usage on stderr and exit code 2.
        if (!parsed.Fault().isEmpty())
            throw CliUsageError{parsed.Fault()};
        // The verb's own exit code becomes the program's. Exceptions of other types are not caught
        // here.
        return verb.pRun(parsed);
    } catch (const CliUsageError& error) {
        std::fprintf(stderr, "vocata-cli %s: %s\nUsage: vocata-cli %s\n", verb.pszName,
                     qPrintable(error.strReason), verb.pszUsage);
        return EXIT_BAD_USAGE;
    }
}

// Also gets the joined words of a help request with more than one argument, so the text quoted
// need not be a single name.
int UnknownVerb(const QString& strVerb)
{
    QStringList names;
    for (const CliVerb& verb : g_aVerbs)
        names.append(QLatin1String(verb.pszName));
    std::fprintf(stderr, "vocata-cli: unknown verb '%s'; the verbs are %s\n", qPrintable(strVerb),
                 qPrintable(names.join(QStringLiteral(", "))));
    return EXIT_BAD_USAGE;
}

bool IsQuietOption(const QString& strArg)
{
    return strArg == QLatin1String("-q") || strArg == QLatin1String("--quiet");
}

// Takes its own copy of the arguments, as it removes them from the front while it decides what to
// do.
int RunCommandLine(QStringList args)
{
    // -q also works before the verb, where it is easily typed.
    QStringList leading;
    while (!args.isEmpty() && IsQuietOption(args.first()))
        leading.append(args.takeFirst());
    // Reached with no arguments at all and also with nothing but -q, since those have been taken
    // off. Both count as bad usage.
    if (args.isEmpty()) {
        PrintHelp(stderr);
        return EXIT_BAD_USAGE;
    }
    const QString strFirst = args.takeFirst();
    // Arguments after --version are ignored, and so is a -q before it: the version is printed all
    // the same.
    if (strFirst == QLatin1String("--version")) {
        std::printf("vocata-cli %s\n", VOCATA_VERSION);
        return EXIT_DONE;
    }
    if (strFirst == QLatin1String("--help") || strFirst == QLatin1String("-h") ||
        strFirst == QLatin1String("help")) {
        if (args.isEmpty()) {
            PrintHelp(stdout);
            return EXIT_DONE;
        }
        const CliVerb* pVerb = FindVerb(args.first());
        // Help takes one verb only: "help info extra" fails with 'info extra' as the unknown verb,
        // although info exists.
        if (!pVerb || args.size() > 1)
            return UnknownVerb(args.join(QLatin1Char(' ')));
        PrintVerbHelp(*pVerb);
        return EXIT_DONE;
    }
    const CliVerb* pVerb = FindVerb(strFirst);
    // The leading -q goes in front of the verb's arguments, not behind them, where a "--" would
    // make it a file name: "-q info -- FILE" hands on "-q -- FILE".
    return pVerb ? RunVerb(*pVerb, leading + args) : UnknownVerb(strFirst);
}

} // namespace

// The arguments as the system passed them, undecoded and with the program's name first. Null until
// main has stored them.
char** GetCommandLine()
{
    return g_ppArgv;
}

// Only builds the path and does not check that the file exists: for a program at
// /usr/bin/vocata-cli the name "tool" gives /usr/bin/tool. It relies on Linux's /proc.
QString ProgramFolderFile(const QString& strName)
{
    // The folder of this program as the kernel knows it, whatever the path
    // it was started by.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath() +
           QLatin1Char('/') + strName;
}

// For a verb to call before it uses anything in Qt that needs an application object. Further calls
// do nothing, so callers need not know whether one exists. main must have stored argc and argv
// first.
void EnsureApplication()
{
    if (!g_pApplication)
        g_pApplication = std::make_unique<QCoreApplication>(g_nArgc, g_ppArgv);
}

void SetQuiet(bool bQuiet)
{
    g_bQuiet = bQuiet;
}

bool IsQuiet()
{
    return g_bQuiet;
}

// For results and reports on stdout, which --quiet drops. What must be seen in any case goes
// through PrintWarning or CliFail.
void PrintLine(const QString& strLine)
{
    if (!g_bQuiet)
        std::printf("%s\n", qPrintable(strLine));
}

// Goes to stderr and ignores --quiet, as the help promises, and so stays out of output sent to a
// file or a pipe.
void PrintWarning(const QString& strLine)
{
    std::fprintf(stderr, "warning: %s\n", qPrintable(strLine));
}

// Progress is for a person watching: with stdout sent to a file or a pipe the answer is false even
// without --quiet.
bool ShowsProgress()
{
    return !g_bQuiet && isatty(STDOUT_FILENO);
}

// Returns the exit code for failure, so a verb can report and leave in one statement. Line breaks
// in a reason become spaces, which keeps the message on one line; the replacing is done on a copy
// because it changes the string.
int CliFail(const QString& strLine)
{
    std::fprintf(stderr, "%s\n",
                 qPrintable(QString(strLine).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return EXIT_FAILED;
}

// The device's own reason is preferred, as it tells more than the caller's general text, which is
// used only when the phrase has none.
int CliFailWithDeviceError(const CPhrase& phrase, const QString& strFallback)
{
    const QString strDevice = phrase.GetDeviceError();
    return CliFail(strDevice.isEmpty() ? strFallback : strDevice);
}

int main(int argc, char* argv[])
{
    // Past a file-size limit a write fails and is reported like any other,
    // instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // The user's locale, as an application object would set it, for the
    // system's error texts.
    std::setlocale(LC_ALL, "");
    // Installed before any verb can create the application object or use Qt Multimedia. The call
    // returns the previous handler, which FilterQtMessage needs.
    g_pQtMessageHandler = qInstallMessageHandler(FilterQtMessage);
    SetUserPrompt(&g_prompt);
    // A run has nothing unsaved to lose, so input files are mapped, not copied.
    CFileImage::SetMappingAllowed(true);
    // Stored before RunCommandLine, because EnsureApplication and GetCommandLine read them while a
    // verb runs.
    g_nArgc = argc;
    g_ppArgv = argv;

    // No application object unless a verb asks for one: its start-up
    // (event dispatcher, locale and environment set-up) would be most of a
    // file verb's time. Arguments are decoded as it would decode them.
    QStringList args;
    // Starts at 1 to skip the program's name, so the first entry is a verb or an option before it.
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const int nExit = RunCommandLine(args);
    // Destroys the application object, if a verb made one, while main is still running and the
    // globals it uses still exist.
    g_pApplication.reset();
    return nExit;
}
