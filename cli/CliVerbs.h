#pragma once

#include <QStringList>

#include "optimize/Optimizer.h"

// Exit codes of every verb.
enum CliExit : int
{
    EXIT_DONE = 0,
    EXIT_FAILED = 1,    // refused input or failed write; one line on stderr
    EXIT_BAD_USAGE = 2, // the usage text on stderr
};

// A verb gets the arguments after its name.
struct CliVerb
{
    const char* pszName;
    const char* pszUsage; // shown after "vocata-cli "
    const char* pszSummary;
    int (*pRun)(const QStringList& args);
};

// Thrown by argument parsing; main prints the verb's usage and exits 2.
struct CliUsageError
{
    QString strReason;
};

// Takes the chain options (--level, --trim-top, --trim-end, --top-threshold N,
// --top-reduction P, --end-threshold N, --end-reduction P) out of args.
OptimizeSettings TakeChainOptions(QStringList& args);

// TakeChainOptions for verbs that take no other option: one left is bad usage.
OptimizeSettings TakeOnlyChainOptions(QStringList& args);

// Prints one line on stderr and returns EXIT_FAILED: the message the program
// itself reported while the verb ran, when there was one, else strMessage.
int CliFail(const QString& strMessage);

int RunOptimize(const QStringList& args);
int RunInfo(const QStringList& args);
int RunExtract(const QStringList& args);
int RunBuild(const QStringList& args);
int RunConvert(const QStringList& args);
int RunPlay(const QStringList& args);
int RunRecord(const QStringList& args);

// Data files for the data-set verbs.
class CD857Data;
// "D857" or "D604" by the file's extension; empty for anything else.
QString GetDataFileKind(const QString& strPath);
// Takes the next argument as a file name; an option there is bad usage.
QString TakeDataFileArgument(QStringList& args);
// Bad usage unless strPath ends in ".D857", so the file written opens again.
void CheckCurrentKindOutput(const QString& strPath);
// Reads strPath into set as Open does; EXIT_DONE, or EXIT_FAILED with its line printed.
int ReadDataSetFile(CD857Data& set, const QString& strPath);

// Loads a .wav file into phrase as the program imports one (its full path
// becomes the text); EXIT_DONE, or EXIT_FAILED with its line printed.
class CPhrase;
int LoadWaveInput(CPhrase& phrase, const QString& strPath);
