// vocata-cli: the program's data and sound work from the command line.
#include "CliVerbs.h"

#include "share/UserPrompt.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const CliVerb g_aVerbs[] = {
    {"optimize",
     "optimize [--level] [--trim-top] [--trim-end] [--top-threshold N] [--top-reduction P] "
     "[--end-threshold N] [--end-reduction P] IN.wav OUT.wav",
     "optimise a .wav file as a phrase would be before it is played and stored", RunOptimize},
    {"info", "info [--json] FILE",
     "list the phrases of a .D857 or .D604 data file and its size against the capacity", RunInfo},
    {"extract", "extract FILE DIR",
     "write each phrase of a data file with sound as DIR/phrase-NN.wav", RunExtract},
    {"build",
     "build -o OUT.D857 [--level] [--trim-top] [--trim-end] [--top-threshold N] "
     "[--top-reduction P] [--end-threshold N] [--end-reduction P] [N=]FILE.wav ...",
     "fill slot N (or the next slot) from each .wav file, optimise it and save the set", RunBuild},
    {"convert", "convert IN OUT.D857",
     "open a .D857 or .D604 data file and save it as a .D857 file", RunConvert},
    {"play",
     "play [--level] [--trim-top] [--trim-end] [--top-threshold N] [--top-reduction P] "
     "[--end-threshold N] [--end-reduction P] FILE.wav|FILE.D857:N",
     "play a .wav file, optimised as the program plays a phrase, or slot N of a data file",
     RunPlay},
    {"record", "record SECONDS OUT.wav",
     "record about SECONDS (at most 10) from the default input and save it as a .wav file",
     RunRecord},
};

const char* const kChainHelp =
    "Chain options: --level normalises the level; --trim-top and --trim-end trim\n"
    "leading and trailing silence. N (threshold) is 5, 10, 15, 20, 25 or 30, default 15;\n"
    "P (reduction level, percent) is 10 to 90, default 80 for the top and 40 for the end.\n";

// Messages the program shows while a verb runs are kept, so that a failing
// verb reports the program's own words in its one line on stderr.
class CCliPrompt : public CConsolePrompt
{
public:
    int ShowMessage(QObject*, const QString& strText, PromptStyle style) override
    {
        m_strLast = strText;
        return style == PromptStyle::QuestionYesNoCancel ? IDCANCEL : IDOK;
    }
    QString m_strLast;
};

CCliPrompt g_prompt;

void PrintHelp(FILE* pStream)
{
    std::fprintf(pStream, "Usage: vocata-cli VERB ...\n\nVerbs:\n");
    for (const CliVerb& verb : g_aVerbs)
        std::fprintf(pStream, "  %s\n      %s\n", verb.pszUsage, verb.pszSummary);
    std::fprintf(pStream, "\n%s\nExit codes: 0 done, 1 failed, 2 bad usage.\n", kChainHelp);
}

} // namespace

int CliFail(const QString& strMessage)
{
    QString strLine = g_prompt.m_strLast.isEmpty() ? strMessage : g_prompt.m_strLast;
    std::fprintf(stderr, "%s\n", qPrintable(strLine.replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return EXIT_FAILED;
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    SetUserPrompt(&g_prompt);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        PrintHelp(stderr);
        return EXIT_BAD_USAGE;
    }
    const QString strVerb = args.takeFirst();
    if (strVerb == QLatin1String("--help") || strVerb == QLatin1String("-h") ||
        strVerb == QLatin1String("help")) {
        PrintHelp(stdout);
        return EXIT_DONE;
    }
    for (const CliVerb& verb : g_aVerbs) {
        if (strVerb != QLatin1String(verb.pszName))
            continue;
        if (args.contains(QLatin1String("--help"))) {
            std::printf("Usage: vocata-cli %s\n\n%s", verb.pszUsage, kChainHelp);
            return EXIT_DONE;
        }
        try {
            return verb.pRun(args);
        } catch (const CliUsageError& error) {
            std::fprintf(stderr, "vocata-cli %s: %s\nUsage: vocata-cli %s\n", verb.pszName,
                         qPrintable(error.strReason), verb.pszUsage);
            return EXIT_BAD_USAGE;
        }
    }
    std::fprintf(stderr, "vocata-cli: unknown verb '%s'\n\n", qPrintable(strVerb));
    PrintHelp(stderr);
    return EXIT_BAD_USAGE;
}
