#pragma once

#include "CliArguments.h"
#include "OutputFiles.h"

#include "audio/WaveFormat.h"
#include "optimize/Optimizer.h"

#include <QStringList>

class CD857Data;
class CPhrase;

// Exit codes of every verb.
enum CliExit : int
{
    EXIT_DONE = 0,
    EXIT_FAILED = 1,    // refused input or failed write; one line on stderr
    EXIT_BAD_USAGE = 2, // the reason and the usage text on stderr
};

// A verb gets its command line parsed by its options.
struct CliVerb
{
    const char* pszName;
    const char* pszUsage; // shown after "vocata-cli "
    const char* pszSummary;
    const char* pszOptionsHelp; // lines of the verb's own options; may be empty
    const char* pszNotes;       // more about its arguments; may be empty
    bool bChainOptions;         // takes the chain options as well
    CliOptionNames options;
    int (*pRun)(const CCliArguments& args);
};

// Thrown by argument checks; main prints the reason and the verb's usage and
// exits 2.
struct CliUsageError
{
    QString strReason;
};

// The command line as main was given it, for handing on to another program.
char** GetCommandLine();
// The file strName in the folder this program runs from.
QString ProgramFolderFile(const QString& strName);
// Makes the application object unless there is one. Only the verbs that run
// Qt's event loop (sound devices) need it; the others start faster without.
void EnsureApplication();

// Output. -q leaves only errors and warnings.
void SetQuiet(bool bQuiet);
bool IsQuiet();
// A line on stdout unless quiet.
void PrintLine(const QString& strLine);
// "warning: " and the line on stderr; the verb goes on.
void PrintWarning(const QString& strLine);
// Progress is shown only to a person watching a terminal.
bool ShowsProgress();
// Prints one line on stderr and returns EXIT_FAILED.
int CliFail(const QString& strLine);
// CliFail with the sound device's own text for the phrase's last failure
// when there was one, else strFallback.
int CliFailWithDeviceError(const CPhrase& phrase, const QString& strFallback);

// The chain options: --level, --trim-top, --trim-end, --top-threshold N,
// --top-reduction P, --end-threshold N, --end-reduction P.
const CliOptionNames& ChainOptionNames();
bool HasChainOptions(const CCliArguments& args);
// The settings of the chain options given; bad values are bad usage.
OptimizeSettings ChainSettings(const CCliArguments& args);

// What is done with a sound that had samples and has none after the trims: a
// radio would announce nothing for its phrase.
enum class EmptiedSound
{
    Allowed,
    Refused,       // --allow-empty would keep it
    NothingToPlay, // there is no way to keep it
};
bool IsEmptiedByChain(const CPhrase& phrase);
// Prints the line refusing the emptied sounds names (with the options that
// would keep them) and returns EXIT_FAILED.
int RefuseEmptiedSounds(const QStringList& names, const OptimizeSettings& settings,
                        EmptiedSound emptied);
// Sets the chain of settings on phrase and re-optimises it; an emptied sound
// is refused unless allowed. EXIT_DONE, or EXIT_FAILED with its line printed.
int RunChain(CPhrase& phrase, const OptimizeSettings& settings, const QString& strName,
             EmptiedSound emptied);

// --fit-trims: the trims' settings fitted to each sound's speech.
bool WantsFittedTrims(const CCliArguments& args);
// The settings fitted to raw, the level as given; strReport says what was
// chosen ("trims fitted: --trim-top --top-threshold 10 ..."). A sound without
// speech keeps the settings given, with a warning naming strName.
OptimizeSettings FitTrimsFor(const QByteArray& raw, const OptimizeSettings& given,
                             const QString& strName, QString& strReport);
// A warning naming strName when the phrase's chain cuts speech off either end
// of its sound (an emptied sound is refused or reported on its own).
void WarnOfSpeechCut(const CPhrase& phrase, const QString& strName);

// .wav input. Loads strPath into phrase as the program imports a file (its
// full path becomes the text), or standard input for "-"; EXIT_DONE, or
// EXIT_FAILED with the reason printed.
int LoadWaveInput(CPhrase& phrase, const QString& strPath);

// Data files. "D857" or "D604" by the file's extension; empty for anything else.
QString GetDataFileKind(const QString& strPath);
// Bad usage unless strPath ends in ".D857", so the file written opens again.
void CheckCurrentKindOutput(const QString& strPath);
// The slot number strSlot (of argument strArg); anything but 0 to 46 is bad usage.
int ParseSlotNumber(const QString& strSlot, const QString& strArg);
// What reading a damaged file (one whose slots could not all be read whole) does.
enum class DamagedInput
{
    Warned,  // a warning on stderr, and the verb goes on
    Refused, // EXIT_FAILED
};
// Reads strPath into set as Open does; EXIT_DONE, or EXIT_FAILED with its line printed.
int ReadDataSetFile(CD857Data& set, const QString& strPath,
                    DamagedInput damaged = DamagedInput::Warned);
// Saves set as strPath with the program's checks; EXIT_DONE, or EXIT_FAILED
// with its line printed.
int SaveDataSetFile(CD857Data& set, const QString& strPath);

int RunOptimize(const CCliArguments& args);
int RunInfo(const CCliArguments& args);
int RunExtract(const CCliArguments& args);
int RunBuild(const CCliArguments& args);
int RunConvert(const CCliArguments& args);
int RunPrepare(const CCliArguments& args);
int RunVoices(const CCliArguments& args);
int RunSpeak(const CCliArguments& args);
int RunPlay(const CCliArguments& args);
int RunRecord(const CCliArguments& args);
