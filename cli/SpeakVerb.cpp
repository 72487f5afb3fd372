// voices and speak: offline speech into phrases. The engines and the
// converter are modules loaded beside the program when these verbs run, so
// no other verb loads a synthesiser.
#include "CliVerbs.h"
#include "ConverterModule.h"

#include "speech/PhraseListFile.h"
#include "speech/PhraseSpeaker.h"
#include "speech/SpeechModuleLoader.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

// The percentage strOption asks for, 100 when it is not given; anything but
// a whole number from 50 to 200 is bad usage.
int PercentOption(const CCliArguments& args, const QString& strOption)
{
    // Giving the option is what matters here: without it the voice keeps its own rate or pitch,
    // which is 100 percent.
    if (!args.Has(strOption))
        return 100;
    const QString strValue = args.Value(strOption);
    bool bNumber = false;
    const int nPercent = strValue.toInt(&bNumber);
    // "150" passes, while "150%" and "1.5" leave bNumber false because toInt accepts whole numbers
    // only. The limits themselves are allowed.
    if (!bNumber || nPercent < kMinSpeechPercent || nPercent > kMaxSpeechPercent)
        throw CliUsageError{QStringLiteral("%1 takes a percentage of the voice's own from %2 to "
                                           "%3, not '%4'")
                                .arg(strOption)
                                .arg(kMinSpeechPercent)
                                .arg(kMaxSpeechPercent)
                                .arg(strValue)};
    return nPercent;
}

// Can throw CliUsageError through PercentOption, so RunSpeak calls it before anything is read or
// loaded. The voice name is passed on without a check here.
SpeechSettings SettingsOptions(const CCliArguments& args)
{
    SpeechSettings settings;
    settings.strVoice = args.Has(QStringLiteral("--voice")) ? args.Value(QStringLiteral("--voice"))
                                                            : QLatin1String(kDefaultSpeechVoice);
    settings.nRatePercent = PercentOption(args, QStringLiteral("--rate"));
    settings.nPitchPercent = PercentOption(args, QStringLiteral("--pitch"));
    return settings;
}

// Returns null when no engine could be loaded, with the reason in strFault; both callers test for
// that before they use it.
std::unique_ptr<ISpeechEngine> LoadEngine(QString& strFault)
{
    return LoadSpeechEngine(QFileInfo(ProgramFolderFile(QString())).absolutePath(), strFault);
}

// One text to speak and the file it goes to.
struct SpeechJob
{
    QString strText;
    QString strTarget;
    // The sign also chooses the form of the messages in RunSpeak: slot number and text are shown
    // only for jobs from a list.
    int nSlot = -1; // -1 for a single text
};

// What a list file asks for: each phrase into OUTDIR/phrase-NN.wav, named by
// its slot as extract names them.
QList<SpeechJob> ListJobs(const QString& strList, const QString& strFolder, QString& strFault)
{
    // An empty result means failure to the caller, so each empty return sets strFault first.
    CPhraseListFile list;
    if (!list.Read(strList)) {
        strFault = list.Fault();
        return {};
    }
    // A list that was read but holds no phrase is turned into a fault here; otherwise RunSpeak
    // would fail with an empty message.
    if (list.Phrases().isEmpty()) {
        strFault = strList + QLatin1String(": there is no phrase in the list");
        return {};
    }
    QList<SpeechJob> jobs;
    // Slot 7 with the folder "out" becomes "out/phrase-07.wav". The number is padded with a zero
    // to two digits, so the files sort in slot order.
    for (const ListedPhrase& phrase : list.Phrases())
        jobs.append(
            {phrase.strText,
             QDir(strFolder).filePath(
                 QStringLiteral("phrase-%1.wav").arg(phrase.nSlot, 2, 10, QLatin1Char('0'))),
             phrase.nSlot});
    return jobs;
}

// Turns either form of the command line into one list of jobs, so that RunSpeak needs a single
// loop. Wrong operands throw CliUsageError, while a list that cannot be used gives an empty result
// with strFault set.
QList<SpeechJob> Jobs(const CCliArguments& args, QString& strFault)
{
    const QStringList operands = args.Operands();
    if (args.Has(QStringLiteral("--list"))) {
        if (operands.size() != 1)
            throw CliUsageError{QLatin1String("expected --list LIST.txt OUTDIR")};
        // The folder is not created for the user, and a plain file in its place is refused as
        // well.
        if (!QFileInfo(operands.first()).isDir())
            throw CliUsageError{QLatin1String("OUTDIR must be an existing folder; ") +
                                operands.first() + QLatin1String(" is none")};
        return ListJobs(args.Value(QStringLiteral("--list")), operands.first(), strFault);
    }
    if (operands.size() != 2)
        throw CliUsageError{QLatin1String("expected TEXT and OUT.wav")};
    // nSlot is left out and keeps its default of -1, which marks a single text.
    return {{operands[0], operands[1]}};
}

} // namespace

int RunVoices(const CCliArguments& args)
{
    if (!args.Operands().isEmpty())
        throw CliUsageError{QLatin1String("voices takes no arguments")};
    QString strFault;
    const std::unique_ptr<ISpeechEngine> pEngine = LoadEngine(strFault);
    if (!pEngine)
        return CliFail(strFault);
    const QList<SpeechVoice> voices = pEngine->Voices();
    // The starting widths are the lengths of "NAME" and "LANGUAGE", so the headings fit even when
    // the names below them are shorter.
    qsizetype nNameWidth = 4;
    qsizetype nLanguageWidth = 8;
    for (const SpeechVoice& voice : voices) {
        nNameWidth = std::max(nNameWidth, voice.strName.size());
        nLanguageWidth = std::max(nLanguageWidth, voice.strLanguage.size());
    }
    // Takes the widths by reference and must be called after the loop above has settled them.
    // Heading and rows go through the same function, which keeps the columns in line.
    const auto line = [&](const QString& strName, const QString& strLanguage,
                          const QString& strEngine) {
        // A negative width pads on the right: with a longest name of nine characters, "NAME" gets
        // five blanks after it and then the two that part the columns.
        return QStringLiteral("%1  %2  %3")
            .arg(strName, -int(nNameWidth))
            .arg(strLanguage, -int(nLanguageWidth))
            .arg(strEngine);
    };
    PrintLine(line(QStringLiteral("NAME"), QStringLiteral("LANGUAGE"), QStringLiteral("ENGINE")));
    for (const SpeechVoice& voice : voices) {
        // Compares with the same constant that speak falls back on, so the mark shows the voice
        // used without --voice.
        const bool bDefault = voice.strName == QLatin1String(kDefaultSpeechVoice);
        // Trimming removes the blanks that padding would leave at the end of a row whose engine
        // name is empty.
        PrintLine(line(voice.strName, voice.strLanguage,
                       voice.strEngine + (bDefault ? QStringLiteral(" (default)") : QString()))
                      .trimmed());
    }
    return EXIT_DONE;
}

// Works from cheap to costly: options, jobs and targets are checked before the engine and the
// converter are loaded, and speech comes last.
int RunSpeak(const CCliArguments& args)
{
    const SpeechSettings settings = SettingsOptions(args);
    QString strFault;
    const QList<SpeechJob> jobs = Jobs(args, strFault);
    if (jobs.isEmpty())
        return CliFail(strFault);
    // Goes through all targets first, so that a bad one at the end of a long list is reported
    // before any phrase is spoken.
    for (const SpeechJob& job : jobs) {
        const QString strTargetFault = CheckOutputTarget(job.strTarget);
        if (!strTargetFault.isEmpty())
            return CliFail(strTargetFault);
    }

    const std::unique_ptr<ISpeechEngine> pEngine = LoadEngine(strFault);
    if (!pEngine)
        return CliFail(strFault);
    const std::unique_ptr<ISoundConversion> pConversion = LoadConversion(strFault);
    if (!pConversion)
        return CliFail(strFault);
    // Created after both modules, and so destroyed before them.
    CPhraseSpeaker speaker(*pEngine, *pConversion);

    // Every phrase is spoken before the first is written, so that all files
    // appear together or none does.
    COutputFiles output;
    QStringList lines;
    for (const SpeechJob& job : jobs) {
        QByteArray samples;
        // Returning here destroys output without a commit, which also discards the phrases already
        // added. For a list the slot number tells the user which entry failed.
        if (!speaker.Speak(job.strText, settings, samples))
            return CliFail(job.nSlot < 0
                               ? speaker.Fault()
                               : QStringLiteral("Slot %1: %2").arg(job.nSlot).arg(speaker.Fault()));
        if (!output.Add(job.strTarget, pConversion->WaveImage(samples)))
            return CliFail(output.Fault());
        // There is one byte to a sample, so the size is the sample count: 16000 bytes at 8 kHz
        // last two seconds.
        const QString strSeconds = FormatSeconds(samples.size());
        // Target, time and text go in with a single arg() call, which does not search what it has
        // just inserted. A phrase that holds "%1" is therefore printed as it stands.
        lines.append(job.nSlot < 0 ? QStringLiteral("%1: %2 sec.").arg(job.strTarget, strSeconds)
                                   : QStringLiteral("%1=%2  %3 sec.  %4")
                                         .arg(job.nSlot)
                                         .arg(job.strTarget, strSeconds, job.strText));
    }
    // The result lines have waited until now, so none is printed for a file that was not put in
    // place.
    if (!output.Commit())
        return CliFail(output.Fault());
    for (const QString& strLine : lines)
        PrintLine(strLine);
    return EXIT_DONE;
}
