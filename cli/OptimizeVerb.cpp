/*
 * Runs one .wav input through the chain of sound settings and writes the result to a file or, for
 * "-", to standard output. Operands and target are checked before the sound is loaded. One phrase
 * then carries the sound through the remaining steps: its raw sound may first be used to fit the
 * trims, RunChain works on it, and its wave image is what gets written.
 */
#include "CliVerbs.h"

#include "audio/Phrase.h"

#include <cstdio>

int RunOptimize(const CCliArguments& args)
{
    OptimizeSettings settings = ChainSettings(args);
    const QStringList& files = args.Operands();
    if (files.size() != 2)
        throw CliUsageError{QLatin1String("expected IN.wav and OUT.wav")};
    const QString& strIn = files[0];
    const QString& strOut = files[1];
    const bool bToStandardOutput = strOut == QLatin1String("-");
    // Standard output has no folder or existing file to check.
    if (!bToStandardOutput) {
        const QString strTargetFault = CheckOutputTarget(strOut);
        if (!strTargetFault.isEmpty())
            return CliFail(strTargetFault);
    }

    CPhrase phrase;
    if (const int nExit = LoadWaveInput(phrase, strIn))
        return nExit;
    const EmptiedSound emptied =
        args.Has(QStringLiteral("--allow-empty")) ? EmptiedSound::Allowed : EmptiedSound::Refused;
    const QString strWhat = strIn == QLatin1String("-") ? QStringLiteral("standard input") : strIn;
    if (WantsFittedTrims(args)) {
        QString strReport;
        // Fitting replaces the settings, so it has to come before RunChain, which uses them.
        settings = FitTrimsFor(phrase.GetRawSound(), settings, strWhat, strReport);
        // Standard output may be carrying the sound.
        if (bToStandardOutput && !IsQuiet())
            std::fprintf(stderr, "%s: %s\n", qPrintable(strWhat), qPrintable(strReport));
        else
            PrintLine(strWhat + QLatin1String(": ") + strReport);
    }
    if (const int nExit = RunChain(phrase, settings, strWhat, emptied))
        return nExit;

    const QByteArray image = phrase.GetWaveImage();
    QString strFault;
    if (bToStandardOutput) {
        if (!WriteStandardOutput(image, strFault))
            return CliFail(strFault);
        return EXIT_DONE;
    }
    COutputFiles output;
    // Commit is skipped when Add fails, and Fault() then tells why whichever of the two failed.
    if (!output.Add(strOut, image) || !output.Commit())
        return CliFail(output.Fault());
    return EXIT_DONE;
}
