#include "ImportConvertCommand.h"

#include "audio/Phrase.h"
#include "convert/SoundConverter.h"
#include "convert/SoundFileReader.h"
#include "data/D857Data.h"
#include "mainwnd/ArrivalChain.h"
#include "mainwnd/PhraseSetWindow.h"
#include "mainwnd/ReplaceQuestion.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/UserPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWidget>

namespace {

// Progress past this is shown; shorter conversions finish before a dialog
// would be worth its flicker.
const int kProgressDelayMs = 400;

QString SoundFilter()
{
    const QString strPatterns = CSoundFileReader::FilePatterns().join(QLatin1Char(';'));
    return QLatin1String("Sound files|") + strPatterns + QLatin1String("|All files|*||");
}

ImportConversion Cancelled()
{
    return {ImportConversion::Outcome::Cancelled, {}, QString()};
}

ImportConversion Failed(QWidget* pOwner, const QString& strReason)
{
    GetUserPrompt().ShowMessage(pOwner, strReason, PromptStyle::ErrorOk);
    return {ImportConversion::Outcome::Failed, {}, strReason};
}

bool AskSources(QWidget* pOwner, const QString& strPhrasePath, QStringList& sources)
{
    FileDialogRequest request;
    request.bOpen = true;
    request.strFilter = SoundFilter();
    request.bFileMustExist = true;
    SetDialogFolder(strPhrasePath, request);
    return GetUserPrompt().AskFileNames(pOwner, request, sources) && !sources.isEmpty();
}

bool AskTarget(QWidget* pOwner, const QString& strSource, QString& strTarget)
{
    const QFileInfo offered(DefaultConvertedPath(strSource));
    FileDialogRequest request;
    request.bOpen = false;
    request.strDefaultExt = QStringLiteral("wav");
    request.strFileName = offered.fileName();
    request.strFilter = QStringLiteral("Sounds (*.wav)|*.wav||");
    request.strFolder = offered.absolutePath();
    request.bOverwritePrompt = true;
    return GetUserPrompt().AskFileName(pOwner, request, strTarget);
}

// Several sources: their results go into one folder, each named after its
// source; files that are there already are replaced only when the user says so.
bool AskTargets(QWidget* pOwner, const QStringList& sources, QStringList& targets)
{
    FileDialogRequest request;
    request.bOpen = false;
    request.bFolder = true;
    request.strFolder = QFileInfo(sources.first()).absolutePath();
    QString strFolder;
    if (!GetUserPrompt().AskFileName(pOwner, request, strFolder))
        return false;
    QStringList existing;
    for (const QString& strSource : sources) {
        const QString strTarget =
            QDir(strFolder).filePath(QFileInfo(DefaultConvertedPath(strSource)).fileName());
        targets.append(strTarget);
        if (QFileInfo::exists(strTarget))
            existing.append(QFileInfo(strTarget).fileName());
    }
    if (existing.isEmpty())
        return true;
    const QString strQuestion =
        QStringLiteral("These files are in %1 already:\n%2\nReplace them?")
            .arg(QDir::toNativeSeparators(strFolder), existing.join(QLatin1Char('\n')));
    return GetUserPrompt().ShowMessage(pOwner, strQuestion, PromptStyle::QuestionYesNoCancel) ==
           IDYES;
}

// Why a target cannot take its result, or empty when it can.
QString TargetProblem(const QString& strSource, const QString& strTarget)
{
    // The source would be lost, and conversion is not a thing to undo.
    if (QFileInfo(strTarget).absoluteFilePath() == QFileInfo(strSource).absoluteFilePath())
        return QStringLiteral("The converted sound cannot replace its source %1; "
                              "choose another name.")
            .arg(strSource);
    if (IsReadOnlyFile(strTarget))
        return LoadResourceString(IDS_READ_ONLY) + strTarget;
    return QString();
}

// Converts each source into its target with one progress dialog that
// appears once the work takes a while. A cancel or a failure removes the
// results of this run.
CSoundConverter::Outcome ConvertAll(QWidget* pOwner, CSoundConverter& converter,
                                    const QStringList& sources, const QStringList& targets,
                                    QStringList& tooLong)
{
    const int nFiles = static_cast<int>(sources.size());
    QProgressDialog progress(QString(), QStringLiteral("Cancel"), 0, 1000 * nFiles, pOwner);
    progress.setWindowTitle(LoadResourceString(IDS_APP_TITLE));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setAutoReset(false);
    QStringList written;
    CSoundConverter::Outcome outcome = CSoundConverter::Outcome::Done;
    for (int i = 0; i < nFiles && outcome == CSoundConverter::Outcome::Done; ++i) {
        progress.setLabelText(QStringLiteral("Converting %1 (%2 of %3)...")
                                  .arg(QFileInfo(sources[i]).fileName())
                                  .arg(i + 1)
                                  .arg(nFiles));
        converter.SetProgress([&progress, i](qint64 nDone, qint64 nTotal) {
            // A modal progress dialog handles the window's events, the
            // Cancel button among them, while its value is set.
            if (nTotal > 0)
                progress.setValue(1000 * i + int(qMin<qint64>(nDone * 1000 / nTotal, 999)));
            return !progress.wasCanceled();
        });
        const bool bExisted = QFileInfo::exists(targets[i]);
        outcome = converter.ConvertToWaveFile(sources[i], targets[i]);
        if (outcome != CSoundConverter::Outcome::Done)
            break;
        if (!bExisted)
            written.append(targets[i]);
        if (converter.ResultSamples() > CPhrase::MAX_SOUND_LENGTH)
            tooLong.append(TooLongSoundWarning(targets[i], converter.ResultSamples()));
    }
    if (outcome != CSoundConverter::Outcome::Done) {
        for (const QString& strPath : written)
            QFile::remove(strPath);
    }
    return outcome;
}

} // namespace

QString DefaultConvertedPath(const QString& strSource)
{
    const QFileInfo source(strSource);
    return source.absoluteDir().filePath(source.completeBaseName() + QLatin1String("-8k.wav"));
}

ImportConversion RunImportConvert(QWidget* pOwner, const QString& strPhrasePath, VoicePreset preset)
{
    QStringList sources;
    if (!AskSources(pOwner, strPhrasePath, sources))
        return Cancelled();
    QStringList targets;
    if (sources.size() == 1) {
        QString strTarget;
        if (!AskTarget(pOwner, sources.first(), strTarget))
            return Cancelled();
        targets.append(strTarget);
    } else if (!AskTargets(pOwner, sources, targets)) {
        return Cancelled();
    }
    for (int i = 0; i < sources.size(); ++i) {
        const QString strProblem = TargetProblem(sources[i], targets[i]);
        if (!strProblem.isEmpty())
            return Failed(pOwner, strProblem);
    }

    CSoundConverter converter(VoiceSettingsFor(preset));
    QStringList tooLong;
    switch (ConvertAll(pOwner, converter, sources, targets, tooLong)) {
    case CSoundConverter::Outcome::Cancelled:
        return Cancelled();
    case CSoundConverter::Outcome::Failed:
        return Failed(pOwner, converter.Fault());
    case CSoundConverter::Outcome::Done:
        break;
    }
    // Imported all the same, as Open imports a long .wav file: the trims of
    // the optimise options may still bring it within a slot, and saving the
    // set names every phrase that is too long.
    if (!tooLong.isEmpty())
        GetUserPrompt().ShowMessage(pOwner, tooLong.join(QStringLiteral("\n\n")),
                                    PromptStyle::WarningOk);
    return {ImportConversion::Outcome::Written, targets, QString()};
}

void ImportAndConvertAtCurrentRow(IPhraseSetWindow& window, VoicePreset preset)
{
    const int nPhrase = window.CurrentPhrase();
    if (!window.Data().GetPhrase(nPhrase))
        return;
    const ImportConversion conversion =
        RunImportConvert(window.Widget(), window.Data().GetPhrasePath(), preset);
    const CArrivalChain::CLoudnessSet loudness(window.Arrival(), preset == VoicePreset::RadioVoice);
    if (conversion.outcome == ImportConversion::Outcome::Written)
        window.ImportSoundFiles(nPhrase, conversion.wavePaths,
                                QStringLiteral("Import and Convert"));
}
